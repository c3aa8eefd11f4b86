// ExecProgram on the sim machine: the search, the command interpreter, redirection and the
// result codes; the sim records what would run.
#include <gtest/gtest.h>

#include "fixtures/wad_fixture.h"
#include "launch/exec_program.h"
#include "launch/program_search.h"
#include "platform/sim/sim_machine.h"
#include "platform/rtl.h"

namespace {

using platform::sim::SimMachine;
using platform::sim::SimOptions;

SimOptions WithEnvironment(std::vector<std::pair<std::string, std::string>> env) {
  SimOptions o;
  o.environment = std::move(env);
  return o;
}

class ExecTest : public ::testing::Test {
 protected:
  // The default PATH mixes entries with and without a closing backslash and holds an empty one, so
  // each search also has to cope with those. COMSPEC is not set.
  explicit ExecTest(SimOptions options = WithEnvironment({{"PATH", "Z:\\;C:\\BIN;;C:\\TOOLS\\"}})) : m(options) {
    // The launch code's state outlives a test, while the machine and its environment are new for
    // each one.
    launch::ForgetCommandInterpreter();
  }
  void MakeFile(const std::string& path) {
    // The search starts at 3 to skip the root: "C:\BIN\DOOM.EXE" has its next backslash at 6, so
    // C:\BIN is made. A file in the root makes no directory.
    for (size_t cut = path.find('\\', 3); cut != std::string::npos; cut = path.find('\\', cut + 1))
      m.dos().MakeDir(path.substr(0, cut));
    fixture::WriteDosFile(path, {'x'});
  }
  uint16_t Exec(const std::string& program, const std::string& params) {
    return launch::ExecProgram(program, params, launch::swap::File, launch::swap::NeedAll, false, "C:\\QX\\$QXSWAP$.$$$");
  }
  // Needs at least one recorded call, as back() on an empty vector is undefined. The reference may
  // dangle once another Exec adds a call.
  const SimMachine::ExecCall& LastCall() { return m.execCalls.back(); }

  SimMachine m;
};

}  // namespace

TEST_F(ExecTest, SearchFindsProgramsAsTheInterpreterDoes) {
  MakeFile("C:\\BIN\\DOOM.EXE");
  MakeFile("C:\\TOOLS\\SETUP.COM");
  MakeFile("C:\\TOOLS\\SETUP.EXE");
  // LOCAL.EXE here against LOCAL.COM in C:\BIN: the order of directories outranks the order of
  // extensions.
  MakeFile("C:\\QX\\LOCAL.EXE");
  MakeFile("C:\\BIN\\LOCAL.COM");
  // Stands in the current directory, which is searched first, so the search must pass over it to
  // reach the file in C:\BIN.
  m.dos().MakeDir("C:\\QX\\DIRPROG.EXE");
  MakeFile("C:\\BIN\\DIRPROG.EXE");
  const std::pair<std::string, std::string> cases[] = {
      {"DOOM", "C:\\BIN\\DOOM.EXE"},                // on the PATH, no DOOM.COM anywhere
      {"doom.exe", "C:\\BIN\\DOOM.EXE"},
      {"setup", "C:\\TOOLS\\SETUP.COM"},            // .COM before .EXE
      {"LOCAL", "C:\\QX\\LOCAL.EXE"},               // the current directory before the PATH
      {"..\\QX\\.\\LOCAL.EXE", "C:\\QX\\LOCAL.EXE"},
      {"\\BIN\\DOOM", "C:\\BIN\\DOOM.EXE"},
      {"DIRPROG.EXE", "C:\\BIN\\DIRPROG.EXE"},      // a directory is no program
      {"LONGFILENAME.EXE", "C:\\BIN\\DOOM.EXE"},    // not found, nothing runs
  };
  for (const auto& [name, found] : cases) {
    SCOPED_TRACE(name);
    m.execCalls.clear();
    uint16_t code = Exec(name, "-x");
    // For this row only the code and the empty record count; its path is not compared.
    if (name == "LONGFILENAME.EXE") {
      EXPECT_EQ(code, 0x0200);
      EXPECT_TRUE(m.execCalls.empty());
      continue;
    }
    EXPECT_EQ(code, 0);
    // ASSERT, because LastCall() below needs a recorded call.
    ASSERT_EQ(m.execCalls.size(), 1u);
    EXPECT_EQ(LastCall().program, found);
    EXPECT_EQ(LastCall().tail, "-x");
    // The program starts in the caller's directory, not in its own.
    EXPECT_EQ(LastCall().currentDir, "C:\\QX");
  }
}

