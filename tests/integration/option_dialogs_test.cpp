/*
 * Drives the modal option dialogs with queued key presses and clicks, then checks the screen they
 * draw and the values they store. A script must be queued before its dialog is called, because the
 * dialog takes its input while it runs. A script that stops short makes the dialog throw
 * OutOfInput, which freezes its picture for inspection; a complete script lets it return, and then
 * the screen, window count and button colours must be as before. The weights and turbo speed live
 * in the global CurrentPlayer, which the fixture resets for each test.
 */
#include "shell/option_dialogs.h"

#include <numeric>
#include <string>

#include "players/player_files.h"
#include "ui_fixture.h"
#include "wad/randomizer.h"

using platform::sim::OutOfInput;

namespace {

using Weights = std::array<int16_t, wad::ObjectClassCount>;

class OptionDialogs : public UiTest {
 protected:
  OptionDialogs() {
    players::CurrentPlayer = players::PlayerRec{};
    // There are 53 weights: thirteen rounds of 0+1+2+3 make 78, and the last one is 52 % 4 = 0.
    // Each has a single digit, which the padding in the first test relies on.
    for (size_t i = 0; i < start.size(); ++i) start[i] = int16_t(i % 4);  // a total of 78
    players::CurrentPlayer.RandomWeights = start;
    ui::ButtonDarkAttr = 0x70;  // what the main screen left: it must come back
    ui::ButtonLightAttr = 0x7F;
  }
  void Enter() { m.PushKey(13, 28); }
  void Tab() { m.PushKey(9, 15); }
  // Shift-Tab has no character, so it arrives as 0 with Tab's scan code 15.
  void ShiftTab() { m.PushKey(0, 15); }
  void Esc() { m.PushKey(27, 1); }
  // Runs a dialog until the script runs out, leaving its screen to look at.
  template <typename Dialog>
  void ShowAfterScript(Dialog dialog) {
    // The exception leaves the dialog halfway, with its window still open. Forgetting the windows
    // afterwards lets a later RunToEnd in the same test find a WindowCount of 0.
    EXPECT_THROW(dialog(), OutOfInput);
    ForgetWindows();
  }
  // Runs a dialog to its end: the screen and the button colours come back.
  template <typename Dialog>
  void RunToEnd(Dialog dialog, const std::string& what) {
    // The pattern has to be in place before the snapshot, so that a cell the dialog fails to put
    // back shows up as a difference.
    FillPattern();
    const auto before = Memory();
    dialog();
    // Input left over would mean that the dialog ended earlier than the script intended.
    EXPECT_EQ(m.PendingInput(), 0u) << what;
    EXPECT_EQ(Memory(), before) << what;
    EXPECT_EQ(ui::WindowCount, 0) << what;
    EXPECT_EQ(ui::ButtonDarkAttr, 0x70) << what;
    EXPECT_EQ(ui::ButtonLightAttr, 0x7F) << what;
  }
  // The number is right-aligned in three cells and followed by a percent sign and blanks, as in "
  // 78%   ". A longer one pushes the percent sign to the right: "5300%  ".
  std::string Total() { return Cells(72, 20, 7); }

  Weights start{};
};

// Screen cells of the weight buttons and of kinds.
constexpr std::pair<int, int> SaveButton{6, 23}, ExitButton{14, 23}, DefaultButton{25, 23}, ZeroButton{36, 23};

}  // namespace

