#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "config/config_rec.h"
#include "integration/first_run_support.h"
#include "integration/players_support.h"
#include "platform/sim/sim_machine.h"
#include "platform/rtl.h"
#include "players/player_files.h"
#include "program/startup_state.h"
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
// its installation banner asks for and accepts the Installation Menu's answers with Alt-O.
// 0 when start-up got there.
int RunStartup(SimMachine& m) {
  if (!std::filesystem::exists(m.HostFile("C:\\QX\\QX.CFG"))) first_run_test::PushFirstStart(m);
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
                         "_install: Importing DEFAULT.CFG. **",
                         "_ImportCFG: No DEFAULT.CFG found: nothing imported, DOOM's own defaults kept.",
                         "_install: Importing MODEM.CFG. **",
                         "_ImportModemCFG: No MODEM.CFG found: nothing imported, the modem defaults kept.",
                         "_install: Building new player file. **",
                         "_install: Building new utility database. **"};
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
  EXPECT_EQ(program::ProgramDir, "C:\\");
  EXPECT_EQ(program::SwapFilePath, "C:\\$QXSWAP$.$$$");
  EXPECT_GT(RowStarting(m, "_checkpath: changing to C:\\"), 0) << m.Screen();
  EXPECT_TRUE(std::filesystem::exists(m.HostFile("C:\\QX.CFG")));
}

// A shipped file the machine could not copy is named on the console, after the change to
// the program's directory.
TEST(Startup, ShippedFilesNotCopiedAreNamedOnTheConsole) {
  SimMachine m;
  m.startupNotes = {"could not copy C:\\QX\\README.MD (the disk is full); QX copies it at the next start."};
  ASSERT_EQ(RunStartup(m), 0);
  const int row = RowStarting(m, "_checkpath: could not copy C:\\QX\\README.MD (the disk is full)");
  EXPECT_EQ(row, RowStarting(m, "_checkpath: changing to C:\\QX") + 1) << m.Screen();
  EXPECT_TRUE(m.TakeStartupNotes().empty());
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
    int row = RowStarting(m, "_install: Building new utility database. **");
    ASSERT_GT(row, 0) << m.Screen();
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(m.Row(row + 1 + int(i)).rfind(c.lines[i], 0), 0u) << m.Screen();
    EXPECT_EQ(m.Row(row + 1 + int(c.lines.size())).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(program::ForceDoom2CD, !c.lines.empty());
    EXPECT_EQ(program::DebugMode, !c.lines.empty());
  }
}

