/*
 * Opens the message boxes and the warning dialog on a simulated screen and checks their layout,
 * their answers and what they leave behind. To look at an open box, a test queues no input: the
 * wait for a key then throws OutOfInput while the box is still drawn. To test closing, it queues
 * the keys or clicks first and compares screen memory from before and after the call.
 */
#include "config/message_box.h"
#include "screens/warning.h"
#include "ui/draw.h"
#include "ui/image_codec.h"
#include "ui_fixture.h"

namespace {

class MessageBoxes : public UiTest {};

// Columns of row `row` that hold the box colour.
std::pair<int, int> BoxSpan(platform::sim::SimMachine& m, int row) {
  // Columns count from 1, so 0 means none found yet, and a row without the colour gives {0, 0}.
  // Other colours between the two ends do not matter.
  int first = 0, last = 0;
  for (int c = 1; c <= 80; ++c) {
    if (m.Attr(c, row) == 0x4F) {
      if (first == 0) first = c;
      last = c;
    }
  }
  return {first, last};
}

}  // namespace

// From 24 characters on, the box ends two columns beyond half the length on either side of column
// 40: 60 gives 40 - 30 - 2 = 8 and 40 + 30 + 2 = 72. Shorter texts get 24 to 56, wider than the
// box for 24. A length of 78 would give -1 and 81, hence 1 and 80.
TEST_F(MessageBoxes, WidthFollowsTheText) {
  struct Case {
    int length, x1, x2;
  };
  // The widest texts would reach past the screen: the box stops at its edges.
  for (const Case& k : {Case{10, 24, 56}, Case{23, 24, 56}, Case{24, 26, 54}, Case{60, 8, 72}, Case{78, 1, 80}}) {
    // Each case needs a fresh screen: cells left from the 24 to 56 box would widen the span read
    // for the next one, 26 to 54.
    m.video().SetMode(3);
    const std::string text(size_t(k.length), 'm');
    EXPECT_THROW(config::MessageBox(text), platform::sim::OutOfInput);
    for (int row : {11, 12, 14}) {  // row 13 holds the bar
      EXPECT_EQ(BoxSpan(m, row), (std::pair{k.x1, k.x2})) << k.length << " row " << row;
    }
    EXPECT_EQ(m.Attr(k.x1, 10), 0x07);
    EXPECT_EQ(Cells(40 - k.length / 2, 12, k.length), text);
    EXPECT_EQ(Cells(26, 13, 29), " Click here or press any key ");
    EXPECT_EQ(m.Attr(26, 13), 0x1F);
    ForgetWindows();
  }
}

TEST_F(MessageBoxes, AnyKeyOrClickClosesTheBoxAndRestoresTheScreen) {
  FillPattern();
  const auto before = Memory();
  m.PushText("q");
  config::MessageBox("Saved.");
  EXPECT_EQ(Memory(), before);
  EXPECT_EQ(m.PendingInput(), 0u);
  EXPECT_EQ(m.Now(), 75u + 75u);  // the key waits already, so no pause; then the bar's flash

  m.Click(2, 2, true);
  config::MessageBox("Saved.");
  EXPECT_EQ(Memory(), before);
}

TEST_F(MessageBoxes, TwoLinesAreCentredOnRows10And11) {
  EXPECT_THROW(config::TwoLineMessageBox("short", std::string(40, 'L')), platform::sim::OutOfInput);
  EXPECT_EQ(Cells(38, 10, 5), "short");
  EXPECT_EQ(Cells(20, 11, 40), std::string(40, 'L'));
  EXPECT_EQ(BoxSpan(m, 10), (std::pair{18, 62}));
  EXPECT_EQ(BoxSpan(m, 14), (std::pair{18, 62}));
  EXPECT_EQ(Cells(26, 13, 29), " Click here or press any key ");
}