TEST_F(OptionDialogs, WeightsShowLabelsValuesAndTheTotal) {
  ShowAfterScript(shell::RandomizerSettings);
  EXPECT_EQ(Cells(31, 1, 19), "Randomizer Settings");
  EXPECT_EQ(Cells(3, 3, 6), "Humans");
  EXPECT_EQ(Cells(28, 8, 16), "Rocket Launchers");
  EXPECT_EQ(Cells(54, 19, 12), "Mega Spheres");
  EXPECT_EQ(Cells(64, 20, 7), "Total :");
  EXPECT_EQ(Cells(42, 22, 37), "Green Objects are found in DOOM 2:HOE");
  // The percent sign is part of the button's text, not a format.
  EXPECT_EQ(Cells(21, 23, 10), "Default %s");
  // Kind k: its label's colour says whether it is a DOOM 2 object; its value right-aligned.
  const int labelX[] = {3, 28, 54}, valueX[] = {22, 48, 73};
  for (int k = 1; k <= wad::ObjectClassCount; ++k) {
    // Kinds run down the columns, 18 to a column from row 3. Kind 19 gives 18 / 18 = 1 and 18 % 18
    // = 0, the top of the second column; kind 53 gives column 2 and row 3 + 16 = 19, where "Mega
    // Spheres" stands.
    const int col = (k - 1) / 18, row = 3 + (k - 1) % 18;
    const bool doom2 = wad::ObjectClasses[size_t(k - 1)].Doom2Only;
    // Both colours share background 5; the low digit makes the text light green (A) for DOOM 2
    // objects and white (F) for the others, as the note on row 22 says.
    EXPECT_EQ(m.Attr(labelX[col], row), doom2 ? 0x5A : 0x5F) << k;
    if (k == 1) continue;  // the field being edited
    EXPECT_EQ(Cells(valueX[col], row, 3), "  " + std::to_string(start[size_t(k - 1)])) << k;
    EXPECT_EQ(m.Attr(valueX[col] + 2, row), 0x07) << k;
  }
  EXPECT_EQ(Total(), " 78%   ");
  EXPECT_EQ(m.Attr(78, 20), 0x5F);
  EXPECT_EQ(m.Attr(3, 22), 0x50);  // buttons at rest in this dialog's colours
  EXPECT_EQ(m.Attr(10, 22), 0x5D);
}

TEST_F(OptionDialogs, DefaultAndZeroShowTheirTotalsAndExitDropsThem) {
  struct Case {
    std::pair<int, int> button;
    // Column of the button's top left corner, one row above the row clicked. A double frame there
    // marks the focus.
    int x1;
    const char* total;
  };
  for (const Case& k : {Case{DefaultButton, 19, "100%   "}, Case{ZeroButton, 33, "  0%   "}}) {
    m.Click(k.button.first, k.button.second);
    ShowAfterScript(shell::RandomizerSettings);
    EXPECT_EQ(Total(), k.total);
    EXPECT_EQ(Cells(k.x1, 22, 1), "╔");  // the cursor went to the button
  }
  // Defaults by Enter on the button (Shift-Tab at the first kind stays there), then Exit.
  ShiftTab();
  // From kind 1, 52 Tabs reach kind 53, and three more pass Save and Exit to stop on Default.
  for (int i = 0; i < 55; ++i) Tab();
  Enter();
  m.PushScan(77);  // Right to Zero
  Enter();
  m.PushScan(75);  // Left, Left to Exit
  m.PushScan(75);
  Enter();
  RunToEnd(shell::RandomizerSettings, "Default, Zero, Exit");
  EXPECT_EQ(players::CurrentPlayer.RandomWeights, start);

  m.Click(ZeroButton.first, ZeroButton.second);
  // Esc must drop the zeros just as Exit does, although the dialog already showed them.
  Esc();
  RunToEnd(shell::RandomizerSettings, "Zero, Esc");
  EXPECT_EQ(players::CurrentPlayer.RandomWeights, start);

  m.Click(DefaultButton.first, DefaultButton.second);
  m.PushText("x");  // a pause after the flash
  m.Click(ExitButton.first, ExitButton.second);
  RunToEnd(shell::RandomizerSettings, "Default, click on Exit");
  EXPECT_EQ(players::CurrentPlayer.RandomWeights, start);

  // A click during the button's flash would be lost, as by a hand: Save by the keys.
  m.Click(DefaultButton.first, DefaultButton.second);
  // Default holds the focus after the click, so two steps back lead over Exit to Save.
  ShiftTab();
  ShiftTab();
  Enter();
  RunToEnd(shell::RandomizerSettings, "Default, Save");
  for (size_t i = 0; i < start.size(); ++i)
    EXPECT_EQ(players::CurrentPlayer.RandomWeights[i], wad::ObjectClasses[i].Default) << i;
}

