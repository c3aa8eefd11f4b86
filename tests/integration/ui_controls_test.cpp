/*
 * Drives the text-mode check box, slider, radio group and button with scripted keys and clicks,
 * then checks the returned key code, the edited value and the characters and colours left on the
 * screen. Input has to be queued before a control is called, because the call runs through that
 * queue until something ends it. Whatever the control did not take stays queued, so tests that
 * leave a key over read it off before the next call.
 */
#include "players/player_files.h"
#include "ui/controls.h"
#include "ui_fixture.h"

namespace {

class Controls : public UiTest {};

}  // namespace

// Space, Enter and the inside click each toggle, so the flag goes true, false, true before the
// outside click ends the box. An even number of toggles would leave it false.
TEST_F(Controls, CheckBoxTogglesByKeyAndClickAndEndsOutside) {
  bool flag = false;
  m.PushText(" ");
  m.PushKey(13, 28);
  m.Click(11, 5);  // inside the box (10..12)
  m.Click(13, 5);  // outside: ends
  EXPECT_EQ(ui::EditCheckBox(11, 5, flag), ui::key::LeftButton);
  EXPECT_TRUE(flag);
  EXPECT_EQ(m.Char(11, 5), 0xFE);
  // At rest the box takes the button light colour, 17h for the default 19h.
  for (int c = 10; c <= 12; ++c) EXPECT_EQ(m.Attr(c, 5), 0x17);

  // The light colour is a global that the box reads, so the test puts 19h back at the end.
  ui::ButtonLightAttr = 0x4F;
  m.PushText(" ");
  m.PushKey(9, 15);
  EXPECT_EQ(ui::EditCheckBox(11, 5, flag), ui::key::Tab);
  EXPECT_FALSE(flag);
  EXPECT_EQ(m.Char(11, 5), ' ');
  EXPECT_EQ(m.Attr(12, 5), 0x4F);
  ui::ButtonLightAttr = 0x19;
}

TEST_F(Controls, CheckBoxKeepsThePlayersExclusiveOptionsApart) {
  players::PlayerRec& p = players::CurrentPlayer;
  struct Case {
    const char* what;
    bool players::PlayerRec::*box;
    // The flags that must go off when `box` is turned on.
    std::vector<bool players::PlayerRec::*> cleared;
  };
  const Case cases[] = {
      {"Deathmatch", &players::PlayerRec::Deathmatch, {&players::PlayerRec::AltDeathmatch}},
      {"AltDeathmatch", &players::PlayerRec::AltDeathmatch, {&players::PlayerRec::Deathmatch}},
      {"FastMonsters", &players::PlayerRec::FastMonsters, {&players::PlayerRec::NoMonsters}},
      {"Respawn", &players::PlayerRec::Respawn, {&players::PlayerRec::NoMonsters}},
      {"NoMonsters", &players::PlayerRec::NoMonsters, {&players::PlayerRec::FastMonsters, &players::PlayerRec::Respawn}},
  };
  for (const Case& k : cases) {
    p = players::NewPlayerRec();
    for (auto field : {&players::PlayerRec::Deathmatch, &players::PlayerRec::AltDeathmatch,
                       &players::PlayerRec::FastMonsters, &players::PlayerRec::Respawn, &players::PlayerRec::NoMonsters}) {
      // All five start on, so a partner that was not cleared shows up as still true.
      p.*field = true;
    }
    p.*k.box = false;
    m.PushText(" ");  // turns it on and ends the box with that key
    // This second space must stay unread: if the first did not end the box, it would turn the
    // option off again.
    m.PushText(" ");
    EXPECT_EQ(ui::EditCheckBox(63, 14, p.*k.box), ui::key::Space) << k.what;
    EXPECT_EQ(m.PendingInput(), 1u) << k.what;
    ui::ReadInputCode();
    EXPECT_TRUE(p.*k.box) << k.what;
    for (auto field : k.cleared) EXPECT_FALSE(p.*field) << k.what;
  }
  // Turning one off ends nothing and clears nothing; a flag of some other record has no partners.
  p.Deathmatch = true;
  // Sets both partners directly, a pair the box itself would not leave, to show that turning one
  // off spares the other.
  p.AltDeathmatch = true;
  m.PushText(" ");
  m.PushKey(9, 15);
  EXPECT_EQ(ui::EditCheckBox(63, 14, p.AltDeathmatch), ui::key::Tab);
  EXPECT_FALSE(p.AltDeathmatch);
  EXPECT_TRUE(p.Deathmatch);
  bool other = false;
  // On and off again without ending: the box reads both spaces and the Tab.
  m.PushText("  ");
  m.PushKey(9, 15);
  EXPECT_EQ(ui::EditCheckBox(63, 14, other), ui::key::Tab);
}