TEST_F(ExecTest, PathTestFailures) {
  MakeFile("C:\\BIN\\DOOM.EXE");
  // The last name has 69 characters and directories that do not exist, yet gives 0205h and not
  // 0202h: the length counts before the missing directory.
  const std::pair<std::string, uint16_t> cases[] = {
      {"Q:\\DOOM.EXE", 0x0201},       // no such drive
      {"C:\\NOPE\\DOOM.EXE", 0x0202},
      {"C:\\BIN\\DOOM.EXE\\X.EXE", 0x0202},
      {"DO*M", 0x0203},
      {"C:\\BIN\\DOO?.EXE", 0x0203},
      {"C:\\BIN\\", 0x0203},
      {"C:\\..\\DOOM.EXE", 0x0203},   // above the root
      {"C:\\...\\DOOM.EXE", 0x0203},
      {"1:\\DOOM.EXE", 0x0204},
      {"C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH.EXE", 0x0205},
  };
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Exec(name, ""), code);
  }
  EXPECT_TRUE(m.execCalls.empty());
}

// No COMSPEC here, so COMMAND.COM comes from Z:\, the first PATH entry.
TEST_F(ExecTest, BatchFilesAndTheEmptyNameRunThroughTheInterpreter) {
  MakeFile("C:\\QX\\GO.BAT");
  EXPECT_EQ(Exec("GO", "-x"), 0);
  EXPECT_EQ(LastCall().program, "Z:\\COMMAND.COM");
  EXPECT_EQ(LastCall().tail, "/c C:\\QX\\GO.BAT -x");
  // With an empty name the parameters go to the interpreter as they are; this /c is the caller's
  // own.
  EXPECT_EQ(Exec("", "/c dir"), 0);
  EXPECT_EQ(LastCall().program, "Z:\\COMMAND.COM");
  EXPECT_EQ(LastCall().tail, "/c dir");
}

// Each run of spaces becomes one, at the start and the end too; tabs stay.
TEST_F(ExecTest, ParametersHaveTheirBlanksSqueezed) {
  MakeFile("C:\\QX\\P.EXE");
  EXPECT_EQ(Exec("P", "  a    b\t\t c "), 0);
  EXPECT_EQ(LastCall().tail, " a b\t\t c ");
}