TEST_F(OptionDialogs, AWeightAbove100IsRefused) {
  m.PushText("101");
  Enter();
  ShowAfterScript(shell::RandomizerSettings);
  EXPECT_NE(m.Screen().find("Sorry, but the value you entered can not be larger than 100!"), std::string::npos);

  // The refusal must keep the first field active: the 7 typed after it belongs to kind 1, and no
  // other weight may change.
  m.PushText("101");
  Enter();
  m.PushText("7");  // closes the message and starts a new number
  Enter();
  m.Click(SaveButton.first, SaveButton.second);
  RunToEnd(shell::RandomizerSettings, "101 refused, then 7");
  Weights expected = start;
  expected[0] = 7;
  EXPECT_EQ(players::CurrentPlayer.RandomWeights, expected);
}

// The limit of 100 applies to each weight and not to their sum: 53 fields of 100 give 5300, which
// Save accepts.
TEST_F(OptionDialogs, AnyTotalIsSaved) {
  for (int k = 0; k < wad::ObjectClassCount; ++k) {
    m.PushText("100");
    Enter();  // on to the next kind, and from the last to Save
  }
  ShowAfterScript(shell::RandomizerSettings);
  EXPECT_EQ(Total(), "5300%  ");
  EXPECT_EQ(Cells(3, 22, 1), "╔");

  for (int k = 0; k < wad::ObjectClassCount; ++k) {
    m.PushText("100");
    Enter();
  }
  // Save got the focus from the last field's Enter, so one more Enter presses it.
  Enter();
  RunToEnd(shell::RandomizerSettings, "5300%");
  Weights all{};
  all.fill(100);
  EXPECT_EQ(players::CurrentPlayer.RandomWeights, all);
}

TEST_F(OptionDialogs, ClicksChooseTheKindInEachColumn) {
  const struct {
    // The kind follows from the place as 18 * column + row - 2, with columns counted from 0: row
    // 20 of the middle column is 18 + 20 - 2 = 36. The clicks fall one cell to either side of the
    // three digits, on the edges of the boxes.
    int col, row, kind;
  } clicks[] = {{21, 5, 3}, {25, 20, 18}, {47, 3, 19}, {51, 20, 36}, {72, 3, 37}, {76, 19, 53}};
  Weights expected = start;
  for (const auto& c : clicks) {
    m.Click(c.col, c.row);
    // No Enter follows, so the next click has to keep the number just typed. Using the kind as its
    // own weight shows at once if a click reached the wrong field.
    m.PushText(std::to_string(c.kind));
    expected[size_t(c.kind - 1)] = int16_t(c.kind);
  }
  // Off the value boxes: the separator, the total, the note; then Save.
  m.Click(26, 5);
  // By the same arithmetic this place would be kind 54, one past the last, so the click must not
  // select a field.
  m.Click(74, 20);
  m.Click(60, 23);
  m.Click(SaveButton.first, SaveButton.second);
  RunToEnd(shell::RandomizerSettings, "clicks");
  EXPECT_EQ(players::CurrentPlayer.RandomWeights, expected);
}

TEST_F(OptionDialogs, TurboAndTimerShareOneDialog) {
  struct Case {
    const char* what;
    void (*dialog)(int16_t&);
    const char* title;
    const char* label;
  };
  const Case cases[] = {{"turbo", shell::TurboSpeedDialog, "Get TURBO Speed", "Speed :"},
                        {"timer", shell::TimerDialog, "Get Timer Delay", "Timer :"}};
  for (const Case& k : cases) {
    int16_t value = 150;
    // Moves the focus from the field to "Ok", whose frame is checked below.
    Tab();
    ShowAfterScript([&] { k.dialog(value); });
    EXPECT_EQ(Cells(47, 1, 19), std::string("╡ ") + k.title + " ╞") << k.what;
    EXPECT_EQ(Cells(44, 7, 7), k.label) << k.what;
    EXPECT_EQ(Cells(53, 7, 4), "150 ") << k.what;
    EXPECT_EQ(m.Attr(53, 7), 0x07) << k.what;
    EXPECT_EQ(Cells(38, 9, 1), "╔") << k.what;  // "Ok" has the focus
    EXPECT_EQ(Cells(63, 9, 1), "┌") << k.what;
    EXPECT_EQ(m.Attr(38, 10), 0x10) << k.what;
    EXPECT_EQ(m.Attr(61, 10), 0x19) << k.what;
    EXPECT_EQ(m.Attr(80, 13), 0x08) << k.what;  // shadow

    // The first digit typed replaces the 150 on show, so the result is 9 and not 1509.
    m.PushText("9");
    Enter();
    RunToEnd([&] { k.dialog(value); }, k.what);
    EXPECT_EQ(value, 9) << k.what;
  }
}