TEST_F(MessageBoxes, WarningShowsItsLinesAndTheFirstButtonFocused) {
  EXPECT_THROW(config::WarningDialog("Line one", "Line two", "", "Line four"), platform::sim::OutOfInput);
  EXPECT_EQ(Cells(31, 7, 19), "╡ !!! WARNING !!! ╞");
  EXPECT_EQ(Cells(15, 9, 8), "Line one");
  EXPECT_EQ(m.Attr(15, 9), 0x4E);
  EXPECT_EQ(Cells(15, 12, 9), "Line four");
  EXPECT_EQ(Cells(14, 14, 1), "╔");  // focused
  EXPECT_EQ(Cells(40, 14, 1), "┌");
  EXPECT_EQ(Cells(16, 15, 21), "Just Do It, DAMN YOU!");
  EXPECT_EQ(Cells(42, 15, 23), "Oh..... Forget It Then!");
  EXPECT_EQ(m.Attr(69, 18), 0x08);  // shadow
}

// Both buttons of the image as the dialog's button frames draw them: the dark pair on the left
// and bottom edges, the light one on the top and right edges and the label.
TEST_F(MessageBoxes, WarningImageButtonsTakeTheDialogColours) {
  std::vector<uint8_t> screen(4000, 0);
  ui::UncrunchImage(screens::Warning, screens::WarningLength, screen, 0);
  // Columns and rows count from 0 here. A row takes 160 bytes, two for each cell, and the 1 skips
  // the character to reach its colour.
  const auto attr = [&](int col, int row) { return screen[size_t(row * 160 + col * 2 + 1)]; };
  for (auto [x1, x2] : {std::pair{1, 26}, std::pair{27, 53}}) {
    for (int row = 7; row <= 9; ++row) {
      for (int col = x1; col <= x2; ++col) {
        // The bottom right corner belongs to the light edge: in the first button, cell 1,9 is dark
        // and 26,9 is light.
        const bool dark = col == x1 || (row == 9 && col < x2);
        EXPECT_EQ(attr(col, row), dark ? 0x40 : 0x4F) << "image cell " << col << "," << row;
      }
    }
  }
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(attr(54, row), 0x4F) << "right frame, row " << row;
}

TEST_F(MessageBoxes, WarningAnswers) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint8_t, uint8_t>> keys;
    std::vector<std::pair<int, int>> clicks;
    bool answer;
  };
  const Case cases[] = {
      {"Enter on the first button", {{13, 28}}, {}, true},
      {"Esc", {{27, 1}}, {}, false},
      {"Tab then Enter", {{9, 15}, {13, 28}}, {}, false},
      {"Shift-Tab twice then Enter", {{0, 15}, {0, 15}, {13, 28}}, {}, true},
      {"arrows and letters do nothing", {{0, 80}, {0, 77}, {0, 75}, {'n', 49}, {13, 28}}, {}, true},
      {"click on the second button", {}, {{50, 15}}, false},
      {"click elsewhere, then on the first", {}, {{70, 3}, {14, 16}}, true},
  };
  FillPattern();
  const auto before = Memory();
  for (const Case& k : cases) {
    for (auto [ch, scan] : k.keys) m.PushKey(ch, scan);
    for (auto [c, r] : k.clicks) m.Click(c, r);
    EXPECT_EQ(config::WarningDialog("a", "b", "c", "d"), k.answer) << k.what;
    EXPECT_EQ(m.PendingInput(), 0u) << k.what;
    EXPECT_EQ(Memory(), before) << k.what;
    // These are variables outside screen memory, so the comparison above cannot cover them. They
    // must hold these values after every dialog.
    EXPECT_EQ(ui::ButtonDarkAttr, 0x10);
    EXPECT_EQ(ui::ButtonLightAttr, 0x19);
  }
}

TEST_F(MessageBoxes, NoWarningsAnswersYesWithoutShowingAnything) {
  config::ConfigRec.NoWarnings = true;
  const auto before = Memory();
  // Esc would answer false if the dialog read it, so true and one key still pending show that it
  // never asked.
  m.PushKey(27, 1);
  EXPECT_TRUE(config::WarningDialog("a", "b", "c", "d"));
  EXPECT_EQ(Memory(), before);
  EXPECT_EQ(m.PendingInput(), 1u);
}
