// The colour text display: 80 x 25 cells of video memory, cursor, mode, DAC palette, font.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int ScreenCols = 80;
inline constexpr int ScreenRows = 25;
inline constexpr int TextMemorySize = ScreenCols * ScreenRows * 2;  // character, attribute pairs
inline constexpr int MaxFontHeight = 16;  // scan lines per character that the 4097-byte font buffer holds

class Video {
 public:
  virtual ~Video() = default;

  // Text video memory at B800:0000, row by row from the top left.
  virtual uint8_t* TextMemory() = 0;

  // BIOS video mode; mode 3 clears the screen to blanks on 07h and restores font and palette.
  virtual void SetMode(int mode) = 0;
  virtual int Mode() = 0;

  // Hardware cursor, 1-based cell; shape as the CRT controller's start and end scan lines
  // (bit 5 of start hides the cursor).
  virtual void SetCursor(int col, int row) = 0;
  virtual void GetCursor(int& col, int& row) = 0;
  virtual void SetCursorShape(uint8_t start, uint8_t end) = 0;
  virtual void GetCursorShape(uint8_t& start, uint8_t& end) = 0;

  // VGA DAC: 256 entries of red, green, blue, 0..63 each.
  virtual void SetDac(int index, uint8_t red, uint8_t green, uint8_t blue) = 0;
  virtual void GetDac(int index, uint8_t& red, uint8_t& green, uint8_t& blue) = 0;

  // A user font: 256 glyphs of `height` bytes each, loaded into the character generator.
  // The font buffer holds 16 scan lines per character at most: any other height is refused
  // (nothing is read, the font in use stays).
  virtual void LoadFont(const uint8_t* glyphs, int height) = 0;

  // Show video memory on the display now (the backend also presents when the program waits).
  virtual void Present() = 0;
};

}  // namespace platform
