/*
 * Scripted keys and clicks are queued and the main screen is run on them until they are used up;
 * the checks then read the state it left, the cells and colours on the screen, and the current
 * player. Each run starts on page 1, with the focus on Handle unless the default player or the
 * start with the list puts it elsewhere. The player and the configuration last from run to run
 * within a test, so a table of cases sets back what it changes. One test draws the level list
 * directly from a state of its own.
 */
#include <gtest/gtest.h>

#include <functional>

#include "integration/main_screen_support.h"
#include "wad/level_names.h"
#include "wad/randomizer.h"

using namespace shell;

namespace {

struct FocusCase {
  const char* what;
  std::function<void(MainScreenTest&)> keys;
  int page, focus;
};

}  // namespace

// The focus counts the page's items first and the 14 buttons after them: 19 + 14 = 33 on page 1,
// 18 + 14 = 32 on pages 2 and 3. A button therefore gets another number when the page changes: the
// PgDn button is 19 + 2 = 21 on page 1 and 18 + 2 = 20 once page 2 is shown. Page 3 has no stops
// at 16 to 18, so Tab goes from 15 to 19 and Shift-Tab back.
TEST_F(MainScreenTest, TabOrderCoversEveryPageAndWraps) {
  using T = MainScreenTest;
  const FocusCase cases[] = {
      {"start", [](T&) {}, 1, 1},
      {"Tab to the last button", [](T& t) { t.Tab(32); }, 1, 33},
      {"Tab past the last button", [](T& t) { t.Tab(33); }, 1, 1},
      {"Shift-Tab from the handle", [](T& t) { t.ShiftTab(); }, 1, 33},
      {"Up in a field", [](T& t) { t.Scan(Up); }, 1, 33},
      {"Down in a field", [](T& t) { t.Scan(Down); }, 1, 2},
      {"Enter in a field", [](T& t) { t.Enter(); }, 1, 2},
      {"PgDn from a field", [](T& t) { t.Scan(PgDn); }, 2, 10},
      {"page 2 to its last button", [](T& t) { t.Scan(PgDn); t.Tab(22); }, 2, 32},
      {"page 2 past its last button", [](T& t) { t.Scan(PgDn); t.Tab(23); }, 2, 1},
      {"page 3 through its fields to PgUp", [](T& t) { t.Scan(PgUp); t.Tab(6); }, 3, 19},
      {"page 3 back from PgUp", [](T& t) { t.Scan(PgUp); t.Tab(6); t.ShiftTab(); }, 3, 15},
      {"PgDn wraps from page 3", [](T& t) { t.Scan(PgUp); t.Tab(); t.Scan(PgDn); }, 1, 10},
      {"PgUp wraps from page 1", [](T& t) { t.Scan(PgUp); }, 3, 10},
      {"the PgUp button", [](T& t) { t.Tab(19); t.Enter(); }, 3, 19},
      {"the PgDn button", [](T& t) { t.Tab(20); t.Enter(); }, 2, 20},
      {"Alt-2 keeps the focus", [](T& t) { t.Tab(4); t.Scan(Alt2); }, 2, 5},
      {"Alt-3 keeps a MENU button", [](T& t) { t.Tab(21); t.Scan(Alt3); }, 3, 21},
      {"Alt-1 from page 2", [](T& t) { t.Scan(PgDn); t.Tab(); t.Scan(Alt1); }, 1, 11},
  };
  for (const FocusCase& c : cases) {
    c.keys(*this);
    Run();
    EXPECT_EQ(State().CurrentPage, c.page) << c.what;
    EXPECT_EQ(State().FocusItem, c.focus) << c.what;
    EXPECT_EQ(State().PageLast, c.page == 1 ? 19 : 18) << c.what;
  }
}

// Keys typed ahead are taken at once: the pause that lets mouse buttons go up is not waited
// for a key that is already there.
TEST_F(MainScreenTest, TypedAheadKeysAreTakenWithoutPauses) {
  // 80 Tabs go round the 33 items more than twice, so the limit leaves about 6 units of the sim's
  // clock for a key; even a short pause at each would exceed it.
  Tab(80);
  const uint64_t start = m.Now();
  Run();
  EXPECT_LT(m.Now() - start, 500u);
  EXPECT_EQ(m.PendingInput(), 0u);
}

