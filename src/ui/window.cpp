/*
 * Manages overlapping text windows as a stack. OpenWindow records the colour, the cursor and the
 * cells it will cover, draws the window and makes its interior the viewport; CloseWindow undoes
 * this for the newest window. The saved cells form a second stack in SaveBuffer, with SaveUsed as
 * its top, so windows close in the reverse order of opening. WindowInit has to run first, as no
 * cells are saved without the buffer.
 */
#include "ui/window.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/machine.h"
#include "ui/buttons.h"
#include "ui/console.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/image.h"
#include "ui/input.h"
#include "ui/mouse.h"

namespace ui {

std::array<WindowRec, MaxWindows + 1> WindowStack{};
int16_t WindowCount = 0;
uint8_t* SaveBuffer = nullptr;
uint16_t SaveUsed = 0;

namespace {

// Obtained once and kept to the end of the run.
std::unique_ptr<uint8_t[]> saveArea;

[[noreturn]] void ConioError(const std::string& text) {
  // Goes back to the default viewport first, so that the message is not confined to the open
  // window.
  TextViewport = Viewport{};
  CurrentAttr = 0x07;
  ClearViewport();
  WriteLine("conio_error: " + text);
  platform::Terminate(1);
}

// The part of a rectangle on the screen; empty (x1 > x2 or y1 > y2) when none is, with every
// coordinate kept within 0..81 or 0..26 so that it fits the record's bytes.
Viewport Clip(int x1, int y1, int x2, int y2) {
  // The limits differ on purpose: columns 90-95 become 81-80, which Empty recognises.
  return Viewport{std::clamp(x1, 1, platform::ScreenCols + 1), std::clamp(y1, 1, platform::ScreenRows + 1),
                  std::clamp(x2, 0, platform::ScreenCols), std::clamp(y2, 0, platform::ScreenRows)};
}

bool Empty(const Viewport& v) { return v.x1 > v.x2 || v.y1 > v.y2; }

// A title stays on its own row: the characters off the screen's columns are dropped.
void WriteOnRow(const std::string& text, int row, int column, uint8_t attr) {
  // A 10-character text at column -2 loses its first three characters and is written in columns
  // 1-7.
  const int first = std::max(1, column), last = std::min(platform::ScreenCols, column + int(text.size()) - 1);
  if (first <= last) WriteAt(text.substr(size_t(first - column), size_t(last - first + 1)), row, first, attr);
}

size_t SavedSize(const WindowRec& w) {
  // Each cell takes two bytes. A full 80 x 25 screen needs 4000, so ten of them fit in
  // SaveBufferSize.
  return size_t(w.SaveX2 - w.SaveX1 + 1) * size_t(w.SaveY2 - w.SaveY1 + 1) * 2;
}

Viewport InteriorOf(const WindowRec& w) { return Viewport{w.X1, w.Y1, w.X2, w.Y2}; }

}  // namespace

void WindowInit() {
  WindowCount = 0;
  ButtonFlashDelay = 200;
  UpperCaseInput = false;
  // Without nothrow a failure would throw and the message below would not appear. A second call
  // keeps the area it has.
  if (!saveArea) saveArea.reset(new (std::nothrow) uint8_t[SaveBufferSize]);
  if (!saveArea) {
    WriteLine("conio_error: Could not allocate enough memory for Window Managment.");
    platform::Terminate(1);
  }
  SaveBuffer = saveArea.get();
  SaveUsed = 0;
  WriteLine("Allocated space for 10 pages.");
  FieldAttr = 0x0F;
  FieldFreshAttr = 0x3F;
  ButtonDarkAttr = 0x10;
  ButtonLightAttr = 0x19;
  RangeErrorProc = ShowRangeError;
}

void OpenWindow(int x1, int y1, int x2, int y2, const std::string& frame, uint8_t attr, bool shadow,
                const std::string& title, uint8_t titleAttr, uint8_t align, bool save) {
  if (WindowCount >= MaxWindows) ConioError("Too many windows open at one time..");
  MouseHide();
  WindowRec& w = WindowStack[size_t(++WindowCount)];
  w.PrevAttr = CurrentAttr;
  int col = 1, row = 1;
  platform::video().GetCursor(col, row);
  // Kept relative to the old viewport, so this has to come before TextViewport changes: column 15
  // in a viewport starting at 11 is stored as 5.
  w.PrevCursorX = uint8_t(col - TextViewport.x1 + 1);
  w.PrevCursorY = uint8_t(row - TextViewport.y1 + 1);
  // The parts off the screen do not exist: the interior and the saved cells are what lies on
  // it. A window wholly off the screen saves nothing, yet takes its place on the stack so that
  // its CloseWindow still matches.
  const Viewport interior = Clip(x1, y1, x2, y2);
  w.X1 = uint8_t(interior.x1);
  w.Y1 = uint8_t(interior.y1);
  w.X2 = uint8_t(interior.x2);
  w.Y2 = uint8_t(interior.y2);

  const int border = frame.empty() ? 0 : 1;
  const int shadowCols = shadow ? 2 : 0, shadowRows = shadow ? 1 : 0;
  // Worked out from the unclipped corners, so the border and shadow keep their true places. An
  // interior of columns 10-20 with frame and shadow saves columns 9-23.
  const Viewport saved = Clip(x1 - border, y1 - border, x2 + border + shadowCols, y2 + border + shadowRows);
  w.SaveX1 = uint8_t(saved.x1);
  w.SaveY1 = uint8_t(saved.y1);
  w.SaveX2 = uint8_t(saved.x2);
  w.SaveY2 = uint8_t(saved.y2);

  w.Saved = nullptr;
  if (save && SaveBuffer != nullptr && !Empty(saved)) {
    w.Saved = SaveBuffer + SaveUsed;
    SaveUsed = uint16_t(SaveUsed + SavedSize(w));
    // Has to come before the shadow and frame are drawn, or they would be saved as the background.
    SaveBox(w.SaveX1, w.SaveY1, w.SaveX2, w.SaveY2, w.Saved);
  }
  // Its rectangle overlaps the window, so it comes before the frame and the cleared interior.
  if (shadow) ShadowBox(x1 + 1, y1 + 1, w.SaveX2, w.SaveY2);
  if (!frame.empty()) {
    DrawFrame(x1 - 1, y1 - 1, x2 + 1, y2 + 1, attr, frame);
    if (!title.empty()) {
      const int length = int(title.size());
      const int decorated = length + 4;
      int at = x1 + 2;
      // For an interior of columns 11-50 and a 10-character title this gives 11 + 20 - 5 - 2 = 24,
      // so the 14 decorated characters fill columns 24-37.
      if (align == AlignCentre) at = x1 + (x2 - x1 + 1) / 2 - length / 2 - 2;
      if (align == AlignRight) at = x2 - 2 - decorated;
      // The ninth and tenth characters of a frame string enclose the title; a shorter string gives
      // blanks.
      const std::string brackets = frame.size() >= 10 ? frame.substr(8, 2) : std::string("  ");
      WriteOnRow(brackets.substr(0, 1) + " " + title + " " + brackets.substr(1, 1), y1 - 1, at, titleAttr);
    }
  }
  TextViewport = InteriorOf(w);
  CurrentAttr = attr;
  ClearViewport();
  MouseShow();
}

void CloseWindow() {
  if (WindowCount <= 0) ConioError("No more windows to close");
  MouseHide();
  const WindowRec& w = WindowStack[size_t(WindowCount)];
  if (w.Saved != nullptr) {
    RestoreBox(w.SaveX1, w.SaveY1, w.SaveX2, w.SaveY2, w.Saved);
    SaveUsed = uint16_t(SaveUsed - SavedSize(w));
  }
  --WindowCount;
  // Set before the cursor, whose saved place counts from this viewport. The reference w stays
  // valid because the popped entry is not cleared.
  TextViewport = WindowCount == 0 ? Viewport{} : InteriorOf(WindowStack[size_t(WindowCount)]);
  CurrentAttr = w.PrevAttr;
  platform::video().SetCursor(TextViewport.x1 + w.PrevCursorX - 1, TextViewport.y1 + w.PrevCursorY - 1);
  MouseShow();
}

void OpenImageWindow(int x1, int y1, int x2, int y2, const uint8_t* image, uint16_t length, bool keep) {
  OpenWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1, BlankFrame, 0x00, true, "", 0x00, AlignLeft, keep);
  // With keep false no cells were saved, so closing restores only the viewport, colour and cursor;
  // the shadow stays and the image is drawn over the rest.
  if (!keep) CloseWindow();
  DrawImage(x1, y1, image, length);
}

void OpenImageAt(const uint8_t* image, uint16_t length, int col, int row, int width, int height) {
  OpenImageWindow(col, row, col + width - 1, row + height - 1, image, length, true);
}

}  // namespace ui
