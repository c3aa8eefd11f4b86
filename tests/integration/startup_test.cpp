#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/config_rec.h"
#include "platform/sim/sim_machine.h"
#include "shell/startup.h"

using platform::sim::SimMachine;
using platform::sim::SimOptions;

namespace {

std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}


// Runs the program up to the main screen, which waits for a key that the script lacks;
// returns 0 there or the exit code of an earlier stop.
int RunStartup(SimMachine&) {
  try {
    return platform::sim::RunProgram([] { shell::Main(); });
  } catch (const platform::sim::OutOfInput&) {
    return 0;
  }
}

// Row of the console that starts with the text, or 0.
int RowStarting(SimMachine& m, const std::string& text) {
  for (int r = 1; r <= 25; ++r)
    if (m.Row(r).rfind(text, 0) == 0) return r;
  return 0;
}

}  // namespace

TEST(Startup, FirstStartCreatesTheConfigurationAndSecondLoadsIt) {
  SimOptions o;
  o.currentDir = "C:\\";
  SimMachine m(o);
  m.dos().MakeDir("C:\\QX");
  ASSERT_EQ(RunStartup(m), 0);
  EXPECT_NE(m.Row(1).find("QX (version 1.00)"), std::string::npos);
  EXPECT_EQ(m.Row(1).find("QX (version 1.00)"), 31u);
  EXPECT_EQ(m.Attr(1, 1), 0x4F);
  EXPECT_GT(RowStarting(m, "_checkpath: changing to C:\\QX"), 0) << m.Screen();
  EXPECT_GT(RowStarting(m, "Checking configuration file: not found!  Installing..."), 0) << m.Screen();
  auto bytes = ReadHostFile(m.HostFile("C:\\QX\\QX.CFG"));
  ASSERT_EQ(bytes.size(), config::ConfigRecSize);
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(bytes[3861], 5);
  EXPECT_EQ(bytes[6027], 1);

  ASSERT_EQ(RunStartup(m), 0);
  EXPECT_GT(RowStarting(m, "Checking configuration file: ok."), 0) << m.Screen();
  EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.CFG")), bytes);
}

TEST(Startup, ProgramInADriveRootKeepsItsBackslash) {
  SimOptions o;
  o.programPath = "C:\\QX.EXE";
  o.currentDir = "C:\\";
  SimMachine m(o);
  ASSERT_EQ(RunStartup(m), 0);
  EXPECT_EQ(shell::ProgramDir, "C:\\");
  EXPECT_EQ(shell::SwapFilePath, "C:\\$QXSWAP$.$$$");
  EXPECT_GT(RowStarting(m, "_checkpath: changing to C:\\"), 0) << m.Screen();
  EXPECT_TRUE(std::filesystem::exists(m.HostFile("C:\\QX.CFG")));
}

TEST(Startup, SwitchesInAnyCaseAndOrder) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  };
  const std::string cd = "_CDSupport: Forcing DOOM 2:HOE CD Support";
  const std::string dbg = "_debugcontrol: Debug Mode Active";
  const Case cases[] = {
      {{"-dbgmd", "-USE_CD"}, {dbg, cd}},
      {{"-use_cd", "-DbGmD", "-use_cd"}, {cd, dbg, cd}},
      {{"foo", "-USE", "/dbgmd"}, {}},
  };
  for (const Case& c : cases) {
    SimOptions o;
    o.arguments = c.args;
    SimMachine m(o);
    ASSERT_EQ(RunStartup(m), 0);
    int configRow = RowStarting(m, "Checking configuration file: ");
    ASSERT_GT(configRow, 0);
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(m.Row(configRow + 1 + int(i)).rfind(c.lines[i], 0), 0u) << m.Screen();
    EXPECT_EQ(m.Row(configRow + 1 + int(c.lines.size())).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(shell::ForceDoom2CD, !c.lines.empty());
    EXPECT_EQ(shell::DebugMode, !c.lines.empty());
  }
}

TEST(Startup, ShortConfigurationStopsWithTheReadError) {
  SimMachine m;
  {
    std::ofstream out(m.HostFile("C:\\QX\\QX.CFG"), std::ios::binary);
    out << std::string(config::ConfigRecSize - 1, '\0');
  }
  int code = RunStartup(m);
  EXPECT_EQ(code, 100);
  EXPECT_GT(RowStarting(m, "Runtime error 100: Disk read error (C:\\QX\\QX.CFG)"), 0) << m.Screen();
}

TEST(Startup, PausesFollowTheSteps) {
  SimOptions o;
  o.arguments = {"-USE_CD"};
  SimMachine m(o);
  ASSERT_EQ(RunStartup(m), 0);
  // checkpath 50+50, AllocMem 50, mouse 50+50, config 50 + install 50, switch 100
  EXPECT_EQ(m.Now(), 450u);
}