// Items 1 to 4 are closed for player 1: Tab goes from 33 to 5, Shift-Tab from 5 to 33, and clicks
// on them change neither the focus nor the key. Coming back from the exit dialog also ends on Add,
// where another player would get Handle.
TEST_F(MainScreenTest, TheDefaultPlayersFieldsAreSkipped) {
  using T = MainScreenTest;
  const FocusCase cases[] = {
      {"start", [](T&) {}, 1, 5},
      {"Shift-Tab from Add", [](T& t) { t.ShiftTab(); }, 1, 33},
      {"Tab from the last button", [](T& t) { t.ShiftTab(); t.Tab(); }, 1, 5},
      {"a click on the handle", [](T& t) { t.Click(30, 2); }, 1, 5},
      {"a click on the rating", [](T& t) { t.Click(70, 3); }, 1, 5},
      {"Esc, then back to the screen", [](T& t) { t.Tab(3); t.Esc(); t.Esc(); }, 1, 5},
  };
  for (const FocusCase& c : cases) {
    Current(1);
    const players::PlayerKey before = players::CurrentKey;
    c.keys(*this);
    Run();
    EXPECT_EQ(State().FocusItem, c.focus) << c.what;
    EXPECT_EQ(players::CurrentKey.Rating, before.Rating) << c.what;
    EXPECT_EQ(players::CurrentKey.Handle, before.Handle) << c.what;
  }
}

// The list opens before the screen takes its first key. Leaving it by Esc or choosing a player
// both go on to the main screen, but choosing the default player puts the focus on Add, since the
// fields before it are skipped.
TEST_F(MainScreenTest, StartWithListPutsTheFocusOnListing) {
  config::ConfigRec.StartWithList = true;
  Esc();  // the player list: the same player stays
  Run();
  EXPECT_EQ(State().FocusItem, item::Listing);
  EXPECT_EQ(players::CurrentIndex, 2);

  Current(2);
  m.PushScan(Up);
  Enter();  // player 1 chosen in the list
  Run();
  EXPECT_EQ(players::CurrentIndex, 1);
  EXPECT_EQ(State().FocusItem, item::Add);
}

// The console's cursor does not stay on over the player list that the start shows.
TEST_F(MainScreenTest, StartWithListHidesTheCursor) {
  config::ConfigRec.StartWithList = true;
  m.video().SetCursorShape(11, 12);  // on, as the console leaves it
  // No input is queued, so the run stops while the list is still open.
  Run();
  ASSERT_TRUE(ScreenHas("Select a Player"));
  uint8_t start = 0, end = 0;
  m.video().GetCursorShape(start, end);
  // Bit 5 of the cursor's start line turns the text cursor off.
  EXPECT_NE(start & 0x20, 0);
}

// Alt-2 and Alt-3 change the page without moving the focus, so the list's cursor is drawn in its
// quiet colour, 0x0B, and Add keeps its double frame.
TEST_F(MainScreenTest, AltTwoShowsPageTwoAndAltThreePageThree) {
  Tab(4);
  Scan(Alt2);
  Run();
  EXPECT_EQ(Cells(15, 5, 12), "Levels/PWADS");
  EXPECT_EQ(Cells(16, 6, 8), "Entryway");
  EXPECT_EQ(m.Attr(15, 6), 0x0B);  // the list cursor without the focus
  EXPECT_EQ(Cells(2, 5, 1), "╔");  // Add keeps the focus
  // The page in view is marked in yellow on blue (0x1E), the others in grey (0x17). The yellow
  // moves from column 72 to column 75 when page 3 is shown.
  EXPECT_EQ(m.Attr(72, 13), 0x1E);
  EXPECT_EQ(m.Attr(69, 13), 0x17);

  Scan(Alt3);
  Run();
  EXPECT_EQ(Cells(15, 9, 6), "Notes:");
  EXPECT_EQ(Cells(73, 10, 6), "Other ");
  EXPECT_EQ(Cells(74, 9, 3), " 21");
  EXPECT_EQ(m.Attr(75, 13), 0x1E);
}

TEST_F(MainScreenTest, PersonalInformationAndRating) {
  Run();
  EXPECT_EQ(Cells(25, 2, 5), "Alice");
  EXPECT_EQ(Cells(64, 2, 5), "555-1");
  EXPECT_EQ(Cells(25, 3, 10), "real Alice");
  EXPECT_EQ(Cells(63, 3, 10), "☺☺☺☺☺☺☺☺☺☺");
  // The ten faces start in column 63, so a rating of 3 lights columns 63 to 65 and leaves 66 dim.
  // In the same way the click on column 67 below gives 67 - 62 = 5.
  EXPECT_EQ(m.Attr(65, 3), 0x1B);  // rating 3
  EXPECT_EQ(m.Attr(66, 3), 0x13);

  m.Click(67, 3);
  Run();
  EXPECT_EQ(players::CurrentKey.Rating, 5);
  EXPECT_EQ(State().FocusItem, item::Rating);
}