TEST_F(OptionDialogs, TurboEndings) {
  struct Case {
    const char* what;
    void (OptionDialogs::*keys)();
    int16_t result;
  };
  // Puts the speed back to 150 before each script, so that an ending that cancels is told from one
  // that stores. The focus ring has three stops: the field, "Ok" and "Forget it."
  auto run = [&](const char* what, int16_t expected, auto script) {
    players::CurrentPlayer.TurboSpeed = 150;
    script();
    RunToEnd([] { shell::TurboSpeedDialog(players::CurrentPlayer.TurboSpeed); }, what);
    EXPECT_EQ(players::CurrentPlayer.TurboSpeed, expected) << what;
  };
  run("200, Tab, Tab, Enter on Forget it.", 150, [&] { m.PushText("200"); Tab(); Tab(); Enter(); });
  run("200, Tab, click on Forget it.", 150, [&] { m.PushText("200"); Tab(); m.Click(70, 10); });
  run("200, Esc", 150, [&] { m.PushText("200"); Esc(); });
  run("200, Tab, Esc on Ok", 150, [&] { m.PushText("200"); Tab(); Esc(); });
  run("200, Enter in the field", 200, [&] { m.PushText("200"); Enter(); });
  run("200, Tab, Enter on Ok", 200, [&] { m.PushText("200"); Tab(); Enter(); });
  run("200, click on Ok", 200, [&] { m.PushText("200"); m.Click(38, 9); });
  run("Shift-Tab wraps to Forget it.", 150, [&] { m.PushText("200"); ShiftTab(); Enter(); });
  // Three Tabs go once round the ring; the field then takes a new number as it did at the start.
  run("Tab wraps to the field", 201,
      [&] { Tab(); Tab(); Tab(); m.PushText("201"); Enter(); });
  run("a click on the field from a button", 7,
      [&] { Tab(); m.Click(52, 7); m.PushText("7"); Enter(); });
  // The upper limit is 255. The 2 that closes the message must also begin the new number, or the
  // result would be 55.
  run("256 refused, then 255", 255, [&] { m.PushText("256"); Enter(); m.PushText("255"); Enter(); });
}

// The two levels are neither compared nor swapped: a minimum of 200 above a maximum of 50 is
// stored as typed.
TEST_F(OptionDialogs, LightLevelsAreStoredAsEntered) {
  int16_t low = 100, high = 255;
  ShowAfterScript([&] { shell::LightLevelsDialog(low, high); });
  EXPECT_EQ(Cells(47, 1, 20), "╡ Get Light Levels ╞");
  EXPECT_EQ(Cells(43, 7, 21), "Minimum Light Level :");
  EXPECT_EQ(Cells(43, 10, 21), "Maximum Light Level :");
  EXPECT_EQ(Cells(66, 10, 3), "255");
  EXPECT_EQ(Cells(40, 13, 20), "Ok, use this setting");

  m.PushText("200");
  Tab();
  m.PushText("50");
  // Enter in the maximum field ends the dialog and stores both levels.
  Enter();
  RunToEnd([&] { shell::LightLevelsDialog(low, high); }, "200 and 50");
  EXPECT_EQ(low, 200);
  EXPECT_EQ(high, 50);

  m.PushText("10");
  m.Click(65, 10);
  m.PushText("20");
  ShiftTab();  // from the maximum round to "Forget it."
  ShiftTab();
  Enter();
  RunToEnd([&] { shell::LightLevelsDialog(low, high); }, "Forget it.");
  EXPECT_EQ(low, 200);
  EXPECT_EQ(high, 50);

  // Going straight to the maximum must leave the minimum at the 200 stored by the first run.
  m.Click(69, 10);
  m.PushText("60");
  m.Click(50, 13);
  RunToEnd([&] { shell::LightLevelsDialog(low, high); }, "click on the maximum, then Ok");
  EXPECT_EQ(low, 200);
  EXPECT_EQ(high, 60);
}
