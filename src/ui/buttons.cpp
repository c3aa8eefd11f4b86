#include "ui/buttons.h"

#include "platform/machine.h"
#include "ui/draw.h"
#include "ui/mouse.h"

namespace ui {

uint8_t ButtonDarkAttr = 0x10;
uint8_t ButtonLightAttr = 0x19;
int ButtonFlashDelay = 200;

void DrawButtonIn(int x1, int y1, int x2, int y2) {
  DrawShadedFrame(SingleFrame, x1, y1, x2, y2, ButtonDarkAttr, ButtonLightAttr);
}

void DrawButtonInFocus(int x1, int y1, int x2, int y2) {
  DrawShadedFrame(DoubleFrame, x1, y1, x2, y2, ButtonDarkAttr, ButtonLightAttr);
}

void DrawButtonOut(int x1, int y1, int x2, int y2) {
  DrawShadedFrame(SingleFrame, x1, y1, x2, y2, ButtonLightAttr, ButtonDarkAttr);
}

void DrawButtonOutFocus(int x1, int y1, int x2, int y2) {
  DrawShadedFrame(DoubleFrame, x1, y1, x2, y2, ButtonLightAttr, ButtonDarkAttr);
}

void FlashButton(int x1, int y1, int x2, int y2) {
  MouseHide();
  DrawButtonOutFocus(x1, y1, x2, y2);
  platform::Delay(ButtonFlashDelay);
  DrawButtonInFocus(x1, y1, x2, y2);
  platform::Delay(ButtonFlashDelay);
  MouseShow();
}

namespace {

bool EndsFocusButton(KeyCode code) {
  switch (code) {
    case key::Enter: case key::Tab: case key::ShiftTab: case key::Esc: case key::CtrlEnter:
    case key::Up: case key::Down: case key::Left: case key::Right:
    case key::PgUp: case key::PgDn: case key::Home: case key::End:
      return true;
    default:
      return code >= key::FirstHigh;
  }
}

}  // namespace

KeyCode FocusButton(int x1, int y1, int x2, int y2) {
  DrawButtonInFocus(x1, y1, x2, y2);
  KeyCode code;
  do {
    ClearClicks();
    code = ReadInputCode();
  } while (!EndsFocusButton(code));
  DrawButtonIn(x1, y1, x2, y2);
  return code;
}

}  // namespace ui