// The Data # is dialled as one word of the serial driver's command line.
TEST_F(MainScreenTest, TheDataNumberStaysOneWord) {
  m.PushKey(9, 15);  // Handle → Data #
  m.PushText(">C:\\QX\\QX.PDB");
  m.PushKey(9, 15);  // refused: the message, and the field again
  m.PushText("555-9");
  m.PushKey(9, 15);
  Run();
  EXPECT_EQ(players::CurrentKey.DataPhone, "555-9");
  // One tone means one refusal: the second number was accepted. The message is looked for on the
  // screen as it was at the tone, because it is gone when the run ends.
  ASSERT_EQ(m.Tones().size(), 1u);
  EXPECT_NE(m.ScreenAtTone(0).find("can not hold blanks, quotes, <, > or |!"), std::string::npos);
}

// A switch to DOOM limits the start level to 9, empties the level slots and clears the random
// weights of the classes that only DOOM 2 has. An answer of no must leave all of this alone, and
// NoWarnings switches without asking.
TEST_F(MainScreenTest, SwitchGameToDoom) {
  struct Case {
    const char* what;
    std::function<void(MainScreenTest&)> answer;
    bool switched;
  };
  const Case cases[] = {
      {"yes", [](MainScreenTest& t) { t.Enter(); }, true},
      {"no", [](MainScreenTest& t) { t.Tab(); t.Enter(); }, false},
      {"no warnings", [](MainScreenTest&) { config::ConfigRec.NoWarnings = true; }, true},
  };
  for (const Case& c : cases) {
    config::ConfigRec.NoWarnings = false;
    // The player is read from the file again, which takes back the switch of the case before.
    Current(2);
    players::PlayerRec& p = players::CurrentPlayer;
    p.StartLevel = 20;
    p.LevelSlots[0].PwadPath = "C:\\PWADS\\A.WAD";
    // The first and the last of the 50 slots are filled, so clearing only part of them would be
    // seen.
    p.LevelSlots[49].PwadPath = "C:\\PWADS\\B.WAD";
    p.RandomWeights.fill(2);
    const players::PlayerRec before = p;
    Scan(AltO);
    // An answer queues keys or sets the configuration; both work here because the hotkey before it
    // is only queued until Run.
    c.answer(*this);
    Run();
    EXPECT_EQ(p.Game, c.switched ? 1 : 2) << c.what;
    EXPECT_EQ(p.StartLevel, c.switched ? 9 : 20) << c.what;
    EXPECT_EQ(p.LevelSlots[0].PwadPath.empty(), c.switched) << c.what;
    EXPECT_EQ(p.LevelSlots[49].PwadPath.empty(), c.switched) << c.what;
    for (size_t i = 0; i < p.RandomWeights.size(); ++i)
      EXPECT_EQ(p.RandomWeights[i], c.switched && wad::ObjectClasses[i].Doom2Only ? 0 : 2) << c.what << i;
    // The names are compared over 21 cells, so the shorter one must also wipe the rest of the
    // longer.
    EXPECT_EQ(Cells(15, 14, 21), c.switched ? "Knee-Deep in the Dead" : "Hell On Earth        ") << c.what;
    EXPECT_EQ(State().FocusItem, 19 + item::Doom) << c.what;
    EXPECT_EQ(Cells(59, 19, 1), "╔") << c.what;
    if (!c.switched) {
      EXPECT_EQ(players_test::ReadHostFile(dir + "QX.PDB").size(), 4 * players::PlayerRecSize);
    }
  }
}

// The list shows 11 slots on screen rows 6 to 16, and the slot under the cursor is ListTop +
// ListRow: 30 + 10 = 40. DOOM 2 has 32 levels, so slot 40 is the eighth MUS/GFX slot.
TEST_F(MainScreenTest, LevelListScrollsToSlot40AndBack) {
  Scan(PgDn);
  Scan(Down, 39);
  Run();
  EXPECT_EQ(State().ListTop, 30);
  EXPECT_EQ(State().ListRow, 10);
  EXPECT_EQ(Cells(16, 16, 15), "MUS/GFX Slot #8");
  EXPECT_EQ(m.Attr(15, 16), 0x4F);
  // The row the cursor has just left must be back in its plain colour.
  EXPECT_EQ(m.Attr(44, 15), 0x07);
  EXPECT_EQ(Cells(45, ThumbRow(40), 1), "█");
  EXPECT_EQ(ThumbRow(40), 12);

  Scan(PgDn);
  Scan(Down, 39);
  // The first 10 Ups move the cursor to the top row and the other 29 scroll ListTop from 30 to 1.
  Scan(Up, 39);
  Run();
  EXPECT_EQ(State().ListTop, 1);
  EXPECT_EQ(State().ListRow, 0);
  EXPECT_EQ(m.Attr(15, 6), 0x4F);
  EXPECT_EQ(Cells(45, 8, 1), "█");
  EXPECT_EQ(Cells(45, 12, 1), "░");
  EXPECT_EQ(State().FocusItem, item::LevelList);
}

