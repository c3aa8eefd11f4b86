// Facts of the VGA that both machines need.
#pragma once

#include <cstdint>

namespace platform {

// The DAC entries 0..63 after a mode set: the EGA's 64 colours (bits b g r b' g' r').
inline void StandardDac(int index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  auto level = [index](int hi, int lo) { return uint8_t(((index >> hi) & 1) * 42 + ((index >> lo) & 1) * 21); };
  if (index < 0 || index > 63) {
    red = green = blue = 0;
    return;
  }
  red = level(2, 5);
  green = level(1, 4);
  blue = level(0, 3);
}

// The DAC entry that text colour i (0..15) shows through the attribute controller.
inline int TextColourDac(int colour) {
  static constexpr int kMap[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  return kMap[colour & 15];
}

}  // namespace platform
