/*
 * Draws and runs a horizontal slider with values from 0 to max, changing the caller's value
 * directly until a code ends it.
 */
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/mouse.h"

namespace ui {

void DrawSlider(int x, int y, uint8_t filledAttr, uint8_t emptyAttr, int value, int max) {
  // With x = 10, max = 8 and value = 3, columns 11-13 are filled and 14-18 empty; column x is
  // painted only for 0.
  if (value > 0) {
    SetAttrBox(x + 1, y, x + value, y, filledAttr);
    if (value < max) SetAttrBox(x + value + 1, y, x + max, y, emptyAttr);
  } else {
    SetAttrBox(x, y, x + max, y, emptyAttr);
  }
}

KeyCode EditSlider(int x, int y, int16_t& value, int max) {
  KeyCode code;
  for (;;) {
    ClearClicks();
    DrawSlider(x, y, 0x0B, 0x03, value, max);
    code = ReadInputCode();
    if (code == key::Left) {
      if (value > 0) --value;
    } else if (code == key::Right) {
      if (value < max) ++value;
    } else if (code == key::LeftButton) {
      if (!MouseIn(x, y, x + max, y)) break;
      value = int16_t(MouseX - x);
    } else if (code == key::Enter || code == key::Up || code == key::Down || EndsControl(code)) {
      break;
    }
  }
  DrawSlider(x, y, 0x1B, 0x13, value, max);
  return code;
}

}  // namespace ui
