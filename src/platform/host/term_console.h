// The Linux virtual console's own services: its font and its speaker.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::host {

struct ConsoleFont {
  std::vector<unsigned char> data;  // 32 rows per glyph, as the console keeps it
  unsigned width = 0, height = 0, count = 0;
};

bool IsLinuxConsole(int fd);
// The font in use, to put back later; false when the console does not give it.
bool GetConsoleFont(int fd, ConsoleFont& font);
bool SetConsoleFont(int fd, const ConsoleFont& font);
// 256 glyphs of `height` bytes each, 8 pixels wide; at most 16 are taken (MaxFontHeight).
ConsoleFont FontFromGlyphs(const uint8_t* glyphs, int height);
// Starts a tone of that length and returns at once; false when the console refuses.
bool ConsoleTone(int fd, int frequency, int ms);

}  // namespace platform::host
