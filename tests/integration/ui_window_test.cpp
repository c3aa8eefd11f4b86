#include <algorithm>

#include "ui/draw.h"
#include "ui/image.h"
#include "ui_fixture.h"

namespace {

using ui::OpenWindow;

class Windows : public UiTest {};

}  // namespace

TEST_F(Windows, FramedShadowedWindowSavesTheWholeScreenAndRestoresIt) {
  FillPattern();
  const auto before = Memory();
  ui::CurrentAttr = 0x0E;
  ui::TextViewport = {1, 2, 80, 25};
  m.video().SetCursor(7, 9);

  OpenWindow(2, 2, 78, 23, ui::DoubleFrame, 0x1F, true, "Title", 0x1E, ui::AlignCentre, true);
  const ui::WindowRec& w = ui::WindowStack[1];
  EXPECT_EQ((std::vector<int>{w.SaveX1, w.SaveY1, w.SaveX2, w.SaveY2}), (std::vector<int>{1, 1, 80, 25}));
  EXPECT_EQ(ui::SaveUsed, 4000);
  EXPECT_EQ(m.Char(1, 1), 0xC9);
  EXPECT_EQ(m.Char(79, 24), 0xBC);
  EXPECT_EQ(m.Attr(80, 25), 0x08);  // shadow
  EXPECT_EQ(m.Attr(1, 25), before[size_t(24 * 160 + 1)]);  // left of the shadow: untouched
  EXPECT_EQ(ui::CurrentAttr, 0x1F);
  EXPECT_EQ(ui::TextViewport.x1, 2);
  EXPECT_EQ(ui::TextViewport.y2, 23);

  ui::CloseWindow();
  EXPECT_EQ(Memory(), before);
  EXPECT_EQ(ui::SaveUsed, 0);
  EXPECT_EQ(ui::WindowCount, 0);
  EXPECT_EQ(ui::CurrentAttr, 0x0E);
  // The last window closed: the viewport is the whole screen; the cursor keeps its place
  // relative to the viewport of its time.
  EXPECT_EQ(ui::TextViewport.y1, 1);
  int col = 0, row = 0;
  m.video().GetCursor(col, row);
  EXPECT_EQ(col, 7);
  EXPECT_EQ(row, 8);
}

TEST_F(Windows, PlainWindowSavesOnlyItsInterior) {
  FillPattern();
  const auto before = Memory();
  OpenWindow(10, 5, 19, 7, "", 0x70, false, "", 0, ui::AlignLeft, true);
  EXPECT_EQ(ui::SaveUsed, 10 * 3 * 2);
  const auto open = Memory();
  const auto changed = Changed(before, open);
  EXPECT_EQ(changed.size(), 30u);
  for (auto [c, r] : changed) EXPECT_TRUE(c >= 10 && c <= 19 && r >= 5 && r <= 7) << c << "," << r;

  // Cells outside the window that change while it is open stay changed after it closes.
  ui::WriteAt("zz", 4, 10, 0x0C);
  ui::CloseWindow();
  const auto after = Memory();
  EXPECT_EQ(Changed(before, after), (std::vector<std::pair<int, int>>{{10, 4}, {11, 4}}));
}

TEST_F(Windows, NestedWindowsRestoreInReverseOrderAndKeepTheViewport) {
  FillPattern();
  const auto before = Memory();
  OpenWindow(5, 5, 40, 15, ui::SingleFrame, 0x1F, true, "", 0, ui::AlignLeft, true);
  const auto first = Memory();
  OpenWindow(20, 8, 60, 20, ui::DoubleFrame, 0x4F, true, "", 0, ui::AlignLeft, true);
  ui::CloseWindow();
  EXPECT_EQ(Memory(), first);
  EXPECT_EQ(ui::TextViewport.x1, 5);
  EXPECT_EQ(ui::TextViewport.y2, 15);
  EXPECT_EQ(ui::CurrentAttr, 0x1F);
  ui::CloseWindow();
  EXPECT_EQ(Memory(), before);
}

