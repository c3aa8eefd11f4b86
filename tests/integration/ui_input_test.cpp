/*
 * Checks how queued keys and mouse events become input codes, and how the pointer, the click flags
 * and the mouse speed behave. Input is pushed into the simulated machine first; ReadInput and
 * ReadInputCode then take it in order, a waiting key before a held button. A button code comes
 * back on each read until ClearClicks drops it, so a test calls that between clicks. Hotkeys,
 * upper-casing and the F1 action are globals that the fixture's constructor sets to neutral
 * values.
 */
#include <functional>

#include "ui/cursor.h"
#include "ui_fixture.h"

namespace {

class Input : public UiTest {};

class InputNoMouse : public UiTest {
 protected:
  // With the mouse option off, the fixture neither resets the driver nor installs the handler.
  InputNoMouse() : UiTest(false) {}
};

int docRuns = 0;
void CountDocRun() { ++docRuns; }

platform::MouseEvent Press(int col, int row) {
  // There is no matching release, so the button stays down for the program.
  return {platform::mouseev::LeftDown, platform::mousebtn::Left, col, row};
}

}  // namespace

TEST_F(Input, KeysGiveTheirCodes) {
  struct Case {
    uint8_t ch, scan;
    ui::KeyCode code;
    uint8_t character;
  };
  const Case cases[] = {
      {13, 28, ui::key::Enter, 0},      {9, 15, ui::key::Tab, 0},       {0, 15, ui::key::ShiftTab, 0},
      {0, 3, ui::key::ShiftTab, 0},     {27, 1, ui::key::Esc, 0},       {8, 14, ui::key::Backspace, 0},
      {' ', 57, ui::key::Space, ' '},   {10, 28, ui::key::CtrlEnter, 0}, {'a', 30, ui::key::Other, 'a'},
      {0xE9, 0, ui::key::Other, 0xE9},  {0, 72, ui::key::Up, 0},        {0, 119, ui::key::CtrlHome, 0},
      {0, 36, 36, 0},                   {0, 68, ui::key::F10, 0},
  };
  // The whole row is queued before the first read, so the loop below also shows that one call
  // takes one key and keeps the order.
  for (const Case& k : cases) m.PushKey(k.ch, k.scan);
  for (const Case& k : cases) {
    // Starts at 0xFF, so that a key which leaves the character unset does not pass for one that
    // sets it to 0.
    uint8_t ch = 0xFF;
    EXPECT_EQ(ui::ReadInput(ch), k.code) << int(k.ch) << "/" << int(k.scan);
    EXPECT_EQ(ch, k.character) << int(k.ch) << "/" << int(k.scan);
  }
}

TEST_F(Input, HotkeysAndUpperCase) {
  // The place in the table gives the code: scan 36 is entry 0 and returns 200, scan 18 is entry 1
  // and returns 201. A scan code not in the table is returned as it is.
  ui::HotkeyTable = std::string("\x24\x12", 2);  // J, E
  m.PushScan(36);
  m.PushScan(18);
  m.PushScan(19);  // Alt-R is not a hotkey here
  EXPECT_EQ(ui::ReadInputCode(), 200);
  EXPECT_EQ(ui::ReadInputCode(), 201);
  EXPECT_EQ(ui::ReadInputCode(), 19);

  ui::HotkeyTable.clear();
  ui::UpperCaseInput = true;
  m.PushScan(36);
  m.PushText("q7");
  EXPECT_EQ(ui::ReadInputCode(), 36);
  uint8_t ch = 0;
  EXPECT_EQ(ui::ReadInput(ch), ui::key::Other);
  EXPECT_EQ(ch, 'Q');
  EXPECT_EQ(ui::ReadInput(ch), ui::key::Other);
  EXPECT_EQ(ch, '7');
}

TEST_F(Input, F1RunsTheDocumentationAndIsStillReturned) {
  docRuns = 0;
  ui::DocumentationProc = CountDocRun;
  m.PushScan(59);
  // F2 follows to show that it does not start the documentation: the count has to stay at 1.
  m.PushKey(0, 60);
  EXPECT_EQ(ui::ReadInputCode(), 59);
  EXPECT_EQ(ui::ReadInputCode(), 60);
  EXPECT_EQ(docRuns, 1);
  ui::DocumentationProc = [] {};
}

