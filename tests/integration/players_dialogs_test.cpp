#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/config_rec.h"
#include "integration/players_support.h"
#include "platform/sim/sim_machine.h"
#include "players/player_files.h"
#include "players/player_ops.h"
#include "ui/mouse.h"
#include "ui/window.h"

using namespace players;
using namespace players_test;
using platform::sim::OutOfInput;
namespace fs = std::filesystem;

namespace {

class PlayerDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDatabase();
    ui::WindowInit();
    ui::MouseInstall();
  }
  void Enter() { sim.PushKey(13, 28); }
  void Esc() { sim.PushKey(27, 1); }
  void Tab() { sim.PushKey(9, 15); }
  // Types the search text and chooses "Find this person!".
  void Search(const std::string& text) {
    sim.PushText(text);
    Enter();
    Enter();
  }
  // A press that the program itself clears (ClearClicks), as when the button is held.
  void Press(int col, int row) {
    sim.PushMouse({platform::mouseev::LeftDown, platform::mousebtn::Left, col, row});
  }
  bool ScreenHas(const std::string& text) { return sim.Screen().find(text) != std::string::npos; }

  platform::sim::SimMachine sim;
  std::string dir = sim.HostRoot('C') + "/QX/";
};

std::vector<PlayerKey> Named(const std::vector<std::string>& handles) {
  std::vector<PlayerKey> keys;
  for (const std::string& h : handles) keys.push_back({h, "", 5, 0});
  return keys;
}

// p01 .. p{n}: already in handle order behind the default player.
std::vector<PlayerKey> Numbered(int n) {
  std::vector<std::string> handles;
  for (int i = 1; i <= n; ++i) handles.push_back((i < 10 ? "p0" : "p") + std::to_string(i));
  return Named(handles);
}

}  // namespace

TEST_F(PlayerDialogs, SearchMatchesTheStartOfHandlesInCapitals) {
  MakeDatabase(Named({"Bob", "bobby", "Alice"}));
  Search("BO");
  EXPECT_THROW(FindPlayer(), OutOfInput);
  EXPECT_EQ(sim.Row(9).substr(28, 4), "Bob ");
  EXPECT_EQ(sim.Row(10).substr(28, 6), "bobby ");
  EXPECT_EQ(sim.Row(11).substr(28, 23), std::string(23, ' '));

  ui::WindowInit();
  Search("BO");
  sim.PushScan(80);  // Down to bobby
  Enter();           // focus to Select
  Enter();
  EXPECT_EQ(FindPlayer(), 3);
}

TEST_F(PlayerDialogs, EmptySearchOffersEveryPlayerButTheDefault) {
  MakeDatabase(Named({"Bob", "bobby", "Alice"}));
  Search("");
  EXPECT_THROW(FindPlayer(), OutOfInput);
  EXPECT_EQ(sim.Row(9).substr(28, 4), "Bob ");
  EXPECT_EQ(sim.Row(11).substr(28, 6), "Alice ");
  EXPECT_EQ(sim.Row(12).substr(28, 23), std::string(23, ' '));
}

struct RefusalCase {
  std::vector<PlayerKey> keys;
  std::string search;
  std::string message;
};

TEST_F(PlayerDialogs, SearchRefusalsShowTheirMessage) {
  std::vector<std::string> many;
  for (int i = 0; i < 22; ++i) many.push_back("A" + std::to_string(i));
  const RefusalCase cases[] = {
      {Named(many), "a", "Sorry, but too players fit that string, try narrowing your search"},
      {Named({"Bob"}), "x", "Sorry, but noone matched your search string."},
      {{}, "", "Duh, there is only the default player in your list."},
  };
  for (const RefusalCase& c : cases) {
    ResetDatabase();
    MakeDatabase(c.keys);
    ui::WindowInit();
    Search(c.search);
    EXPECT_THROW(FindPlayer(), OutOfInput);
    EXPECT_TRUE(ScreenHas(c.message)) << c.message;
    ui::WindowInit();
    Search(c.search);
    sim.PushKey(' ', 57);
    EXPECT_EQ(FindPlayer(), -1);
    EXPECT_EQ(ui::WindowCount, 0);
  }
}

TEST_F(PlayerDialogs, ForgetItCancelsTheSearch) {
  MakeDatabase(Named({"Bob"}));
  sim.PushText("Bob");
  Esc();
  EXPECT_EQ(FindPlayer(), -1);
  sim.PushText("Bob");
  sim.Click(40, 15);
  EXPECT_EQ(FindPlayer(), -1);
}