TEST_F(Controls, EachControlEndsOnExactlyItsKeys) {
  struct Key {
    uint8_t ch, scan;
    ui::KeyCode code;
  };
  // The code is what a control should return for the key, with 0 for a plain letter that ends none
  // of them.
  const Key keys[] = {{13, 28, 1},  {9, 15, 2},   {0, 15, 3},   {27, 1, 4},   {10, 28, 7},
                      {0, 72, 72},  {0, 80, 80},  {0, 75, 75},  {0, 77, 77},  {0, 73, 73},
                      {0, 81, 81},  {0, 71, 71},  {0, 79, 79},  {0, 36, 200}, {'x', 45, 0}};
  struct Control {
    const char* name;
    std::vector<ui::KeyCode> ends;
    ui::KeyCode (*run)();
  };
  // Keys missing from a list are used or ignored by the control itself: Enter toggles the check
  // box, left and right move the slider, up and down move the radio group.
  const Control controls[] = {
      {"check box", {2, 3, 4, 7, 72, 80, 75, 77, 73, 81, 71, 79, 200},
       [] { bool f = false; return ui::EditCheckBox(40, 10, f); }},
      {"slider", {1, 2, 3, 4, 7, 72, 80, 73, 81, 71, 79, 200},
       [] { int16_t v = 3; return ui::EditSlider(30, 10, v, 10); }},
      {"radio group", {1, 2, 3, 4, 7, 75, 77, 73, 81, 71, 79, 200},
       [] { int16_t v = 2; return ui::EditRadioGroup(40, 10, v, 3); }},
      {"button", {1, 2, 3, 4, 7, 72, 80, 75, 77, 73, 81, 71, 79, 200},
       [] { return ui::FocusButton({30, 10, 40, 12}); }},
  };
  // 24h is scan code 36, so that key comes back as code 200.
  ui::HotkeyTable = "\x24";
  for (const Control& c : controls) {
    for (const Key& k : keys) {
      const bool ends = std::find(c.ends.begin(), c.ends.end(), k.code) != c.ends.end();
      m.PushKey(k.ch, k.scan);
      // If the tested key ends the control, this Esc is still pending and is read off below; if
      // not, the control consumes it and returns Esc.
      m.PushKey(27, 1);  // ends every control
      EXPECT_EQ(c.run(), ends ? k.code : ui::key::Esc) << c.name << " on " << int(k.code);
      if (ends) {
        EXPECT_EQ(m.PendingInput(), 1u);
        ui::ReadInputCode();
      }
    }
  }
}

TEST_F(Controls, FocusButtonEndsOnAClickAnywhere) {
  // The click lies well outside the button's rectangle, yet it still ends the focus.
  m.Click(70, 20);
  EXPECT_EQ(ui::FocusButton({30, 10, 40, 12}), ui::key::LeftButton);
  EXPECT_EQ(m.Char(30, 10), 0xDA);  // back to the resting frame
}

TEST_F(Controls, SliderMovesByKeysAndClicks) {
  // Right, right, left takes 2 to 4 and back to 3. The cell at column 30 + v stands for value v,
  // so a maximum of 5 spans columns 30 to 35.
  int16_t value = 2;
  m.PushScan(77);
  m.PushScan(77);
  m.PushScan(75);
  m.PushKey(13, 28);
  EXPECT_EQ(ui::EditSlider(30, 8, value, 5), ui::key::Enter);
  EXPECT_EQ(value, 3);
  // Filled cells 31..33, empty 34..35, in the resting colours; the bar's start keeps its own.
  for (int c = 31; c <= 33; ++c) EXPECT_EQ(m.Attr(c, 8), 0x1B);
  for (int c = 34; c <= 35; ++c) EXPECT_EQ(m.Attr(c, 8), 0x13);
  EXPECT_EQ(m.Attr(30, 8), 0x07);

  m.Click(30, 8);  // the first cell: 0
  m.PushKey(9, 15);
  ui::EditSlider(30, 8, value, 5);
  EXPECT_EQ(value, 0);
  for (int c = 30; c <= 35; ++c) EXPECT_EQ(m.Attr(c, 8), 0x13);

  m.PushScan(75);  // not below 0
  m.Click(35, 8);  // the last cell: max
  m.PushScan(77);  // not above max
  m.Click(36, 8);  // off the bar: ends
  EXPECT_EQ(ui::EditSlider(30, 8, value, 5), ui::key::LeftButton);
  EXPECT_EQ(value, 5);
}

TEST_F(Controls, RadioGroupMovesByKeysAndClicks) {
  int16_t value = 1;
  // Row 12 in a group starting at row 10 is choice 12 - 10 + 1 = 3, as choices count from 1.
  m.Click(41, 12);  // third row of the group at rows 10..13
  m.PushKey(13, 28);
  EXPECT_EQ(ui::EditRadioGroup(40, 10, value, 4), ui::key::Enter);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(m.Char(40, 12), 0xFE);
  EXPECT_EQ(m.Char(40, 10), ' ');
  for (int r = 10; r <= 13; ++r) EXPECT_EQ(m.Attr(39, r), 0x17);

  // From 3 the first two ups reach 1, the third stays there, and the down gives 2.
  m.PushScan(72);
  m.PushScan(72);
  m.PushScan(72);  // not above the first
  m.PushScan(80);
  m.Click(42, 14);  // below the group: ends
  EXPECT_EQ(ui::EditRadioGroup(40, 10, value, 4), ui::key::LeftButton);
  EXPECT_EQ(value, 2);
}

TEST_F(Controls, DrawRadioGroupMarksOneRow) {
  // Choice 2 of 3 from row 5 falls on row 6, which gets the mark and the first colour; row 7 shows
  // the second.
  ui::DrawRadioGroup(20, 5, 0x03, 0x17, 2, 3);
  EXPECT_EQ(Cells(19, 5, 3), "   ");
  EXPECT_EQ(Cells(19, 6, 3), "\u0020■\u0020");
  EXPECT_EQ(m.Attr(21, 6), 0x03);
  EXPECT_EQ(m.Attr(21, 7), 0x17);
}
