#include "shell/exit_dialog.h"

#include <vector>

#include "ui_fixture.h"

namespace {

class ExitDialogTest : public UiTest {
 protected:
  ExitDialogTest() {
    ui::ButtonDarkAttr = 0x70;  // what the main screen left: it must come back
    ui::ButtonLightAttr = 0x7F;
  }
  // Runs the dialog until the script runs out, leaving its screen to look at.
  void ShowAfter(const std::vector<std::pair<uint8_t, uint8_t>>& keys) {
    for (auto [ch, scan] : keys) m.PushKey(ch, scan);
    EXPECT_THROW(shell::ExitDialog(), platform::sim::OutOfInput);
    ForgetWindows();
  }
  // The row of the selected button's top edge (a double line), 0 when none is.
  int SelectedTop() {
    for (int row : {10, 13, 16})
      if (Cells(14, row, 1) == "╔") return row;
    return 0;
  }
};

constexpr std::pair<uint8_t, uint8_t> Enter{13, 28}, Tab{9, 15}, ShiftTab{0, 15}, Esc{27, 1}, Down{0, 80}, Up{0, 72};

}  // namespace

TEST_F(ExitDialogTest, ShowsItsTextAndTheFirstChoiceSelected) {
  ShowAfter({});
  EXPECT_EQ(Cells(35, 6, 11), "■ Bye Bye ■");
  EXPECT_EQ(Cells(15, 8, 49), "So, you just can't take it can you.  Well, before");
  EXPECT_EQ(Cells(15, 9, 45), "you can go, I need to know just 1 more thing?");
  EXPECT_EQ(Cells(18, 11, 44), "Please save the current settings, then quit!");
  EXPECT_EQ(Cells(21, 14, 39), "Boy did these settings suck.  Just quit");
  EXPECT_EQ(Cells(16, 17, 49), "PLEASE, Please, I want to go back and play again!");
  EXPECT_EQ(SelectedTop(), 10);
  EXPECT_EQ(Cells(14, 13, 1), "┌");
  EXPECT_EQ(m.Attr(69, 20), 0x08);  // shadow
  // Edges in 40h (left, bottom) and 4Eh (top, right), the focused button and one at rest.
  for (int top : {10, 13}) {
    EXPECT_EQ(m.Attr(14, top), 0x40) << top;
    EXPECT_EQ(m.Attr(14, top + 1), 0x40) << top;
    EXPECT_EQ(m.Attr(30, top + 2), 0x40) << top;
    EXPECT_EQ(m.Attr(30, top), 0x4E) << top;
    EXPECT_EQ(m.Attr(66, top + 1), 0x4E) << top;
    EXPECT_EQ(m.Attr(66, top + 2), 0x4E) << top;
  }
  EXPECT_EQ(ui::ButtonDarkAttr, 0x70);  // put back even when the dialog is left this way
  EXPECT_EQ(ui::ButtonLightAttr, 0x7F);
}

TEST_F(ExitDialogTest, SelectionMovesAndWraps) {
  struct Case {
    std::vector<std::pair<uint8_t, uint8_t>> keys;
    int top;
  };
  const Case cases[] = {
      {{Tab}, 13},
      {{Down, Down}, 16},
      {{Tab, Down, Tab}, 10},
      {{ShiftTab}, 16},
      {{Up, Up}, 13},
      {{Up, Tab}, 10},
      {{{'x', 45}, {0, 75}, {0, 77}, {0, 73}}, 10},  // nothing else moves it
  };
  for (const Case& k : cases) {
    ShowAfter(k.keys);
    EXPECT_EQ(SelectedTop(), k.top) << k.keys.size();
  }
}

TEST_F(ExitDialogTest, Choices) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint8_t, uint8_t>> keys;
    std::vector<std::pair<int, int>> clicks;
    int choice;
  };
  const Case cases[] = {
      {"Enter", {Enter}, {}, 1},
      {"Tab, Enter", {Tab, Enter}, {}, 2},
      {"Shift-Tab, Enter", {ShiftTab, Enter}, {}, 3},
      {"Esc on the first", {Esc}, {}, 3},
      {"Esc on the second", {Tab, Esc}, {}, 3},
      {"click on the first's corner", {}, {{14, 10}}, 1},
      {"click on the second's far corner", {}, {{66, 15}}, 2},
      {"click on the third's label", {}, {{40, 17}}, 3},
      {"clicks off the buttons, then the second", {}, {{13, 12}, {40, 8}, {67, 14}, {20, 13}}, 2},
  };
  FillPattern();
  const auto before = Memory();
  for (const Case& k : cases) {
    for (auto [ch, scan] : k.keys) m.PushKey(ch, scan);
    for (auto [c, r] : k.clicks) m.Click(c, r);
    EXPECT_EQ(shell::ExitDialog(), k.choice) << k.what;
    EXPECT_EQ(m.PendingInput(), 0u) << k.what;
    EXPECT_EQ(Memory(), before) << k.what;
    EXPECT_EQ(ui::WindowCount, 0) << k.what;
    EXPECT_EQ(ui::ButtonDarkAttr, 0x70) << k.what;
    EXPECT_EQ(ui::ButtonLightAttr, 0x7F) << k.what;
  }
}
