/*
 * Draws text, boxes and frames into text-mode video memory by 1-based cell coordinates. Box
 * operations are first clipped to the screen by OnScreen, while frames go cell by cell through
 * PutCell, which drops what lies outside. Drawing happens between MouseHide and MouseShow, so the
 * pointer's own cell is not mixed up with the new contents. Callers may already have hidden the
 * pointer, as FlashButton does, so these pairs nest.
 */
#include "ui/draw.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "ui/mouse.h"

namespace ui {

// Order as DrawShadedFrame reads it: top left, top, top right, left, right, bottom left, bottom,
// bottom right. It does not use the last two characters.
const std::string SingleFrame = "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9\xB4\xC3";
const std::string DoubleFrame = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC\xB5\xC6";
const std::string BlankFrame(10, ' ');

namespace {

constexpr int Cols = platform::ScreenCols;
constexpr int Rows = platform::ScreenRows;

size_t Offset(int col, int row) { return (size_t(row - 1) * Cols + size_t(col - 1)) * 2; }

// Writes one cell; a cell off the screen does not exist and is dropped.
void PutCell(int col, int row, uint8_t ch, uint8_t attr) {
  if (col < 1 || col > Cols || row < 1 || row > Rows) return;
  uint8_t* cell = platform::video().TextMemory() + Offset(col, row);
  cell[0] = ch;
  cell[1] = attr;
}

// The part of a rectangle that lies on the screen; false when nothing does.
bool OnScreen(int& x1, int& y1, int& x2, int& y2) {
  // The corners are changed in place, so the callers go on with the clipped rectangle.
  x1 = std::max(x1, 1);
  y1 = std::max(y1, 1);
  x2 = std::min(x2, Cols);
  y2 = std::min(y2, Rows);
  return x1 <= x2 && y1 <= y2;
}

// Runs `cell` on every on-screen cell of the rectangle with the pointer hidden.
template <typename F>
void ForBox(int x1, int y1, int x2, int y2, F cell) {
  MouseHide();
  if (OnScreen(x1, y1, x2, y2)) {
    uint8_t* memory = platform::video().TextMemory();
    for (int row = y1; row <= y2; ++row) {
      for (int col = x1; col <= x2; ++col) cell(memory + Offset(col, row));
    }
  }
  MouseShow();
}

uint8_t FrameChar(const std::string& frame, size_t index) {
  // A frame string that is too short is filled up with blanks instead of being read past its end.
  return index < frame.size() ? uint8_t(frame[index]) : uint8_t(' ');
}

}  // namespace

void WriteAt(const std::string& text, int row, int column, uint8_t attr) {
  MouseHide();
  // Consecutive cells: a text running past column 80 goes on at the start of the next row.
  const long start = (long(row - 1) * Cols + long(column - 1)) * 2;
  uint8_t* memory = platform::video().TextMemory();
  for (size_t i = 0; i < text.size(); ++i) {
    const long at = start + long(i) * 2;
    // Characters before or after the video memory are skipped one by one, not the whole text: at
    // row 1, column -1, the first two are lost and the third lands in column 1.
    if (at < 0 || at + 1 >= platform::TextMemorySize) continue;
    memory[at] = uint8_t(text[i]);
    memory[at + 1] = attr;
  }
  MouseShow();
}

void FillBox(int x1, int y1, int x2, int y2, uint8_t character, uint8_t attr) {
  ForBox(x1, y1, x2, y2, [&](uint8_t* cell) {
    cell[0] = character;
    cell[1] = attr;
  });
}

void ClearBox(int x1, int y1, int x2, int y2, uint8_t attr) { FillBox(x1, y1, x2, y2, ' ', attr); }

void SetAttrBox(int x1, int y1, int x2, int y2, uint8_t attr) {
  ForBox(x1, y1, x2, y2, [&](uint8_t* cell) { cell[1] = attr; });
}

void ShadowBox(int x1, int y1, int x2, int y2) { SetAttrBox(x1, y1, x2, y2, 0x08); }

// Packs the visible rows into the buffer without gaps. The caller provides two bytes per visible
// cell, so a box of 10 by 3 needs 60. When nothing is visible, the buffer is left untouched.
void SaveBox(int x1, int y1, int x2, int y2, uint8_t* buffer) {
  if (!OnScreen(x1, y1, x2, y2)) return;
  MouseHide();
  const size_t rowBytes = size_t(x2 - x1 + 1) * 2;
  const uint8_t* memory = platform::video().TextMemory();
  for (int row = y1; row <= y2; ++row, buffer += rowBytes) std::memcpy(buffer, memory + Offset(x1, row), rowBytes);
  MouseShow();
}

// Needs the same corners that SaveBox was given: both clip alike, so the packed rows line up
// again. Another width would shear the picture.
void RestoreBox(int x1, int y1, int x2, int y2, const uint8_t* buffer) {
  if (!OnScreen(x1, y1, x2, y2)) return;
  MouseHide();
  const size_t rowBytes = size_t(x2 - x1 + 1) * 2;
  uint8_t* memory = platform::video().TextMemory();
  for (int row = y1; row <= y2; ++row, buffer += rowBytes) std::memcpy(memory + Offset(x1, row), buffer, rowBytes);
  MouseShow();
}

void DrawFrame(int x1, int y1, int x2, int y2, uint8_t attr, const std::string& frame) {
  DrawShadedFrame(frame, x1, y1, x2, y2, attr, attr);
}

// attrA colours the left and bottom edges with both left corners, attrB the top and right edges
// with both right corners. The button functions swap the two to switch between in and out.
void DrawShadedFrame(const std::string& frame, int x1, int y1, int x2, int y2, uint8_t attrA, uint8_t attrB) {
  MouseHide();
  PutCell(x1, y1, FrameChar(frame, 0), attrA);
  // The frame is not clipped beforehand: that would pull an edge lying off the screen back onto
  // its border. PutCell drops those cells instead.
  for (int col = x1 + 1; col < x2; ++col) PutCell(col, y1, FrameChar(frame, 1), attrB);
  PutCell(x2, y1, FrameChar(frame, 2), attrB);
  for (int row = y1 + 1; row < y2; ++row) {
    PutCell(x1, row, FrameChar(frame, 3), attrA);
    PutCell(x2, row, FrameChar(frame, 4), attrB);
  }
  PutCell(x1, y2, FrameChar(frame, 5), attrA);
  for (int col = x1 + 1; col < x2; ++col) PutCell(col, y2, FrameChar(frame, 6), attrA);
  PutCell(x2, y2, FrameChar(frame, 7), attrB);
  MouseShow();
}

}  // namespace ui
