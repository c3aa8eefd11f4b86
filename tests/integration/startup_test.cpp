#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "config/config_rec.h"
#include "platform/sim/sim_machine.h"
#include "players/player_files.h"
#include "shell/startup.h"

using platform::sim::SimMachine;
using platform::sim::SimOptions;

namespace {

std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// Runs the program with the keys scripted so far; returns its exit code, -1 for a normal
// return, 0 when it waits for a key the script lacks.
int RunQx(SimMachine&, const std::function<void()>& body = [] {
  if (shell::Main() != 0) throw platform::sim::Terminated{99};
}) {
  try {
    return platform::sim::RunProgram(body);
  } catch (const platform::sim::OutOfInput&) {
    return 0;
  }
}

// Start-up up to the main screen, whose console then still shows; a first start gets the key
// its installation banner asks for. 0 when start-up got there.
int RunStartup(SimMachine& m) {
  if (!std::filesystem::exists(m.HostFile("C:\\QX\\QX.CFG"))) m.PushKey(13, 28);
  const int code = RunQx(m, [] { shell::StartUp(); });
  return code == -1 ? 0 : code;
}

// Row of the console that starts with the text, or 0.
int RowStarting(SimMachine& m, const std::string& text) {
  for (int r = 1; r <= 25; ++r)
    if (m.Row(r).rfind(text, 0) == 0) return r;
  return 0;
}

}  // namespace

TEST(Startup, FirstStartInstallsAndSecondLoads) {
  SimOptions o;
  o.currentDir = "C:\\";
  SimMachine m(o);
  m.dos().MakeDir("C:\\QX");
  ASSERT_EQ(RunStartup(m), 0);
  EXPECT_EQ(m.Row(1).find("QX (version 1.00)"), 31u);
  EXPECT_EQ(m.Attr(1, 1), 0x4F);
  const char* lines[] = {"_VideoInit: Allocated space for 10 pages.",
                         "_checkpath: changing to C:\\QX",
                         "_AllocMem: All modules loaded",
                         "_MouseInit:  Found.",
                         "",
                         "Checking configuration file: not found!  Installing...",
                         "",
                         "==============================================================================",
                         " QX could not find it's configuration file.  You need to enter some important",
                         " information before QX can continue.",
                         "",
                         "                  Press any key to install QX for your system!",
                         "==============================================================================",
                         "_install:  Building new CFG file.",
                         "_install: Building new player file. **"};
  int row = 2;
  for (const char* line : lines) {
    std::string text = m.Row(row++);
    EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), line) << m.Screen();
  }
  auto cfg = ReadHostFile(m.HostFile("C:\\QX\\QX.CFG"));
  ASSERT_EQ(cfg.size(), config::ConfigRecSize);
  EXPECT_EQ(cfg[0], 7);
  EXPECT_EQ(cfg[3861], 5);
  EXPECT_EQ(cfg[6027], 1);
  EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.PDB")).size(), 14152u);
  EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.PKF")).size(), 52u);
  EXPECT_EQ(players::CurrentKey.Handle, "Revir Orezuve (Default)");

  ASSERT_EQ(RunStartup(m), 0);
  EXPECT_GT(RowStarting(m, "Checking configuration file: ok."), 0) << m.Screen();
  EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.CFG")), cfg);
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
    int row = RowStarting(m, "_install: Building new player file. **");
    ASSERT_GT(row, 0) << m.Screen();
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(m.Row(row + 1 + int(i)).rfind(c.lines[i], 0), 0u) << m.Screen();
    EXPECT_EQ(m.Row(row + 1 + int(c.lines.size())).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(shell::ForceDoom2CD, !c.lines.empty());
    EXPECT_EQ(shell::DebugMode, !c.lines.empty());
  }
}

TEST(Startup, ShortConfigurationStopsWithTheReadError) {
  SimMachine m;
  WriteHostFile(m.HostFile("C:\\QX\\QX.CFG"), std::vector<uint8_t>(config::ConfigRecSize - 1));
  EXPECT_EQ(RunStartup(m), 100);
  EXPECT_GT(RowStarting(m, "Runtime error 100: Disk read error (C:\\QX\\QX.CFG)"), 0) << m.Screen();
}

TEST(Startup, StepsPauseAndSwitchesPauseLonger) {
  SimOptions o;
  o.arguments = {"-USE_CD"};
  SimMachine m(o);
  ASSERT_EQ(RunStartup(m), 0);
  auto cfg = ReadHostFile(m.HostFile("C:\\QX\\QX.CFG"));
  cfg[2569] = 1;  // NoFade: only the pauses of the steps take time
  WriteHostFile(m.HostFile("C:\\QX\\QX.CFG"), cfg);
  uint64_t start = m.Now();
  ASSERT_EQ(RunStartup(m), 0);
  // checkpath 50 + 50, AllocMem 50, mouse 50 + 50, configuration 50 + 50, the switch 100
  EXPECT_EQ(m.Now() - start, 450u);
}

TEST(Startup, ShutdownSavesThePlayerAndLeavesTheFarewell) {
  for (bool autoUpdate : {true, false}) {
    SimMachine m;
    ASSERT_EQ(RunStartup(m), 0);
    auto cfg = ReadHostFile(m.HostFile("C:\\QX\\QX.CFG"));
    cfg[2836] = autoUpdate;
    WriteHostFile(m.HostFile("C:\\QX\\QX.CFG"), cfg);
    // Both files an hour old: what shutdown writes is newer.
    auto pdb = m.HostFile("C:\\QX\\QX.PDB"), pkf = m.HostFile("C:\\QX\\QX.PKF");
    auto old = std::filesystem::last_write_time(pdb) - std::chrono::hours(1);
    std::filesystem::last_write_time(pdb, old);
    std::filesystem::last_write_time(pkf, old);
    m.PushKey(27, 1);  // Esc, then "Just quit"
    m.PushScan(80);
    m.PushKey(13, 28);
    EXPECT_EQ(RunQx(m), -1);
    EXPECT_NE(m.RowUtf8(4).find("You are now leaving"), std::string::npos) << m.Screen();
    EXPECT_NE(m.RowUtf8(6).find("(the ultimate DOOM Shell)"), std::string::npos);
    EXPECT_EQ(m.RowUtf8(2).substr(0, 6), "│■");
    int col, row;
    m.video().GetCursor(col, row);
    EXPECT_EQ(col * 100 + row, 115);
    EXPECT_GT(std::filesystem::last_write_time(pkf), old);
    EXPECT_EQ(std::filesystem::last_write_time(pdb) > old, autoUpdate);
  }
}
