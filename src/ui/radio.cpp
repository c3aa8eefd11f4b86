/*
 * Draws and runs a vertical group of choices, one per row, numbered from 1. EditRadioGroup changes
 * the caller's value at once and redraws after each step, then leaves the group in its resting
 * colours and returns the code that ended it.
 */
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/mouse.h"

namespace ui {

void DrawRadioGroup(int x, int y, uint8_t markAttr, uint8_t barAttr, int value, int count) {
  ClearBox(x, y, x, y + count - 1, barAttr);
  SetAttrBox(x - 1, y, x + 1, y + count - 1, barAttr);
  SetAttrBox(x - 1, y + value - 1, x + 1, y + value - 1, markAttr);
  DrawCheckMark(x, y + value - 1, markAttr, true);
}

KeyCode EditRadioGroup(int x, int y, int16_t& value, int count) {
  KeyCode code;
  for (;;) {
    ClearClicks();
    DrawRadioGroup(x, y, 0x03, 0x17, value, count);
    code = ReadInputCode();
    if (code == key::Up) {
      if (value > 1) --value;
    } else if (code == key::Down) {
      if (value < count) ++value;
    } else if (code == key::LeftButton) {
      if (!MouseIn(x - 1, y, x + 1, y + count - 1)) break;
      // With y = 10, a click on row 12 gives 3; the MouseIn test keeps this within 1..count.
      value = int16_t(MouseY - y + 1);
    } else if (code == key::Enter || code == key::Left || code == key::Right || EndsControl(code)) {
      break;
    }
  }
  DrawRadioGroup(x, y, 0x17, 0x17, value, count);
  return code;
}

}  // namespace ui
