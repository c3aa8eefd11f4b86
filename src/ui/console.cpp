/*
 * Writes console text directly into video memory. WriteText takes the hardware cursor, moves it
 * into TextViewport if it lies outside, passes each character through PutChar and stores the
 * cursor again. Line ends and full rows go through NewLine, which scrolls only the viewport's
 * cells once the bottom row is reached. CurrentAttr and TextViewport are shared state that callers
 * may change between writes.
 */
#include "ui/console.h"

#include "platform/machine.h"
#include "ui/window.h"

namespace ui {

uint8_t CurrentAttr = 0x07;
Viewport TextViewport;

// Two bytes per cell, character then attribute: with 80 columns, cell (1, 2) starts at byte 160.
// The position is not checked, so callers must stay on the screen.
uint8_t* CellAt(int col, int row) {
  return platform::video().TextMemory() + ((row - 1) * platform::ScreenCols + (col - 1)) * 2;
}

namespace {

void BlankRow(int row, int x1, int x2) {
  for (int c = x1; c <= x2; ++c) {
    uint8_t* cell = CellAt(c, row);
    cell[0] = ' ';
    cell[1] = CurrentAttr;
  }
}

void ScrollUp() {
  const Viewport& v = TextViewport;
  // Goes from the top down, so each row is copied up before it is overwritten itself.
  for (int r = v.y1; r < v.y2; ++r)
    for (int c = v.x1; c <= v.x2; ++c) {
      CellAt(c, r)[0] = CellAt(c, r + 1)[0];
      CellAt(c, r)[1] = CellAt(c, r + 1)[1];
    }
  BlankRow(v.y2, v.x1, v.x2);
}

void NewLine(int& row) {
  if (row < TextViewport.y2) ++row;
  else ScrollUp();
}

void PutChar(uint8_t ch, int& col, int& row) {
  const Viewport& v = TextViewport;
  switch (ch) {
    case '\r': col = v.x1; return;
    case '\n': NewLine(row); return;
    case 7: platform::Current().speaker().Tone(800, 100); return;
    case 8: if (col > v.x1) --col; return;
    default: break;
  }
  // A cell off the screen is not written, but the column still advances below.
  if (col >= 1 && col <= platform::ScreenCols && row >= 1 && row <= platform::ScreenRows) {
    uint8_t* cell = CellAt(col, row);
    cell[0] = ch;
    cell[1] = CurrentAttr;
  }
  // Wraps as soon as the last column is filled, so a text exactly as wide as the viewport followed
  // by a line end leaves an empty row.
  if (++col > v.x2) {
    col = v.x1;
    NewLine(row);
  }
}

}  // namespace

void WriteText(const std::string& text) {
  auto& video = platform::video();
  int col, row;
  video.GetCursor(col, row);
  const Viewport& v = TextViewport;
  if (v.x1 > v.x2 || v.y1 > v.y2) return;  // a window wholly off the screen shows nothing
  if (col < v.x1 || col > v.x2) col = v.x1;
  if (row < v.y1) row = v.y1;
  if (row > v.y2) row = v.y2;
  for (unsigned char ch : text) PutChar(ch, col, row);
  video.SetCursor(col, row);
}

void WriteLine(const std::string& text) { WriteText(text + "\r\n"); }

void ClearViewport() {
  for (int r = TextViewport.y1; r <= TextViewport.y2; ++r) BlankRow(r, TextViewport.x1, TextViewport.x2);
  platform::video().SetCursor(TextViewport.x1, TextViewport.y1);
}

}  // namespace ui

namespace ui {

void VideoInit() {
  auto& video = platform::video();
  video.SetMode(3);
  // Leaves row 1 out of the viewport, so scrolling and clearing never touch the title. It must be
  // set before the WriteText below.
  TextViewport = {1, 2, 80, 25};
  static const std::string kTitle = "QX (version 1.00)";
  for (int c = 1; c <= 80; ++c) CellAt(c, 1)[1] = 0x4F;
  for (size_t i = 0; i < kTitle.size(); ++i) CellAt(32 + int(i), 1)[0] = uint8_t(kTitle[i]);
  video.SetCursor(1, 2);
  CurrentAttr = 0x07;
  WriteText("_VideoInit: ");
  WindowInit();
}

}  // namespace ui
