// The main screen's player buttons, the alternates and the way out, with the files they write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "integration/first_run_support.h"
#include "integration/main_screen_support.h"
#include "program/startup_state.h"
#include "shell/startup.h"

using namespace shell;
using players_test::ReadHostFile;

namespace {

// Player 1 is the default player, so n keys give n + 1 players and player k has the handle p(1000
// + k - 1): player 5 is p1004. Starting at 1001 keeps the handles equally long and in the same
// order as text and as numbers.
std::vector<players::PlayerKey> Numbered(int n) {
  std::vector<players::PlayerKey> keys;
  for (int i = 1; i <= n; ++i) keys.push_back({"p" + std::to_string(1000 + i), "", 1, 0});
  return keys;
}

// The file with one player record replaced.
std::vector<uint8_t> WithRecord(std::vector<uint8_t> pdb, int record, const players::PlayerRec& rec) {
  // Records count from 0, so player 2 is record 1. The file comes in by value, so the caller's
  // bytes stay as the reference to compare with. The copy does not make the vector longer: the
  // record must already be there.
  const std::vector<uint8_t> bytes = players::EncodePlayer(rec);
  std::copy(bytes.begin(), bytes.end(), pdb.begin() + std::ptrdiff_t(size_t(record) * players::PlayerRecSize));
  return pdb;
}

}  // namespace

// The focus starts on Handle, item 1, so four Tabs reach Add, item 5. The new player becomes
// number 5 after the four in the fixture, and the focus goes back to Handle so that the name can
// be typed at once.
TEST_F(MainScreenTest, AddMakesTheNewPlayerCurrent) {
  Tab(4);
  Enter();
  Run();
  EXPECT_EQ(players::PlayerCount, 5);
  EXPECT_EQ(players::CurrentIndex, 5);
  EXPECT_EQ(State().FocusItem, item::Handle);
  // The field is 27 cells wide: a blank, then the handle padded to 26, so a longer earlier handle
  // would show here if it were not wiped.
  EXPECT_EQ(Cells(24, 2, 27), " " + players::CurrentKey.Handle + std::string(26 - players::CurrentKey.Handle.size(), ' '));
  EXPECT_EQ(ReadHostFile(dir + "QX.PKF").size(), 5 * players::PlayerKeySize);
  EXPECT_EQ(Cells(2, 5, 1), "┌");  // Add is back at rest
}

// With 199 players Add changes nothing: the count, the current player and both files stay byte for
// byte as they were. The 198 numbered keys and the default player make up the 199. Only the focus
// moves, to Handle, as it does after an Add that works.
TEST_F(MainScreenTest, AddWith199PlayersKeepsTheCurrentPlayer) {
  players_test::ResetDatabase();
  players_test::MakeDatabase(Numbered(198));
  config::ConfigRec.NoFade = true;
  Current(5);
  const auto pdb = ReadHostFile(dir + "QX.PDB"), pkf = ReadHostFile(dir + "QX.PKF");
  Tab(4);
  Enter();
  Run();
  EXPECT_EQ(players::PlayerCount, 199);
  EXPECT_EQ(players::CurrentIndex, 5);
  EXPECT_EQ(players::CurrentKey.Handle, "p1004");
  EXPECT_EQ(Cells(25, 2, 5), "p1004");
  EXPECT_EQ(State().FocusItem, item::Handle);
  EXPECT_EQ(ReadHostFile(dir + "QX.PDB"), pdb);
  EXPECT_EQ(ReadHostFile(dir + "QX.PKF"), pkf);
}