// Off the screen nothing exists: a window partly off it saves, draws and restores what lies
// on the screen; one wholly off it saves and draws nothing, and the stack stays matched.
TEST_F(Windows, WindowsOffTheScreenClipWhatTheySave) {
  struct Case {
    int x1, y1, x2, y2;
    uint16_t saved;  // bytes of the on-screen part of frame, interior and shadow
  };
  const Case cases[] = {
      {70, 20, 90, 30, 12 * 7 * 2},  // past the right and bottom edges
      {-5, -3, 10, 4, 13 * 6 * 2},   // before the left and top edges
      {100, 30, 120, 40, 0},         // wholly off
      {-20, 5, -8, 9, 0},
  };
  for (const Case& k : cases) {
    FillPattern();
    const auto before = Memory();
    OpenWindow(k.x1, k.y1, k.x2, k.y2, ui::DoubleFrame, 0x1F, true, "Title", 0x1E, ui::AlignCentre, true);
    EXPECT_EQ(ui::SaveUsed, k.saved) << k.x1 << "," << k.y1;
    ui::WriteLine("text that may or may not show");
    if (k.saved == 0) {
      EXPECT_EQ(Memory(), before) << k.x1 << "," << k.y1;
    }
    OpenWindow(30, 10, 40, 12, ui::SingleFrame, 0x4F, true, "", 0, ui::AlignLeft, true);
    ui::WriteLine("on top");
    ui::CloseWindow();
    ui::CloseWindow();
    EXPECT_EQ(Memory(), before) << k.x1 << "," << k.y1;
    EXPECT_EQ(ui::SaveUsed, 0);
    EXPECT_EQ(ui::WindowCount, 0);
  }
}

TEST_F(Windows, TitlesSitOnTheTopEdge) {
  struct Case {
    uint8_t align;
    int column;  // of the left bracket
  };
  // Interior 10..29: left at x1 + 2, centred on the interior, right ending 3 left of x2.
  for (const Case& k : {Case{ui::AlignLeft, 12}, Case{ui::AlignCentre, 10 + 10 - 2 - 2}, Case{ui::AlignRight, 29 - 2 - 9}}) {
    OpenWindow(10, 5, 29, 8, ui::SingleFrame, 0x1F, false, "Hello", 0x1E, k.align, true);
    EXPECT_EQ(Cells(k.column, 4, 9), "┤ Hello ├") << int(k.align);
    EXPECT_EQ(m.Attr(k.column, 4), 0x1E);
    EXPECT_EQ(m.Attr(k.column + 8, 4), 0x1E);
    EXPECT_EQ(m.Attr(k.column + 9, 4), 0x1F);
    ui::CloseWindow();
  }
  // No frame, no title.
  const auto before = Memory();
  OpenWindow(10, 5, 29, 8, "", 0x1F, false, "Hello", 0x1E, ui::AlignLeft, true);
  EXPECT_EQ(Changed(before, Memory()).size(), 20u * 4u);
  ui::CloseWindow();
}

