// The window stack: up to ten overlapping windows whose closing restores exactly what was
// under them, their saved cells stacked in one save area obtained at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ui {

struct WindowRec {
  uint8_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;              // interior; the viewport while open
  uint8_t SaveX1 = 0, SaveY1 = 0, SaveX2 = 0, SaveY2 = 0;  // the cells saved
  uint8_t PrevAttr = 0;
  uint8_t PrevCursorX = 0, PrevCursorY = 0;  // relative to the viewport of that time
  uint8_t* Saved = nullptr;                  // inside SaveBuffer; null when nothing was saved
};

inline constexpr int MaxWindows = 10;
inline constexpr size_t SaveBufferSize = 40960;

extern std::array<WindowRec, MaxWindows + 1> WindowStack;  // entries 1..10
extern int16_t WindowCount;
extern uint8_t* SaveBuffer;
extern uint16_t SaveUsed;

enum TitleAlign : uint8_t { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };

// The window manager's part of the video start-up, after "_VideoInit: " is on the console:
// empty stack, the save area (reported on the console), field and button colours and the
// range error handler.
void WindowInit();

// Interior (x1, y1)-(x2, y2); an empty frame draws none.
void OpenWindow(int x1, int y1, int x2, int y2, const std::string& frame, uint8_t attr, bool shadow,
                const std::string& title, uint8_t titleAttr, uint8_t align, bool save);
void CloseWindow();
// An image over the outer rectangle in a shadowed window; with keep the window stays open.
void OpenImageWindow(int x1, int y1, int x2, int y2, const uint8_t* image, uint16_t length, bool keep);
// A screen image that stays open with its first cell at (col, row), width x height cells.
void OpenImageAt(const uint8_t* image, uint16_t length, int col, int row, int width, int height);

}  // namespace ui