// The text typed first in a field replaces what is there, so Alice becomes Zed. Two Tabs lead to
// the real name, item 3, and three more to Update, item 6, which keeps the focus.
TEST_F(MainScreenTest, UpdateWritesExactlyTheCurrentRecord) {
  const auto pdb = ReadHostFile(dir + "QX.PDB");
  m.PushText("Zed");
  Tab(2);
  m.PushText("X");
  Tab(3);
  Enter();
  Run();
  EXPECT_EQ(State().FocusItem, item::Update);
  // The default player's record comes first and is skipped. The expected record is decoded from
  // the old file, so any field that Update changed besides RealName would show up in the
  // comparison of the whole file.
  players::PlayerRec expected = players::DecodePlayer({pdb.begin() + players::PlayerRecSize, pdb.end()});
  expected.RealName = "X";
  EXPECT_EQ(players::CurrentPlayer.RealName, "X");
  EXPECT_EQ(ReadHostFile(dir + "QX.PDB"), WithRecord(pdb, 1, expected));
  const auto pkf = ReadHostFile(dir + "QX.PKF");
  ASSERT_EQ(pkf.size(), 4 * players::PlayerKeySize);
  // Zed takes Alice's place as the second key, with Bob still behind it: a new handle does not
  // sort the players again, which would part the keys from their records.
  EXPECT_EQ(players::DecodeKey(pkf.data() + players::PlayerKeySize).Handle, "Zed");
  EXPECT_EQ(players::DecodeKey(pkf.data() + 2 * players::PlayerKeySize).Handle, "Bob");
}

// Going back to player 1 leaves the focus on Prev when done by key, but on Add when done by click.
// Choosing another player in the listing moves the focus to Handle, while Esc leaves it on
// Listing.
TEST_F(MainScreenTest, PlayerButtonsChangeThePlayer) {
  struct Case {
    const char* what;
    std::function<void(MainScreenTest&)> keys;
    int current, focus;
  };
  using T = MainScreenTest;
  const Case cases[] = {
      {"next", [](T& t) { t.Tab(8); t.Enter(); }, 3, item::Next},
      {"previous", [](T& t) { t.Tab(7); t.Enter(); }, 1, item::Prev},
      {"a click on next", [](T& t) { t.Click(10, 15); }, 3, item::Next},
      {"a click on previous to the default player", [](T& t) { t.Click(4, 15); }, 1, item::Add},
      {"listing, Esc", [](T& t) { t.Tab(6); t.Enter(); t.Esc(); }, 2, item::Listing},
      {"listing, another player", [](T& t) { t.Tab(6); t.Enter(); t.Scan(Down, 2); t.Enter(); }, 3, item::Handle},
  };
  for (const Case& c : cases) {
    // Each case starts from player 2 again, since the one before may have left another player
    // current.
    Current(2);
    c.keys(*this);
    Run();
    EXPECT_EQ(players::CurrentIndex, c.current) << c.what;
    EXPECT_EQ(State().FocusItem, c.focus) << c.what;
    EXPECT_EQ(Cells(25, 2, 23).substr(0, players::CurrentKey.Handle.size()), players::CurrentKey.Handle) << c.what;
  }
}

// Fourteen Tabs reach item 15. The script ends inside the dialog, so its title and the old speed
// are still on the screen for the first checks.
TEST_F(MainScreenTest, TurboAlternateOpensTheTurboDialogOnTurboSpeed) {
  players::CurrentPlayer.TurboSpeed = 150;
  Tab(14);
  CtrlEnter();
  Run();
  EXPECT_TRUE(ScreenHas("Get TURBO Speed")) << m.Screen();
  EXPECT_EQ(Cells(53, 7, 4), "150 ");
  EXPECT_EQ(State().FocusItem, 15);

  struct Case {
    const char* what;
    std::function<void(MainScreenTest&)> open;
    const char* typed;
    bool forget;
    int16_t result;
  };
  using T = MainScreenTest;
  const Case cases[] = {
      {"Ctrl-Enter, Ok", [](T& t) { t.Tab(14); t.CtrlEnter(); }, "9", false, 9},
      {"Ctrl-Enter, Forget it.", [](T& t) { t.Tab(14); t.CtrlEnter(); }, "200", true, 150},
      {"right click, Ok", [](T& t) { t.Click(63, 11, true); }, "77", false, 77},
  };
  for (const Case& c : cases) {
    // Both values are set again for each case. The typed text replaces the 150 offered, so "9"
    // gives 9 and not 1509, and leaving by Esc keeps 150 although 200 was typed. Turbo must stay
    // off: the alternate action sets the speed without turning the switch.
    players::CurrentPlayer.TurboSpeed = 150;
    players::CurrentPlayer.Turbo = false;
    c.open(*this);
    m.PushText(c.typed);
    if (c.forget) {
      Esc();
    } else {
      Enter();
    }
    Run();
    EXPECT_EQ(players::CurrentPlayer.TurboSpeed, c.result) << c.what;
    EXPECT_FALSE(players::CurrentPlayer.Turbo) << c.what;
    EXPECT_EQ(State().FocusItem, 15) << c.what;
    EXPECT_FALSE(ScreenHas("Get TURBO Speed")) << c.what;
  }
}