// ListTop goes no further than 40, where row 10 is slot 50. A page is 11 slots, so PgDn leads from
// 1 to 12; from 30 it would pass the end, so it stops at the last slot, 40/10, and PgUp from 5
// stops at the first. Up and Down at the ends of the list move the focus to the neighbouring item
// instead.
TEST_F(MainScreenTest, LevelListEdges) {
  struct Case {
    const char* what;
    std::function<void(MainScreenTest&)> keys;
    int top, row, focus;
  };
  using T = MainScreenTest;
  const Case cases[] = {
      {"Down at the last slot goes on to the next item", [](T& t) { t.Scan(End); t.Scan(Down); }, 40, 10, 11},
      {"Up at the first slot goes back", [](T& t) { t.Scan(Up); }, 1, 0, 9},
      {"Down from 35/10", [](T& t) { t.Scan(End); t.Scan(Up, 15); t.Scan(Down, 11); }, 36, 10, 10},
      {"PgDn from 30", [](T& t) { t.Scan(End); t.Scan(Up, 20); t.Scan(PgDn); }, 40, 10, 10},
      {"PgDn from 1", [](T& t) { t.Scan(PgDn); }, 12, 0, 10},
      {"PgUp from 5", [](T& t) { t.Scan(Down, 14); t.Scan(PgUp); }, 1, 0, 10},
      {"Home", [](T& t) { t.Scan(End); t.Scan(Home); }, 1, 0, 10},
      {"the scroll marks", [](T& t) { t.Click(45, 16); t.Click(45, 15); t.Click(45, 7); t.Click(45, 6); }, 1,
       0, 10},
      {"line down mark", [](T& t) { t.Click(45, 15); t.Click(45, 16); }, 12, 1, 10},
  };
  for (const Case& c : cases) {
    Scan(PgDn);
    c.keys(*this);
    Run();
    EXPECT_EQ(State().ListTop, c.top) << c.what;
    EXPECT_EQ(State().ListRow, c.row) << c.what;
    EXPECT_EQ(State().FocusItem, c.focus) << c.what;
  }
}

// Only a slot that is a level of the game can be the start level: slot 12 is taken in DOOM 2, but
// in DOOM, with 9 levels, the start stays at 1. The click on screen row 10 is slot 10 - 6 + 1 = 5.
TEST_F(MainScreenTest, StartLevelFromTheList) {
  struct Case {
    int game, downs;
    bool click;
    int start;
  };
  const Case cases[] = {{1, 11, false, 1}, {2, 11, false, 12}, {1, 8, false, 9}, {2, 0, true, 5}, {1, 0, true, 5}};
  for (const Case& c : cases) {
    players::CurrentPlayer.Game = int16_t(c.game);
    players::CurrentPlayer.StartLevel = 1;
    players::CurrentPlayer.Episode = 1;
    Scan(PgDn);
    Scan(Down, c.downs);
    if (c.click) {
      m.Click(20, 10);
    } else {
      Enter();
    }
    Run();
    EXPECT_EQ(players::CurrentPlayer.StartLevel, c.start) << c.game << " " << c.downs;
    // The arrow is looked for only when the start level is in view. After 11 Downs ListTop is 2,
    // so a start level of 1 would be on row 5, above the list.
    const int row = 6 + c.start - State().ListTop;
    if (row >= 6) {
      EXPECT_EQ(Cells(15, row, 1), "►") << c.game << " " << c.downs;
    }
  }
}