TEST_F(ExecTest, Redirection) {
  MakeFile("C:\\QX\\P.EXE");
  MakeFile("C:\\QX\\IN.TXT");
  fixture::WriteDosFile("C:\\QX\\OLD.TXT", {'o', 'l', 'd'});
  struct Case {
    std::string params, tail;
    platform::Redirection redirect;
  };
  // The tail ends at the first redirection sign and keeps the blank before it. In the last row
  // "junk" ends the reading of redirections, so the missing file "ignored" gives no 0602h.
  const Case cases[] = {
      {"<in.txt >out.txt", "", {"C:\\QX\\IN.TXT", "C:\\QX\\OUT.TXT", "", false, false}},
      {"-v < in.txt", "-v ", {"C:\\QX\\IN.TXT", "", "", false, false}},
      {"x >>old.txt >&err.txt", "x ", {"", "C:\\QX\\OLD.TXT", "C:\\QX\\ERR.TXT", true, false}},
      {"x >&>log.txt junk <ignored", "x ", {"", "", "C:\\QX\\LOG.TXT", false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    EXPECT_EQ(Exec("P", c.params), 0);
    EXPECT_EQ(LastCall().tail, c.tail);
    EXPECT_EQ(LastCall().redirect, c.redirect);
  }
  // The sim's program writes nothing, so OUT.TXT exists because ExecProgram itself created it.
  EXPECT_TRUE(rtl::Exists("C:\\QX\\OUT.TXT"));
  EXPECT_EQ(fixture::ReadDosFile("C:\\QX\\OLD.TXT").size(), 3u) << "appending keeps what is there";

  m.execCalls.clear();
  // A sign without a name, or a second output file even when one of the two appends, is a syntax
  // error.
  const std::pair<std::string, uint16_t> failures[] = {
      {">", 0x0600}, {">a >b", 0x0600}, {">a >>b", 0x0600}, {"<", 0x0600}, {"< >x", 0x0600},
      {"<missing.txt", 0x0602}, {">NOPE\\OUT.TXT", 0x0603},
  };
  for (const auto& [params, code] : failures) {
    SCOPED_TRACE(params);
    EXPECT_EQ(Exec("P", params), code);
  }
  EXPECT_TRUE(m.execCalls.empty());
}

TEST_F(ExecTest, ResultCodes) {
  MakeFile("C:\\QX\\P.EXE");
  m.execResult = [](const SimMachine::ExecCall&) -> uint16_t { return 3; };
  EXPECT_EQ(Exec("P", ""), 0x0003);
  m.execResult = [](const SimMachine::ExecCall&) -> uint16_t { return 0x0100; };
  EXPECT_EQ(Exec("P", ""), 0x0100);  // ended by Ctrl-C
  // A DOS error goes in the low byte under 03h: bad format is 11, hence 030Bh. It wins over the
  // execResult still set above.
  m.execError = platform::doserr::BadFormat;
  EXPECT_EQ(Exec("P", ""), 0x030B);
  // Gives the same code as a program the search did not find.
  m.execError = platform::ProgramMissing;
  EXPECT_EQ(Exec("P", ""), 0x0200);
}

// The current drive and directory come back even when the program moved them.
TEST_F(ExecTest, CurrentDriveAndDirectoryArePutBack) {
  MakeFile("C:\\QX\\P.EXE");
  m.dos().MakeDir("C:\\ELSE");
  m.execResult = [this](const SimMachine::ExecCall&) -> uint16_t {
    m.dos().ChangeDir("C:\\ELSE");
    m.dos().SetCurrentDrive(25);
    return 0;
  };
  EXPECT_EQ(Exec("P", ""), 0);
  std::string dir;
  // The path begins with the drive letter, so one comparison checks both drive and directory.
  m.dos().CurrentDir(m.dos().CurrentDrive(), dir);
  EXPECT_EQ(dir, "C:\\QX");
}

class InterpreterTest : public ExecTest {
 protected:
  // Replaces the whole environment: the default PATH is gone unless env brings its own.
  explicit InterpreterTest(std::vector<std::pair<std::string, std::string>> env) : ExecTest(WithEnvironment(env)) {}
};

class ComspecWithArguments : public InterpreterTest {
 protected:
  ComspecWithArguments() : InterpreterTest({{"COMSPEC", " \tC:\\DOS\\4DOS.COM  /e:512 "}}) {}
};

TEST_F(ComspecWithArguments, ArgumentsGoBeforeTheBatchFile) {
  MakeFile("C:\\DOS\\4DOS.COM");
  MakeFile("C:\\QX\\GO.BAT");
  EXPECT_EQ(Exec("go.bat", "-x"), 0);
  EXPECT_EQ(LastCall().program, "C:\\DOS\\4DOS.COM");
  // The arguments keep their closing blank and gain one more, and the squeezing of parameters does
  // not touch them.
  EXPECT_EQ(LastCall().tail, "/e:512  /c C:\\QX\\GO.BAT -x");
  EXPECT_EQ(launch::InterpreterArgs, "/e:512  ");
}

class NoInterpreter : public InterpreterTest {
 protected:
  NoInterpreter() : InterpreterTest({{"COMSPEC", "C:\\GONE.COM"}, {"PATH", ""}}) {}
};

TEST_F(NoInterpreter, BatchFilesAndTheEmptyNameCannotRun) {
  MakeFile("C:\\QX\\GO.BAT");
  EXPECT_EQ(Exec("GO", ""), 0x0207);
  EXPECT_EQ(Exec("", ""), 0x0207);
  EXPECT_TRUE(m.execCalls.empty());
}

class CommandComInCurrentDir : public InterpreterTest {
 protected:
  CommandComInCurrentDir() : InterpreterTest({{"COMSPEC", ""}, {"PATH", ""}}) {}
};

TEST_F(CommandComInCurrentDir, IsFoundWhenComspecIsEmpty) {
  // Must exist before the first Exec, which looks for the interpreter.
  MakeFile("C:\\QX\\COMMAND.COM");
  MakeFile("C:\\QX\\GO.BAT");
  EXPECT_EQ(Exec("GO", ""), 0);
  EXPECT_EQ(LastCall().program, "C:\\QX\\COMMAND.COM");
}