TEST(Startup, ShortConfigurationStopsWithTheReadError) {
  SimMachine m;
  ASSERT_EQ(RunStartup(m), 0);
  WriteHostFile(m.HostFile("C:\\QX\\QX.CFG"), std::vector<uint8_t>(config::ConfigRecSize - 1));
  EXPECT_EQ(RunStartup(m), 100);
  EXPECT_EQ(m.Report(), "Runtime error 100: Disk read error (C:\\QX\\QX.CFG)");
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

// A first run that finds player files keeps the players; files it cannot use (one without the
// other) are set aside under names of their own and the default player is made.
TEST(Startup, FirstRunKeepsThePlayersItFinds) {
  struct Case {
    const char* what;
    bool pdb, pkf;
    std::vector<std::string> handles;
    std::vector<const char*> asides;
  };
  const Case cases[] = {
      {"both", true, true, {"Revir Orezuve (Default)", "amy", "bob"}, {}},
      {"records alone", true, false, {"Revir Orezuve (Default)"}, {"QX.PDO"}},
      {"keys alone", false, true, {"Revir Orezuve (Default)"}, {"QX.PKO"}},
      {"neither", false, false, {"Revir Orezuve (Default)"}, {}},
  };
  for (const Case& c : cases) {
    SimMachine m;
    players_test::ResetDatabase();
    players_test::MakeDatabase({{"bob", "", 5}, {"amy", "", 5}});
    const auto pdb = ReadHostFile(m.HostFile("C:\\QX\\QX.PDB"));
    const auto pkf = ReadHostFile(m.HostFile("C:\\QX\\QX.PKF"));
    if (!c.pdb) std::filesystem::remove(m.HostFile("C:\\QX\\QX.PDB"));
    if (!c.pkf) std::filesystem::remove(m.HostFile("C:\\QX\\QX.PKF"));
    players_test::ResetDatabase();
    ASSERT_EQ(RunStartup(m), 0) << c.what << m.Screen();
    std::vector<std::string> handles;
    for (int i = 1; i <= players::PlayerCount; ++i) handles.push_back(players::KeyTable[size_t(i)].Handle);
    EXPECT_EQ(handles, c.handles) << c.what;
    EXPECT_EQ(players::CurrentKey.Handle, "Revir Orezuve (Default)") << c.what;
    if (c.pdb && c.pkf) {
      EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.PDB")), pdb) << c.what;
    }
    for (const char* aside : c.asides)
      EXPECT_EQ(ReadHostFile(m.HostFile(std::string("C:\\QX\\") + aside)), c.pdb ? pdb : pkf) << c.what;
    EXPECT_EQ(std::filesystem::exists(m.HostFile("C:\\QX\\QX.PDO")), c.pdb && !c.pkf) << c.what;
    EXPECT_EQ(std::filesystem::exists(m.HostFile("C:\\QX\\QX.PKO")), c.pkf && !c.pdb) << c.what;
  }
}

// A first run cut short after QX.CFG was saved (a full disk or a kill on the way to the player
// files) is finished at the next start: QX.CFG as it stands, the player files and the utility
// database made, and the main screen reached.
TEST(Startup, FirstRunCutShortIsFinished) {
  struct Killed {};
  struct Case {
    const char* op;
    const char* path;
    int fault;  // 0: killed
  };
  const Case cases[] = {
      {"Create", "QX.PDB", 0},
      {"Write", "QX.PDB", platform::sim::DiskFull},
      {"CreateReplacement", "QX.PKF", 0},
      {"Write", "QX.PKF", platform::sim::DiskFull},
  };
  for (const Case& c : cases) {
    SimMachine m;
    players_test::ResetDatabase();
    m.InjectFaults([&](const platform::sim::DosCall& call) {
      if (call.op != c.op || call.path != c.path) return 0;
      if (c.fault == 0) throw Killed{};
      return c.fault;
    });
    first_run_test::PushFirstStart(m);
    try {
      EXPECT_GT(RunQx(m), 0) << c.op << " " << c.path;
    } catch (const Killed&) {
    }
    m.InjectFaults(nullptr);
    const auto cfg = ReadHostFile(m.HostFile("C:\\QX\\QX.CFG"));
    ASSERT_EQ(cfg.size(), config::ConfigRecSize);
    players_test::ResetDatabase();
    m.PushKey(13, 28);  // the key its report waits for
    ASSERT_EQ(RunQx(m, [] { shell::StartUp(); }), -1) << m.Screen();
    EXPECT_GT(RowStarting(m, "Checking configuration file: ok."), 0) << m.Screen();
    EXPECT_GT(RowStarting(m, "_install: QX.CFG found and kept, but no QX.PKF."), 0) << m.Screen();
    EXPECT_GT(RowStarting(m, "_install: Building new utility database. **"), 0) << m.Screen();
    EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.CFG")), cfg);
    EXPECT_TRUE(std::filesystem::exists(m.HostFile("C:\\QX\\QX.EDB")));
    EXPECT_EQ(players::CurrentKey.Handle, "Revir Orezuve (Default)");
    EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.PKF")).size(), players::PlayerKeySize);
  }
}

// A lost or emptied QX.PKF, or a lost QX.PDB, beside the user's QX.CFG: the configuration is
// kept with every setting, start-up says what it found, sets the other file aside and makes
// the default player.
TEST(Startup, LostPlayerFileKeepsTheConfiguration) {
  struct Case {
    const char* what;
    const char* file;  // cut to `size` bytes, or removed with -1
    int size;
    const char* line;
    const char* aside;  // the other file, set aside
  };
  const Case cases[] = {
      {"QX.PKF missing", "QX.PKF", -1, "no QX.PKF", "QX.PDO"},
      {"QX.PKF empty", "QX.PKF", 0, "QX.PKF holds no player", "QX.PDO"},
      {"QX.PKF without a whole key", "QX.PKF", 51, "QX.PKF holds no player", "QX.PDO"},
      {"QX.PDB missing", "QX.PDB", -1, "no QX.PDB", "QX.PKO"},
  };
  for (const Case& c : cases) {
    SimMachine m;
    ASSERT_EQ(RunStartup(m), 0);
    players_test::ResetDatabase();
    players_test::MakeDatabase({{"bob", "", 5}});
    auto cfg = ReadHostFile(m.HostFile("C:\\QX\\QX.CFG"));
    cfg[2569] = 1;  // NoFade, as the user set it
    WriteHostFile(m.HostFile("C:\\QX\\QX.CFG"), cfg);
    const std::string file = m.HostFile(std::string("C:\\QX\\") + c.file);
    if (c.size < 0) std::filesystem::remove(file);
    else std::filesystem::resize_file(file, uintmax_t(c.size));
    const std::string other = m.HostFile(std::string("C:\\QX\\") + (c.file[5] == 'F' ? "QX.PDB" : "QX.PKF"));
    const auto otherBytes = ReadHostFile(other);
    players_test::ResetDatabase();
    m.PushKey(13, 28);  // the key its report waits for
    ASSERT_EQ(RunStartup(m), 0) << c.what << m.Screen();
    EXPECT_GT(RowStarting(m, "                  Press any key to go on."), 0) << c.what;
    const int row = RowStarting(m, std::string("_install: QX.CFG found and kept, but ") + c.line + ".");
    ASSERT_GT(row, 0) << c.what << m.Screen();
    EXPECT_EQ(m.Row(row + 1).rfind("_install: Building new player file. **", 0), 0u) << c.what << m.Screen();
    EXPECT_EQ(RowStarting(m, "Checking configuration file: not found!"), 0) << c.what;
    EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.CFG")), cfg) << c.what;
    EXPECT_TRUE(config::ConfigRec.NoFade) << c.what;
    EXPECT_EQ(ReadHostFile(m.HostFile(std::string("C:\\QX\\") + c.aside)), otherBytes) << c.what;
    EXPECT_EQ(players::PlayerCount, 1) << c.what;
    EXPECT_EQ(players::CurrentKey.Handle, "Revir Orezuve (Default)") << c.what;
  }
}

// The key table is sorted in the SortOrder that QX.CFG holds, not in the one before it is read.
TEST(Startup, KeysAreSortedInTheSavedOrder) {
  SimMachine m;
  ASSERT_EQ(RunStartup(m), 0);
  config::ConfigRec.SortOrder = 2;
  config::Save();
  players_test::ResetDatabase();
  players_test::MakeDatabase({{"r3", "", 3}, {"r9", "", 9}, {"r5", "", 5}});
  players_test::ResetDatabase();
  ASSERT_EQ(RunStartup(m), 0);
  std::vector<int> ratings;
  for (int i = 2; i <= players::PlayerCount; ++i) ratings.push_back(players::KeyTable[size_t(i)].Rating);
  EXPECT_EQ(ratings, (std::vector<int>{9, 5, 3}));
}

TEST(Startup, LoadsTheConfiguredFont) {
  SimMachine m;
  ASSERT_EQ(RunStartup(m), 0);
  auto cfg = ReadHostFile(m.HostFile("C:\\QX\\QX.CFG"));
  const std::string name = "TEST.DFF";
  cfg[2312] = uint8_t(name.size());
  std::copy(name.begin(), name.end(), cfg.begin() + 2313);
  WriteHostFile(m.HostFile("C:\\QX\\QX.CFG"), cfg);
  std::vector<uint8_t> font(4097);
  for (size_t i = 0; i < font.size(); ++i) font[i] = uint8_t(i * 5 + 1);
  font[0] = 16;
  rtl::SaveWholeFile("C:\\QX\\TEST.DFF", font);
  ASSERT_EQ(RunStartup(m), 0);
  EXPECT_EQ(m.LoadedFont(), std::vector<uint8_t>(font.begin() + 1, font.end()));
}

// A damaged key table (keys sharing a record, or naming one past the end of QX.PDB) is said at
// start-up, both files are kept as they were, and QX goes on with the keys it can trust.
TEST(Startup, DamagedKeyTableIsSaidAndKeptAside) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>& pkf, std::vector<uint8_t>& pdb)> damage;
    int leftOut, keys;
    std::vector<std::string> handles;  // what QX goes on with
  };
  auto setRecordNo = [](std::vector<uint8_t>& pkf, int key, int16_t r) {
    pkf[size_t(key - 1) * players::PlayerKeySize + 50] = uint8_t(r);
    pkf[size_t(key - 1) * players::PlayerKeySize + 51] = uint8_t(uint16_t(r) >> 8);
  };
  const std::string def = "Revir Orezuve (Default)";
  const Case cases[] = {
      {"zero-filled", [](auto& pkf, auto&) { std::fill(pkf.begin(), pkf.end(), 0); }, 3, 4, {""}},
      {"two keys, one record", [&](auto& pkf, auto&) { setRecordNo(pkf, 3, 1); }, 1, 4, {def, "amy", "cid"}},
      {"past the end", [&](auto& pkf, auto&) { setRecordNo(pkf, 2, 4); }, 1, 4, {def, "bob", "cid"}},
      {"negative", [&](auto& pkf, auto&) { setRecordNo(pkf, 4, -1); }, 1, 4, {def, "amy", "bob"}},
      {"the default player's too", [](auto&, auto& pdb) { pdb.clear(); }, 4, 4, {def}},
  };
  for (const Case& c : cases) {
    SimMachine m;
    ASSERT_EQ(RunStartup(m), 0);
    players_test::ResetDatabase();
    players_test::MakeDatabase({{"amy", "", 5}, {"bob", "", 5}, {"cid", "", 5}});
    auto pkf = ReadHostFile(m.HostFile("C:\\QX\\QX.PKF"));
    auto pdb = ReadHostFile(m.HostFile("C:\\QX\\QX.PDB"));
    c.damage(pkf, pdb);
    WriteHostFile(m.HostFile("C:\\QX\\QX.PKF"), pkf);
    WriteHostFile(m.HostFile("C:\\QX\\QX.PDB"), pdb);
    players_test::ResetDatabase();
    m.PushKey(13, 28);  // the key the message waits for
    const bool madeAnew = c.handles.size() == 1 && c.handles[0] == def;
    if (madeAnew) m.PushKey(13, 28);  // and the new player files' report
    ASSERT_EQ(RunStartup(m), 0) << c.what << m.Screen();
    const std::string said = " The player key file QX.PKF is damaged: " + std::to_string(c.leftOut) + " of its " +
                             std::to_string(c.keys) + (c.leftOut == 1 ? " keys names" : " keys name") + " a player";
    EXPECT_GT(RowStarting(m, said), 0) << c.what << m.Screen();
    EXPECT_GT(RowStarting(m, " QX.PKF and QX.PDB are kept as they were in QX.PKO and QX.PDO"), 0) << c.what;
    EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.PKO")), pkf) << c.what;
    EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.PDO")), pdb) << c.what;
    std::vector<std::string> handles;
    for (int i = 1; i <= players::PlayerCount; ++i) handles.push_back(players::KeyTable[size_t(i)].Handle);
    EXPECT_EQ(handles, c.handles) << c.what;
    if (madeAnew) continue;
    EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.PDB")), pdb) << c.what;
    // What QX goes on with writes only records that its keys own.
    players::PutPlayer(players::CurrentIndex);
    EXPECT_EQ(ReadHostFile(m.HostFile("C:\\QX\\QX.PDB")), pdb) << c.what;
    const int16_t added = players::AddPlayer();
    EXPECT_EQ(players::KeyTable[size_t(added)].RecordNo, 4) << c.what;
  }
}
