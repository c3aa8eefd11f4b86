/*
 * Draws framed buttons and runs the input loop of the one that has the focus. The look comes from
 * two shared edge attributes: swapping them turns a button from "in" to "out", and the double
 * frame marks the focus. ButtonColours replaces that pair for a scope, so it must be alive while
 * buttons are drawn. FocusButton only reports the key that ended it; acting on the key, testing
 * the click with ButtonClicked and calling FlashButton are left to the caller.
 */
#include "ui/buttons.h"

#include <cstring>

#include "platform/machine.h"
#include "ui/draw.h"
#include "ui/mouse.h"

namespace ui {

uint8_t ButtonDarkAttr = 0x10;
uint8_t ButtonLightAttr = 0x19;
int ButtonFlashDelay = 200;

void DrawButtonIn(const ButtonRect& b) {
  DrawShadedFrame(SingleFrame, b.x1, b.y1, b.x2, b.y2, ButtonDarkAttr, ButtonLightAttr);
}

void DrawButtonInFocus(const ButtonRect& b) {
  DrawShadedFrame(DoubleFrame, b.x1, b.y1, b.x2, b.y2, ButtonDarkAttr, ButtonLightAttr);
}

void DrawButtonOut(const ButtonRect& b) {
  DrawShadedFrame(SingleFrame, b.x1, b.y1, b.x2, b.y2, ButtonLightAttr, ButtonDarkAttr);
}

void DrawButtonOutFocus(const ButtonRect& b) {
  DrawShadedFrame(DoubleFrame, b.x1, b.y1, b.x2, b.y2, ButtonLightAttr, ButtonDarkAttr);
}

// Blocks for two delays, 400 ms at the default setting, and leaves the button drawn with the focus
// frame.
void FlashButton(const ButtonRect& b) {
  MouseHide();
  DrawButtonOutFocus(b);
  platform::Delay(ButtonFlashDelay);
  DrawButtonInFocus(b);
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
      // Unlike EndsControl, this makes no exception for LeftButton.
      return code >= key::FirstHigh;
  }
}

}  // namespace

KeyCode FocusButton(const ButtonRect& b) {
  DrawButtonInFocus(b);
  KeyCode code;
  do {
    ClearClicks();
    code = ReadInputCode();
  } while (!EndsFocusButton(code));
  DrawButtonIn(b);
  return code;
}

// Tests only where the pointer is; the caller must already know that a click happened.
bool ButtonClicked(const ButtonRect& b) { return MouseIn(b.x1, b.y1, b.x2, b.y2); }

void DrawLabelledButton(const ButtonRect& b, const char* label, uint8_t labelAttr, bool focused, bool pressed) {
  if (pressed) {
    focused ? DrawButtonOutFocus(b) : DrawButtonOut(b);
  } else {
    focused ? DrawButtonInFocus(b) : DrawButtonIn(b);
  }
  const int inner = b.x2 - b.x1 - 1;
  const int len = int(std::strlen(label));
  // An odd spare cell goes to the right of the label. For columns 3 to 10 the inner width is 6, so
  // a four-letter label starts at column 5.
  WriteAt(label, (b.y1 + b.y2) / 2, b.x1 + 1 + (inner - len) / 2, labelAttr);
}

// The initialisers save the current pair before the body overwrites it. Nested objects must end in
// reverse order, as scopes do, for the outer pair to return.
ButtonColours::ButtonColours(uint8_t dark, uint8_t light) : dark_(ButtonDarkAttr), light_(ButtonLightAttr) {
  ButtonDarkAttr = dark;
  ButtonLightAttr = light;
}

ButtonColours::~ButtonColours() {
  ButtonDarkAttr = dark_;
  ButtonLightAttr = light_;
}

}  // namespace ui