TEST_F(PlayerDialogs, PageDownThroughThirtyPlayers) {
  MakeDatabase(Numbered(29));
  const struct {
    int pages;
    std::string top;
    int barRow;
  } steps[] = {{1, "p09", 9}, {2, "p18", 9}, {3, "p21", 17}};
  for (const auto& step : steps) {
    ui::WindowInit();
    for (int i = 0; i < step.pages; ++i) sim.PushScan(81);
    EXPECT_THROW(PickPlayer(), OutOfInput);
    EXPECT_EQ(sim.Row(9).substr(10, 3), step.top) << step.pages;
    EXPECT_EQ(sim.Attr(10, step.barRow), 0x3F) << step.pages;
  }
  EXPECT_EQ(sim.Row(17).substr(10, 3), "p29");
  ui::WindowInit();
  for (int i = 0; i < 3; ++i) sim.PushScan(81);
  Enter();
  EXPECT_EQ(PickPlayer(), 30);
}

TEST_F(PlayerDialogs, CancelledMatchPickerStillMovesTheListCursor) {
  MakeDatabase(Numbered(29));
  Tab();
  Tab();  // focus on Search
  Enter();
  Search("p2");
  sim.PushScan(80);
  sim.PushScan(80);  // p22
  Esc();
  sim.PushScan(15);  // Shift-Tab to Select
  Enter();
  EXPECT_EQ(PickPlayer(), 23);
  EXPECT_EQ(KeyTable[23].Handle, "p22");
}

TEST_F(PlayerDialogs, FailedSearchFromTheKeyboardSaysSo) {
  MakeDatabase(Numbered(3));
  Tab();
  Tab();
  Enter();
  sim.PushText("zz");
  Enter();
  Enter();
  sim.PushKey(' ', 57);  // dismisses "noone matched"
  EXPECT_THROW(PickPlayer(), OutOfInput);
  EXPECT_TRUE(ScreenHas("Sorry, but QX could not find a player with that handle."));
}

TEST_F(PlayerDialogs, RatingSortDrawsItsButtonPressed) {
  std::vector<PlayerKey> keys = {{"r3", "", 3, 0}, {"r9", "", 9, 0}, {"r5", "", 5, 0}};
  MakeDatabase(keys);
  Press(66, 21);
  EXPECT_THROW(PickPlayer(), OutOfInput);
  EXPECT_EQ(config::ConfigRec.SortOrder, 2);
  EXPECT_EQ(RowText(sim, 10).substr(10, 2), "r9");
  EXPECT_EQ(RowText(sim, 11).substr(10, 2), "r5");
  EXPECT_EQ(RowText(sim, 12).substr(10, 2), "r3");
  EXPECT_EQ(sim.Row(10).substr(65, 2), "09");
  EXPECT_EQ(sim.Attr(64, 21), 0x19);  // pressed: the light edge on the left
  EXPECT_EQ(sim.Attr(47, 21), 0x10);
}

TEST_F(PlayerDialogs, ListWithOnlyTheDefaultPlayerRefuses) {
  MakeDatabase({});
  sim.PushKey(' ', 57);
  EXPECT_EQ(PickPlayer(), 1);
  EXPECT_EQ(ui::WindowCount, 0);
}

TEST_F(PlayerDialogs, ListKeys) {
  MakeDatabase(Numbered(4));
  sim.PushScan(80);
  sim.PushScan(80);
  sim.PushScan(72);
  Enter();
  EXPECT_EQ(PickPlayer(), 2);
  Esc();
  EXPECT_EQ(PickPlayer(), -1);
  sim.PushScan(15);  // Shift-Tab: Rating
  sim.PushScan(77);  // Right wraps to Select
  Enter();
  EXPECT_EQ(PickPlayer(), 1);
  EXPECT_EQ(ui::WindowCount, 0);
}

// The sim delivers a press on one look at the input and its release on the next, so a press
// the list clears itself stands for a click here, and it comes last in the script.
TEST_F(PlayerDialogs, ListClicks) {
  MakeDatabase(Numbered(4));
  Press(20, 12);  // row 3: the cursor moves there
  EXPECT_THROW(PickPlayer(), OutOfInput);
  EXPECT_EQ(sim.Attr(10, 12), 0x3F);
  EXPECT_EQ(sim.Attr(10, 9), 0x1F);
  ui::WindowInit();
  Press(20, 9);  // the cursor row: chosen
  EXPECT_EQ(PickPlayer(), 1);
  Press(71, 17);  // line down mark
  EXPECT_THROW(PickPlayer(), OutOfInput);
  EXPECT_EQ(sim.Attr(10, 10), 0x3F);
  ui::WindowInit();
  Press(38, 21);  // Cancel
  EXPECT_EQ(PickPlayer(), -1);
}

TEST_F(PlayerDialogs, GetPlayerFromTheListOrBackToTheCurrentOne) {
  MakeDatabase(Numbered(3));
  CurrentIndex = 3;
  sim.PushScan(80);
  Enter();
  GetPlayer(-1);
  EXPECT_EQ(CurrentIndex, 2);
  EXPECT_EQ(CurrentKey.Handle, "p01");
  Esc();
  GetPlayer(-1);
  EXPECT_EQ(CurrentIndex, 2);
  EXPECT_EQ(CurrentPlayer.RealName, "real p01");
}

