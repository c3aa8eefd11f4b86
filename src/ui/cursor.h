// The hardware cursor and the character generator.
#pragma once

#include <cstdint>

namespace ui {

void GotoCell(int column, int row);  // absolute screen cell
void CursorBlock();
void CursorUnderline();
void CursorOn();
void CursorOff();
// A font buffer: the character height in scan lines, then 256 glyphs of that many bytes.
void LoadFont(const uint8_t* fontBuffer);

}  // namespace ui