// The guide runs over a fresh video mode (the cursor on, at the top); the control that was
// waiting gets its own cursor back, hidden or where its field had it.
TEST_F(Input, F1KeepsTheCursorOfTheControlThatWaits) {
  ui::DocumentationProc = [] { platform::video().SetMode(3); };
  for (bool hidden : {true, false}) {
    ui::CursorOn();
    // The mode change in the hook turns the cursor on, so the hidden case fails unless the shape
    // is put back after it.
    if (hidden) ui::CursorOff();
    ui::GotoCell(30, 12);
    m.PushScan(59);
    EXPECT_EQ(ui::ReadInputCode(), 59);
    uint8_t start = 0, end = 0;
    m.video().GetCursorShape(start, end);
    EXPECT_EQ((start & 0x20) != 0, hidden);
    int col = 0, row = 0;
    m.video().GetCursor(col, row);
    // Packs column and row into one number, 3012, so one comparison covers both.
    EXPECT_EQ(col * 100 + row, 30 * 100 + 12) << hidden;
  }
  ui::DocumentationProc = [] {};
}

TEST_F(Input, AKeyTypedWhileTheButtonIsHeldComesFirst) {
  m.PushMouse(Press(5, 6));
  m.PushText("x");
  ui::ClearClicks();  // the press comes while the program waits here
  ASSERT_EQ(ui::LeftButton, 1);
  uint8_t ch = 0;
  EXPECT_EQ(ui::ReadInput(ch), ui::key::Other);
  EXPECT_EQ(ch, 'x');
  EXPECT_EQ(ui::ReadInput(ch), ui::key::LeftButton);
  EXPECT_EQ(ch, 0);
  // Not consumed: the held button is returned again until ClearClicks.
  EXPECT_EQ(ui::ReadInputCode(), ui::key::LeftButton);
  EXPECT_EQ(ui::MouseX, 5);
  EXPECT_EQ(ui::MouseY, 6);
  ui::ClearClicks();
  // Once the button is dropped nothing is waiting, and the reader runs out of input instead of
  // returning the old click.
  EXPECT_THROW(ui::ReadInputCode(), platform::sim::OutOfInput);
}

// ClearClicks pauses for the buttons to go up unless a key already waits; a press that comes
// meanwhile is left for the reader.
TEST_F(Input, ClearClicksPausesOnlyWhenNothingWaits) {
  struct Case {
    const char* input;
    std::function<void()> push;
    uint64_t pause;
    uint8_t left;
  } const cases[] = {
      {"nothing", [] {}, 50, 0},
      {"a key", [&] { m.PushText("k"); }, 0, 0},
      {"a press", [&] { m.PushMouse(Press(5, 6)); }, 50, 1},
  };
  for (const Case& c : cases) {
    // This old click has to be dropped in all three cases. The last case still ends at 1, because
    // its press arrives during the pause.
    ui::LeftButton = 1;  // a click already acted on
    c.push();
    // The clock runs on from case to case, so the pause is measured as a difference.
    const uint64_t start = m.Now();
    ui::ClearClicks();
    EXPECT_EQ(m.Now() - start, c.pause) << c.input;
    EXPECT_EQ(ui::LeftButton, c.left) << c.input;
    while (m.PendingInput() > 0) ui::ReadInputCode();
  }
}

TEST_F(Input, ClicksGiveTheButtonCodeOnce) {
  m.Click(10, 3, true);
  m.Click(11, 4);
  EXPECT_EQ(ui::ReadInputCode(), ui::key::RightButton);
  ui::ClearClicks();
  EXPECT_EQ(ui::ReadInputCode(), ui::key::LeftButton);
  EXPECT_EQ(ui::MouseX, 11);
  ui::ClearClicks();
  EXPECT_EQ(ui::LeftButton, 0);
  EXPECT_EQ(m.PendingInput(), 0u);
}