// A click that turns RecordDemo on turns LoadGame and ReplayDemo off, but Space on the same
// controls leaves the others alone, so all three can be on together.
TEST_F(MainScreenTest, DemoSwitchesExcludeEachOtherByMouseOnly) {
  players::PlayerRec& p = players::CurrentPlayer;
  p.LoadGame = p.ReplayDemo = true;
  Scan(Alt2);
  Click(63, 15);
  Run();
  EXPECT_TRUE(p.RecordDemo);
  EXPECT_FALSE(p.LoadGame);
  EXPECT_FALSE(p.ReplayDemo);
  EXPECT_EQ(State().FocusItem, 17);
  EXPECT_EQ(Cells(63, 15, 1), "■");
  EXPECT_EQ(Cells(63, 13, 1), " ");

  Scan(Alt2);
  Click(63, 15);  // turned off, the others stay off
  Run();
  EXPECT_FALSE(p.RecordDemo || p.LoadGame || p.ReplayDemo);

  // All three are off here. Alt-2 leaves the focus on item 1, so fifteen Tabs reach item 16, and
  // each Space turns on one of items 16 to 18.
  Scan(Alt2);
  Tab(15);
  Space();
  Tab();
  Space();
  Tab();
  Space();
  Run();
  EXPECT_TRUE(p.LoadGame && p.RecordDemo && p.ReplayDemo);
}

// Every click gets a run of its own, so it comes at the start of a run, where the screen still
// reads it. The player's values carry over from run to run and are checked together at the end:
// NoMonsters has to clear both FastMonsters and Respawn.
TEST_F(MainScreenTest, PageOneClicks) {
  players::PlayerRec& p = players::CurrentPlayer;
  p.Game = 1;
  p.FastMonsters = p.Respawn = true;
  const struct {
    int col, row, focus;
  } clicks[] = {{40, 9, 10}, {41, 15, 11}, {63, 14, 18}, {77, 7, 13}};
  for (const auto& c : clicks) {
    Click(c.col, c.row);
    Run();
    EXPECT_EQ(State().FocusItem, c.focus) << c.col << "," << c.row;
  }
  EXPECT_EQ(p.Skill, 4);
  EXPECT_EQ(p.Episode, 2);
  EXPECT_TRUE(p.NoMonsters);
  EXPECT_FALSE(p.FastMonsters || p.Respawn);
  EXPECT_TRUE(p.AltDeathmatch);
  EXPECT_EQ(Cells(40, 9, 1), "■");
  EXPECT_EQ(Cells(40, 6, 1), " ");
}