TEST_F(Windows, TenWindowsFitAndTheEleventhEndsTheProgram) {
  const int code = platform::sim::RunProgram([] {
    for (int i = 0; i < 10; ++i) OpenWindow(2, 2, 78, 23, ui::SingleFrame, 0x1F, true, "", 0, ui::AlignLeft, true);
    EXPECT_EQ(ui::SaveUsed, 40000);
    OpenWindow(2, 2, 10, 10, "", 0x1F, false, "", 0, ui::AlignLeft, false);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(m.Row(1).substr(0, 48), "conio_error: Too many windows open at one time..");
  EXPECT_EQ(m.Attr(1, 1), 0x07);
  EXPECT_EQ(m.Row(2), std::string(80, ' '));
  EXPECT_EQ(m.Row(25), std::string(80, ' '));
}

TEST_F(Windows, ClosingWithNoWindowOpenEndsTheProgram) {
  const int code = platform::sim::RunProgram([] { ui::CloseWindow(); });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(m.Row(1).substr(0, 37), "conio_error: No more windows to close");
  EXPECT_EQ(m.Row(1).substr(37), std::string(80 - 37, ' '));
}

TEST_F(Windows, ImageWindowWithoutKeepLeavesTheImageAndNoWindow) {
  FillPattern();
  const std::vector<uint8_t> image{0x0F, 0x14, 0x1A, 0x04, '*', 0x18, 0x1A, 0x04, '*', 0x18, 0x1A, 0x04, '*'};
  ui::OpenImageWindow(3, 4, 7, 6, image.data(), uint16_t(image.size()), false);
  EXPECT_EQ(ui::WindowCount, 0);
  EXPECT_EQ(ui::SaveUsed, 0);
  EXPECT_EQ(m.Char(3, 4), '*');
  EXPECT_EQ(m.Attr(7, 6), 0x4F);
  // The shadow shows two columns right of the image and one row below it.
  for (auto [c, r] : {std::pair{8, 5}, {4, 7}}) EXPECT_NE(m.Attr(c, r), 0x08) << c << "," << r;
  for (auto [c, r] : {std::pair{8, 6}, {9, 6}, {5, 7}, {9, 7}}) EXPECT_EQ(m.Attr(c, r), 0x08) << c << "," << r;
  EXPECT_EQ(ui::TextViewport.x1, 1);
}

TEST_F(Windows, ImageWindowWithKeepIsClosedLater) {
  FillPattern();
  const auto before = Memory();
  const std::vector<uint8_t> image{0x0F, 0x14, 0x1A, 0x04, '*', 0x18, 0x1A, 0x04, '*', 0x18, 0x1A, 0x04, '*'};
  ui::OpenImageWindow(3, 4, 7, 6, image.data(), uint16_t(image.size()), true);
  EXPECT_EQ(ui::WindowCount, 1);
  EXPECT_EQ(ui::CurrentAttr, 0x00);
  EXPECT_EQ(ui::TextViewport.x1, 4);
  EXPECT_EQ(ui::TextViewport.y1, 5);
  EXPECT_EQ(m.Char(5, 5), '*');
  ui::CloseWindow();
  EXPECT_EQ(Memory(), before);
}

TEST_F(Windows, DrawImagePlacesTheNineByteImage) {
  const std::vector<uint8_t> image{0x0E, 0x11, 0x41, 0x18, 0x19, 0x02, 0x1A, 0x03, 0xC4};
  const auto before = Memory();
  ui::DrawImage(5, 3, image.data(), uint16_t(image.size()));
  EXPECT_EQ(Cells(5, 3, 1), "A");
  EXPECT_EQ(Cells(5, 4, 7), "   ────");
  EXPECT_EQ(Changed(before, Memory()).size(), 8u);
  for (int c = 5; c <= 11; ++c) EXPECT_EQ(m.Attr(c, 4), 0x1E);
  EXPECT_EQ(m.Attr(5, 3), 0x1E);
}

TEST_F(Windows, DrawingChangesOnlyItsCells) {
  FillPattern();
  auto before = Memory();
  ui::FillBox(3, 3, 5, 4, 'x', 0x12);
  EXPECT_EQ(Changed(before, Memory()).size(), 6u);
  before = Memory();
  ui::SetAttrBox(3, 3, 5, 4, 0x12);  // already so
  EXPECT_TRUE(Changed(before, Memory()).empty());
  ui::WriteAt("", 1, 1, 0x4F);
  EXPECT_TRUE(Changed(before, Memory()).empty());
  EXPECT_EQ(ui::MouseVisible, 1);
  ui::DrawShadedFrame(ui::SingleFrame, 10, 10, 14, 12, 0x10, 0x19);
  EXPECT_EQ(Changed(before, Memory()).size(), 12u);  // the frame's cells, not its inside
  EXPECT_EQ(m.Attr(10, 10), 0x10);  // top-left: attrA
  EXPECT_EQ(m.Attr(11, 10), 0x19);  // top edge: attrB
  EXPECT_EQ(m.Attr(14, 11), 0x19);  // right edge
  EXPECT_EQ(m.Attr(12, 12), 0x10);  // bottom edge
  EXPECT_EQ(m.Attr(14, 12), 0x19);  // bottom-right
}

TEST_F(Windows, FlashButtonShowsThePressAndRestsFocused) {
  ui::FlashButton({10, 10, 20, 12});
  EXPECT_EQ(m.Char(10, 10), 0xC9);
  EXPECT_EQ(m.Attr(10, 10), ui::ButtonDarkAttr);
  EXPECT_EQ(m.Attr(20, 10), ui::ButtonLightAttr);
  EXPECT_EQ(m.Now(), uint64_t(2 * ui::ButtonFlashDelay));
}
