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

// The buffer holds 16 scan lines per character: a font that claims more is refused here, so
// nothing below ever reads past its 4097 bytes.
void LoadFont(const uint8_t* fontBuffer) {
  const int height = fontBuffer[0];
  if (height >= 1 && height <= platform::MaxFontHeight) platform::video().LoadFont(fontBuffer + 1, height);
}

}  // namespace ui
