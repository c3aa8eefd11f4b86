// 3-D button frames, the press animation and a focused button's input loop.
#pragma once

#include <cstdint>

#include "ui/input.h"

namespace ui {

// Edge attributes of button frames, set by each screen for its colour scheme.
extern uint8_t ButtonDarkAttr;
extern uint8_t ButtonLightAttr;
extern int ButtonFlashDelay;  // milliseconds

void DrawButtonIn(int x1, int y1, int x2, int y2);
void DrawButtonInFocus(int x1, int y1, int x2, int y2);
void DrawButtonOut(int x1, int y1, int x2, int y2);
void DrawButtonOutFocus(int x1, int y1, int x2, int y2);
void FlashButton(int x1, int y1, int x2, int y2);
// Shows the button with the focus until a key leaves it; returns that key.
KeyCode FocusButton(int x1, int y1, int x2, int y2);

}  // namespace ui