// Drawing from a state made here needs no input and puts the cursor on the third row without the
// focus. A slot with a PWAD shows its path and level, one without shows the level's own name.
TEST_F(MainScreenTest, LevelListRows) {
  players::PlayerRec& p = players::CurrentPlayer;
  p.Game = 1;
  p.Episode = 2;
  p.StartLevel = 3;
  p.LevelSlots[0] = {"C:\\PWADS\\LONGE\\PATHS\\TO\\E1.WAD", 3, 7};  // 30 characters
  p.LevelSlots[1] = {"C:\\PWADS\\ABCDEFG\\E.WAD", 1, 2};            // 22 characters
  MainScreenState s;
  s.CurrentPage = 2;
  s.ListRow = 2;
  DrawLevelList(s);
  // A path gets 22 cells and a longer one loses its beginning: of the 30 characters the last 22
  // remain, then two blanks and E3M7 fill the 28 cells.
  EXPECT_EQ(Cells(16, 6, 28), "\\LONGE\\PATHS\\TO\\E1.WAD  E3M7");
  EXPECT_EQ(Cells(16, 7, 28), "C:\\PWADS\\ABCDEFG\\E.WAD  E1M2");
  EXPECT_EQ(Cells(16, 8, 28), wad::DoomLevelName(2, 3));
  EXPECT_EQ(Cells(15, 8, 1), "►");
  EXPECT_EQ(m.Attr(15, 8), 0x0B);
  EXPECT_EQ(m.Attr(16, 6), 0x03);
  EXPECT_EQ(Cells(16, 16, 15), "MUS/GFX slot #2");

  p.Game = 2;
  DrawLevelList(s);
  // DOOM 2 uses only the slot's second number. MAP07 is one character longer than E3M7, so it
  // starts a column earlier and both end in column 43.
  EXPECT_EQ(Cells(39, 6, 5), "MAP07");
  EXPECT_EQ(Cells(16, 16, 28), wad::Doom2LevelName(11));
  // The thumb must stay on rows 8 to 14, between the scroll marks on rows 7 and 15, and may not
  // skip a row from one slot to the next.
  for (int slot = 1; slot <= 50; ++slot) {
    EXPECT_GE(ThumbRow(slot), 8);
    EXPECT_LE(ThumbRow(slot), 14);
    if (slot > 1) {
      EXPECT_LE(ThumbRow(slot) - ThumbRow(slot - 1), 1);
    }
  }
  EXPECT_EQ(ThumbRow(50), 14);
}

// The c typed after leaving the notes and coming back lands behind "ab", so the field keeps its
// cursor. Filling the notes with blanks first makes the fourth character certain.
TEST_F(MainScreenTest, NotesKeepTheirCursorBetweenVisits) {
  players::CurrentPlayer.Notes.fill(' ');
  Scan(PgUp);  // page 3, the first address field
  Tab(3);
  m.PushText("ab");
  Tab();
  ShiftTab();
  m.PushText("c");
  Run();
  EXPECT_EQ(std::string(players::CurrentPlayer.Notes.data(), 4), "abc ");
  EXPECT_EQ(State().FocusItem, 13);

  Current(1);  // the default player's notes can be read, not changed
  const players::NotesText before = players::CurrentPlayer.Notes;
  Scan(PgUp);
  Tab(3);
  m.PushText("xyz");
  Run();
  EXPECT_EQ(State().FocusItem, 13);
  EXPECT_EQ(players::CurrentPlayer.Notes, before);
}

// The value goes round: two Enters lead from 4 to 1. A click steps it too, from 1 to 2, and also
// moves the focus to item 15.
TEST_F(MainScreenTest, SexStepsByEnterAndByClick) {
  players::CurrentPlayer.Sex = 4;
  Scan(PgUp);
  Tab(5);
  Enter();
  Enter();
  Run();
  EXPECT_EQ(players::CurrentPlayer.Sex, 1);
  EXPECT_EQ(Cells(73, 10, 6), "Male  ");
  EXPECT_EQ(m.Attr(73, 10), 0x1A);  // marked while it has the focus

  Scan(Alt3);
  Click(75, 10);
  Run();
  EXPECT_EQ(players::CurrentPlayer.Sex, 2);
  EXPECT_EQ(State().FocusItem, 15);
}

// Going back from the dialog puts the focus on Handle, not on the item that had it before, and
// leaves no trace of the window.
TEST_F(MainScreenTest, GoingBackFromTheExitDialog) {
  Tab(3);
  Esc();
  Esc();  // "PLEASE, Please, I want to go back and play again!"
  Run();
  EXPECT_FALSE(State().Leaving);
  EXPECT_EQ(State().FocusItem, item::Handle);
  EXPECT_FALSE(ScreenHas("Bye Bye"));

  Click(52, 23);  // EXIT
  // This run stops with the dialog open, which shows that the click opened it; the next one opens
  // it again and goes back.
  Run();
  EXPECT_TRUE(ScreenHas("Bye Bye"));
  Click(52, 23);
  Esc();
  Run();
  EXPECT_FALSE(State().Leaving);
  EXPECT_FALSE(ScreenHas("Bye Bye"));

  Click(20, 12, true);  // a right click without an alternate there
  Run();
  EXPECT_EQ(State().FocusItem, item::Handle);
}