// The list re-sorts on opening; the current player stays current through it and through the
// deletion of another player, and with AutoUpdate its edits are stored before the list opens.
TEST_F(PlayerDialogs, TheListKeepsTheCurrentPlayer) {
  struct Case {
    bool autoUpdate;
    bool deleteAnother;
    int16_t index;  // of "zed" afterwards
    const char* realName;
  };
  const Case cases[] = {
      {true, false, 4, "edited zed"},
      {true, true, 3, "edited zed"},
      {false, false, 4, "real zed"},  // without AutoUpdate the list's cancel reloads the record
  };
  for (const Case& c : cases) {
    ResetDatabase();
    ui::WindowInit();
    MakeDatabase(Named({"zed", "amy", "bob"}));
    config::ConfigRec.AutoUpdate = c.autoUpdate;
    config::ConfigRec.NoWarnings = true;
    GetPlayer(2);
    CurrentPlayer.RealName = "edited zed";
    if (c.deleteAnother) {
      sim.PushScan(80);  // amy, sorted to index 2
      Tab();
      Tab();
      Tab();  // Delete
      Enter();
    }
    Esc();
    GetPlayer(-1);
    EXPECT_EQ(CurrentIndex, c.index) << c.autoUpdate << c.deleteAnother;
    EXPECT_EQ(CurrentKey.Handle, "zed");
    EXPECT_EQ(CurrentPlayer.RealName, c.realName);
    EXPECT_EQ(PlayerCount, c.deleteAnother ? 3 : 4);
  }
}

TEST_F(PlayerDialogs, NoWarningsDeletesAtOnce) {
  MakeDatabase(Numbered(3));
  config::ConfigRec.NoWarnings = true;
  DeletePlayer(4);
  EXPECT_EQ(PlayerCount, 3);
  EXPECT_EQ(fs::file_size(dir + "QX.PDB"), 3 * PlayerRecSize);
  EXPECT_EQ(fs::file_size(dir + "QX.PDK"), 4 * PlayerRecSize);
  EXPECT_EQ(CurrentIndex, 3);  // the new last player
  EXPECT_EQ(CurrentKey.Handle, "p02");
}

TEST_F(PlayerDialogs, DeleteAsksAndRefuses) {
  MakeDatabase(Numbered(3));
  EXPECT_THROW(DeletePlayer(2), OutOfInput);
  EXPECT_TRUE(ScreenHas("You are about to delete this player.  ARE YOU SURE"));
  ui::WindowInit();
  Esc();
  DeletePlayer(2);
  EXPECT_EQ(PlayerCount, 4);
  EXPECT_FALSE(fs::exists(dir + "QX.PDK"));
  Enter();
  DeletePlayer(2);
  EXPECT_EQ(PlayerCount, 3);
  EXPECT_EQ(CurrentKey.Handle, "p02");
  EXPECT_EQ(CurrentIndex, 2);
  sim.PushKey(' ', 57);
  DeletePlayer(1);
  EXPECT_EQ(PlayerCount, 3);
  EXPECT_EQ(platform::sim::RunProgram([] { DeletePlayer(4); }), 1);
  EXPECT_EQ(RowText(sim, 1), "_DeletePlayer: Requested player out of range!  (Should never happen)");
}

TEST_F(PlayerDialogs, DeleteFromTheListKeepsTheCursorOnAPlayer) {
  MakeDatabase(Numbered(3));
  config::ConfigRec.NoWarnings = true;
  for (int i = 0; i < 3; ++i) sim.PushScan(80);  // the last player
  Tab();
  Tab();
  Tab();  // Delete
  Enter();
  sim.PushScan(15);
  sim.PushScan(15);
  sim.PushScan(15);  // back to Select
  Enter();
  EXPECT_EQ(PickPlayer(), 3);
  EXPECT_EQ(PlayerCount, 3);
}

// A click on Delete while Search has the focus: the warning comes up over a list whose
// Search button is at rest again, not beside a second focused button.
TEST_F(PlayerDialogs, ClickedButtonTakesTheFocusBeforeItsAction) {
  MakeDatabase(Numbered(3));
  sim.PushScan(80);  // p01
  Tab();
  Tab();  // Search
  Press(28, 21);  // Delete: the warning waits
  EXPECT_THROW(PickPlayer(), OutOfInput);
  ASSERT_TRUE(ScreenHas("You are about to delete this player.")) << sim.Screen();
  EXPECT_EQ(sim.Char(17, 20), 0xDA) << sim.Screen();  // Search: single frame, at rest
  EXPECT_EQ(sim.Char(25, 20), 0xC9) << sim.Screen();  // Delete: the focus
}
