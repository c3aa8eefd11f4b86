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

}  // namespace platform
