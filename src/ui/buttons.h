// 3-D button frames by their rectangle, the press animation, a focused button's input loop, and
// the button colours a screen sets for its lifetime.
#pragma once

#include <cstdint>

#include "ui/input.h"

namespace ui {

// Edge attributes of button frames, set by each screen for its colour scheme.
extern uint8_t ButtonDarkAttr;
extern uint8_t ButtonLightAttr;
extern int ButtonFlashDelay;  // milliseconds

struct ButtonRect {
  int x1, y1, x2, y2;
};

void DrawButtonIn(const ButtonRect& b);
void DrawButtonInFocus(const ButtonRect& b);
void DrawButtonOut(const ButtonRect& b);
void DrawButtonOutFocus(const ButtonRect& b);
void FlashButton(const ButtonRect& b);
// Shows the button with the focus until a key leaves it; returns that key.
KeyCode FocusButton(const ButtonRect& b);
bool ButtonClicked(const ButtonRect& b);  // the pointer is on the button

// The frame for the button's state and its label centred on the middle row.
void DrawLabelledButton(const ButtonRect& b, const char* label, uint8_t labelAttr, bool focused, bool pressed);

// Sets the button edge attributes and puts the previous pair back when it goes.
class ButtonColours {
 public:
  ButtonColours(uint8_t dark, uint8_t light);
  ~ButtonColours();
  ButtonColours(const ButtonColours&) = delete;
  ButtonColours& operator=(const ButtonColours&) = delete;

 private:
  uint8_t dark_, light_;
};

}  // namespace ui