TEST_F(Input, WaitKeyOrClickLeavesTheKeyAndEscPressedTakesIt) {
  m.PushText("k");
  ui::WaitKeyOrClick();
  EXPECT_EQ(m.PendingInput(), 1u);
  EXPECT_FALSE(ui::EscPressed());  // takes the k
  EXPECT_EQ(m.PendingInput(), 0u);
  m.PushKey(27, 1);
  EXPECT_TRUE(ui::EscPressed());
  EXPECT_FALSE(ui::EscPressed());  // nothing waiting: at once
}

TEST_F(Input, MouseInIsInclusive) {
  // Tries the whole width in the row itself and its two neighbours: columns 5 and 15 are inside, 4
  // and 16 outside.
  for (int col = 1; col <= 80; ++col) {
    for (int row : {9, 10, 11}) {
      ui::MouseX = int16_t(col);
      ui::MouseY = int16_t(row);
      EXPECT_EQ(ui::MouseIn(5, 10, 15, 10), row == 10 && col >= 5 && col <= 15) << col << "," << row;
    }
  }
}

TEST_F(Input, PointerShowAndHideAreNotCounted) {
  // Two hides are undone by one show. The mouse driver's own show and hide calls are counted and
  // would need two.
  ui::MouseHide();
  ui::MouseHide();
  EXPECT_EQ(ui::MouseVisible, 0);
  ui::MouseShow();
  EXPECT_EQ(ui::MouseVisible, 1);
  ui::MouseMoveTo(30, 7);
  int col = 0, row = 0;
  uint16_t buttons = 0;
  m.mouse().GetState(col, row, buttons);
  EXPECT_EQ(col, 30);
  EXPECT_EQ(row, 7);
}

TEST_F(Input, GameMouseSpeedIsAppliedAndRestored) {
  int h = 0, v = 0, t = 0;
  // These are the speeds that RestoreMouseSpeed must bring back, so they differ from the
  // configured ones.
  m.mouse().SetSpeed(20, 30, 64);
  config::ConfigRec.SetMouse = true;
  config::ConfigRec.MouseHorz = 5;
  config::ConfigRec.MouseVert = 0xF0;  // a signed byte: -16
  ui::ApplyGameMouseSpeed();
  m.mouse().GetSpeed(h, v, t);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(v, -16);
  EXPECT_EQ(t, 64);
  ui::RestoreMouseSpeed();
  m.mouse().GetSpeed(h, v, t);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(v, 30);

  config::ConfigRec.SetMouse = false;
  ui::ApplyGameMouseSpeed();
  m.mouse().GetSpeed(h, v, t);
  // Applying with SetMouse off must leave the 20 alone, although MouseHorz still holds 5.
  EXPECT_EQ(h, 20);
}

TEST_F(Input, RemovedHandlerNoLongerSeesTheMouse) {
  ui::MouseRemove();
  EXPECT_EQ(ui::MousePresent, 0);
  m.PushMouse(Press(40, 20));
  m.PushText("a");
  // The press ahead of the a is passed over without setting a button, since no handler is
  // installed.
  EXPECT_EQ(ui::ReadInputCode(), ui::key::Other);
  EXPECT_EQ(ui::LeftButton, 0);
  ui::MouseInstall();
  EXPECT_EQ(ui::MouseX, 40);
  // Installing gives the position its own start value: the row is 12, not the 20 of the press that
  // was missed.
  EXPECT_EQ(ui::MouseY, 12);
}

TEST_F(InputNoMouse, WithoutADriverSpeedsAreOneAndNothingIsSet) {
  EXPECT_EQ(ui::MousePresent, 0);
  EXPECT_EQ(ui::MouseSpeedX(), 1);
  EXPECT_EQ(ui::MouseSpeedY(), 1);
  int h = 0, v = 0, t = 0;
  ui::SetMouseSpeed(9, 9);
  m.mouse().GetSpeed(h, v, t);
  // The request for 9 must not reach the driver when no mouse was found.
  EXPECT_NE(h, 9);
  ui::MouseHide();
  ui::MouseShow();
  EXPECT_EQ(ui::MouseVisible, 0);
}
