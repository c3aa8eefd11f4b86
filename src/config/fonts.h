// Screen fonts (*.DFF) and the video mode after another program ran.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace config {

inline constexpr size_t FontFileSize = 4097;  // scan lines, then 256 glyphs of 16 lines
// The VGA 8 x 16 font of code page 437, in the same layout.
extern const std::array<uint8_t, FontFileSize> StandardFont;

// The font file into the start-up's FontBuffer. A file that is missing, shorter than 4097
// bytes or whose scan-line count is 0 or above 16 is reported, leaves FontBuffer as it was
// and empties FontFile. An empty name does nothing.
void ReadFontFile(const std::string& name);
// Switches the character generator to FontBuffer when FontFile is not empty.
void UseFont();
// Switches the character generator back to the standard font.
void UseStandardFont();
// Sets the current video mode again, as the BIOS reports it.
void ResetVideoMode();

}  // namespace config
