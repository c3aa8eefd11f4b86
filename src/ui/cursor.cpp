#include "ui/cursor.h"

#include "platform/machine.h"

namespace ui {

namespace {
constexpr uint8_t CursorDisabled = 0x20;  // bit 5 of the cursor start register
}

void GotoCell(int column, int row) { platform::video().SetCursor(column, row); }

void CursorBlock() { platform::video().SetCursorShape(0, 7); }

void CursorUnderline() { platform::video().SetCursorShape(6, 7); }

// The colour adapter's cursor registers take scan lines 11-12 (its CRT controller sits at 3D4h).
void CursorOn() { platform::video().SetCursorShape(11, 12); }

void CursorOff() {
  uint8_t start = 0, end = 0;
  platform::video().GetCursorShape(start, end);
  platform::video().SetCursorShape(uint8_t(start | CursorDisabled), end);
}

void LoadFont(const uint8_t* fontBuffer) { platform::video().LoadFont(fontBuffer + 1, fontBuffer[0]); }

}  // namespace ui
