// Real child programs as the host runs them: scripts that record what they were given, in the
// host directory of the DOS current directory, with the DOS result codes of their ends.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "integration/launch_support.h"
#include "launch/dos_shell.h"
#include "launch/exec_program.h"
#include "platform/host/child.h"

namespace {

platform::sim::SimOptions HostOptions() {
  platform::sim::SimOptions o;
  o.hostExec = true;
  o.programs = {platform::host::ParseProgramMap("MAPPED.EXE", "host /bin/echo \"fixed word\""),
                platform::host::ParseProgramMap("C:\\QX\\GONE.EXE", "host /nonexistent/command"),
                platform::host::ParseProgramMap("PORT.EXE", "engine /nonexistent/crispy-doom")};
  return o;
}

// Records its arguments, one a line, after the directory it runs in.
const char* Recorder = "#!/bin/sh\npwd > ARGS.TXT\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> ARGS.TXT; done\nexit 3\n";

class ChildTest : public LaunchTest {
 protected:
  ChildTest() : LaunchTest(HostOptions()) {}

  // A host file on the sim's C: drive under its DOS name.
  std::string Host(const std::string& dosPath) {
    std::string p = m.HostRoot('C');
    for (char c : dosPath.substr(2)) p += c == '\\' ? '/' : c;
    return p;
  }
  void Script(const std::string& dosPath, const std::string& text, mode_t mode = 0755) {
    MakeFile(dosPath);
    std::ofstream(Host(dosPath), std::ios::trunc) << text;
    chmod(Host(dosPath).c_str(), mode);
  }
  std::string Read(const std::string& dosPath) {
    std::ifstream in(Host(dosPath));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  uint16_t Exec(const std::string& program, const std::string& params) {
    return launch::ExecProgram(program, params, 0, launch::swap::NeedAll, true, program::SwapFilePath);
  }
};

}  // namespace

// Nothing typed into a utility's path or parameters reaches a shell.
TEST_F(ChildTest, UtilityParametersArriveAsLiteralText) {
  Script("C:\\TOOLS\\REC.EXE", Recorder);
  launch::RunProgramAt("C:\\TOOLS\\REC.EXE", "a;b $(touch PWNED) `touch PWNED` \"two  words\" it's $HOME|x");
  EXPECT_EQ(Read("C:\\TOOLS\\ARGS.TXT"),
            Host("C:\\TOOLS") + "\na;b\n$(touch\nPWNED)\n`touch\nPWNED`\ntwo words\nit's\n$HOME|x\n");
  struct stat st{};
  EXPECT_NE(stat(Host("C:\\TOOLS\\PWNED").c_str(), &st), 0);
  EXPECT_EQ(m.PendingInput(), 0u) << "exit code 3 is a run that worked: no report";
}

TEST_F(ChildTest, EndsOfAProgram) {
  Script("C:\\QX\\REC.EXE", Recorder);
  Script("C:\\QX\\INT.EXE", "#!/bin/sh\nkill -INT $$\nsleep 5\n");
  Script("C:\\QX\\TERM.EXE", "#!/bin/sh\nkill -TERM $$\nsleep 5\n");
  Script("C:\\QX\\NOEXEC.EXE", Recorder, 0644);
  Script("C:\\QX\\NOSHELL.EXE", "#!/nonexistent/interpreter\n");
  Script("C:\\QX\\DOSPROG.EXE", "MZ\x90\x00 a DOS program");
  const std::pair<std::string, uint16_t> cases[] = {
      {"REC", 0x0003},         // the exit code
      {"INT", 0x0100},         // ended by Ctrl-C
      {"TERM", 0x028F},        // killed: aborted, 128 + the signal
      {"NOEXEC", 0x0305},      // access denied
      {"NOSHELL", 0x0302},
      {"DOSPROG", 0x030B},     // bad format: no DOS runner here
      {"MAPPED", 0x0000},
      {"GONE", 0x0200},        // its host command is missing
      {"PORT", 0x0200},        // a source port that is not installed
  };
  MakeFile("C:\\QX\\MAPPED.EXE");
  MakeFile("C:\\QX\\GONE.EXE");
  MakeFile("C:\\QX\\PORT.EXE");
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Exec(name, ""), code);
  }
}

TEST_F(ChildTest, RedirectionReachesTheProgram) {
  Script("C:\\QX\\CAT.EXE", "#!/bin/sh\ncat\necho oops >&2\n");
  fixture::WriteDosFile("C:\\QX\\IN.TXT", {'h', 'i', '\n'});
  EXPECT_EQ(Exec("CAT", "<in.txt >out.txt >&err.txt"), 0);
  EXPECT_EQ(Exec("CAT", "<in.txt >>out.txt"), 0);
  EXPECT_EQ(Read("C:\\QX\\OUT.TXT"), "hi\nhi\n");
  EXPECT_EQ(Read("C:\\QX\\ERR.TXT"), "oops\n");
  MakeFile("C:\\QX\\MAPPED.EXE");
  EXPECT_EQ(Exec("MAPPED", "p1  \"p 2\" >out.txt"), 0);
  EXPECT_EQ(Read("C:\\QX\\OUT.TXT"), "fixed word p1 p 2\n");
}

// A batch file runs through the built-in interpreter; one that is a host script runs as one.
TEST_F(ChildTest, BatchFileThroughTheInterpreter) {
  Script("C:\\QX\\GO.BAT", Recorder);
  EXPECT_EQ(Exec("GO", "-x \"$(y)\""), 0x0003);
  EXPECT_EQ(Read("C:\\QX\\ARGS.TXT"), Host("C:\\QX") + "\n-x\n$(y)\n");
  EXPECT_EQ(Exec("Z:\\COMMAND.COM", "/E:512 /C GO.BAT last"), 0x0003);  // other switches are ignored
  EXPECT_EQ(Read("C:\\QX\\ARGS.TXT"), Host("C:\\QX") + "\nlast\n");
  EXPECT_EQ(Exec("", "/c echo from the shell >said.txt"), 0);
  EXPECT_EQ(Read("C:\\QX\\SAID.TXT"), "from the shell\n");
}
