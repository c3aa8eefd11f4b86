/*
 * Edits one check box in its own input loop, writing straight into the caller's flag, and supplies
 * the test for keys that end a control. An installed ClearExclusivePartners hook is asked after
 * each input while the flag is on, and can end the edit. The caller gets the ending key and
 * decides where the focus goes.
 */
#include "ui/buttons.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/mouse.h"

namespace ui {

bool EndsControl(KeyCode code) {
  switch (code) {
    case key::Tab: case key::ShiftTab: case key::Esc: case key::CtrlEnter:
    case key::PgUp: case key::PgDn: case key::Home: case key::End:
      return true;
    default:
      // A left click is left to the control, which may be the thing clicked: EditCheckBox toggles
      // on a hit and ends on a miss.
      return code >= key::FirstHigh && code != key::LeftButton;
  }
}

void DrawCheckMark(int column, int row, uint8_t attr, bool on) {
  WriteAt(on ? "\xFE" : " ", row, column, attr);
}

bool (*ClearExclusivePartners)(const bool& flag) = nullptr;

KeyCode EditCheckBox(int column, int row, bool& flag) {
  SetAttrBox(column - 1, row, column + 1, row, 0x0F);
  KeyCode code;
  for (;;) {
    ClearClicks();
    DrawCheckMark(column, row, 0x0F, flag);
    code = ReadInputCode();
    bool ends = false;
    if (code == key::Space || code == key::Enter) {
      flag = !flag;
    } else if (code == key::LeftButton) {
      if (MouseIn(column - 1, row, column + 1, row)) {
        flag = !flag;
      } else {
        ends = true;
      }
    } else {
      ends = code == key::Up || code == key::Down || code == key::Left || code == key::Right || EndsControl(code);
    }
    if (flag && ClearExclusivePartners != nullptr && ClearExclusivePartners(flag)) ends = true;
    if (ends) break;
  }
  // The resting colour follows the button scheme in force: the default light edge 0x19 maps to
  // 0x17, and any other edge colour is used as it is.
  const uint8_t restAttr = ButtonLightAttr == 0x19 ? 0x17 : ButtonLightAttr;
  SetAttrBox(column - 1, row, column + 1, row, restAttr);
  DrawCheckMark(column, row, restAttr, flag);
  return code;
}

}  // namespace ui