TEST_F(MainScreenTest, HotkeysReachTheirButtons) {
  // The launches find no game and no drivers here: each ends on the run error report.
  config::ConfigRec.DoomDir = "C:\\DOOM";
  config::ConfigRec.Doom2Dir = "C:\\DOOM2";
  config::ConfigRec.SerialDriver = "SERSETUP.EXE";
  m.dos().MakeDir("C:\\DOOM");
  m.dos().MakeDir("C:\\DOOM2");
  program::ProgramDir = "C:\\QX";
  const struct {
    uint8_t scan;
    int offset;
    const char* shows;
  } keys[] = {{36, item::JustPlay, "QX Error!  Could not execute"},
              {32, item::Dial, "Could not find SERSETUP.EXE."},
              {30, item::Answer, "Could not find SERSETUP.EXE."},
              {38, item::Already, "Could not find SERSETUP.EXE."},
              {49, item::Network, "Network Setup"},
              {20, item::Terminal, "has no line"},
              {46, item::Configure, "Page 1 of 3"},
              {18, item::External, "Select External Utility to run..."},
              {19, item::CdRom, "You need to have MSCDEX loaded"}};
  // This comes before the hotkeys because a run that ends inside a launch leaves the mouse handler
  // removed, and a later click would not arrive.
  Click(52, 23, true);  // the EXIT button's alternate: the DOS shell
  Run();
  ASSERT_EQ(m.execCalls.size(), 1u);
  EXPECT_EQ(m.execCalls[0].program, "Z:\\COMMAND.COM");
  EXPECT_FALSE(State().Leaving);
  for (const auto& k : keys) {
    Scan(k.scan);
    Run();  // ends inside the launch: the mouse handler stays removed
    // Page 1 has 19 items of its own, and the buttons below are numbered on from there.
    EXPECT_EQ(State().FocusItem, 19 + k.offset) << int(k.scan);
    EXPECT_TRUE(ScreenHas(k.shows)) << int(k.scan) << m.Screen();
  }
}

namespace {

// Runs the whole program; true when it ended normally.
bool RunQx() {
  return platform::sim::RunProgram([] { EXPECT_EQ(shell::Main(), 0); }) == -1;
}

}  // namespace

// The first run creates the files that both cases start from. Each case then turns Turbo over and
// leaves through the exit dialog, and only the choice to save may change the player's record.
TEST(MainScreenExit, SaveThenQuitAndPlainQuit) {
  platform::sim::SimMachine m;
  const std::string dir = m.HostRoot('C') + "/QX/";
  first_run_test::PushFirstStart(m);
  m.PushKey(27, 1);   // Esc, "Just quit"
  m.PushScan(80);
  m.PushKey(13, 28);
  ASSERT_TRUE(RunQx());
  auto cfg = ReadHostFile(dir + "QX.CFG");
  cfg[2836] = 0;  // AutoUpdate off: only the exit dialog's choice writes the player
  // The stream is a temporary, so the file is written out and closed before the program runs
  // again.
  std::ofstream(dir + "QX.CFG", std::ios::binary).write(reinterpret_cast<const char*>(cfg.data()), long(cfg.size()));
  const auto pdb = ReadHostFile(dir + "QX.PDB"), pkf = ReadHostFile(dir + "QX.PKF");
  players::PlayerRec turbo = players::DecodePlayer(pdb);
  turbo.Turbo = !turbo.Turbo;

  struct Case {
    const char* what;
    std::vector<uint8_t> keysAfterEsc;  // scan codes in the dialog, then Enter
    std::vector<uint8_t> pdb;
  };
  // The first choice in the dialog saves, so Enter alone is enough for it; Down leads to the plain
  // quit.
  const Case cases[] = {{"plain quit", {80}, pdb}, {"save, then quit", {}, WithRecord(pdb, 0, turbo)}};
  for (const Case& c : cases) {
    // The player file is put back for each case, so that the Turbo setting one case saves can not
    // be turned over again by the next.
    std::ofstream(dir + "QX.PDB", std::ios::binary).write(reinterpret_cast<const char*>(pdb.data()), long(pdb.size()));
    for (int i = 0; i < 10; ++i) m.PushKey(9, 15);  // from Add to Turbo
    m.PushKey(' ', 57);
    m.PushKey(27, 1);
    for (uint8_t scan : c.keysAfterEsc) m.PushScan(scan);
    m.PushKey(13, 28);
    ASSERT_TRUE(RunQx()) << c.what;
    EXPECT_EQ(ReadHostFile(dir + "QX.CFG"), cfg) << c.what;
    EXPECT_EQ(ReadHostFile(dir + "QX.PDB"), c.pdb) << c.what;
    EXPECT_EQ(ReadHostFile(dir + "QX.PKF"), pkf) << c.what;
    EXPECT_NE(m.Screen().find("You are now leaving"), std::string::npos) << c.what;
  }
}
