// The mouse layer: pointer position in cells and button flags kept up to date by an event
// handler that the mouse driver calls, pointer show and hide for the drawing routines, the
// hotspot test, and the mouse speed around a game run.
#pragma once

#include <cstdint>

namespace ui {

extern int16_t MouseX;  // column 1..80
extern int16_t MouseY;  // row 1..25
// 1 while the button is down since its last press, else 0.
extern uint8_t LeftButton;
extern uint8_t RightButton;
extern uint8_t MiddleButton;
extern uint8_t MouseVisible;
extern uint8_t MousePresent;

// Start-up of the mouse layer: no handler yet, and the log colour for the start-up lines.
void MouseInit();

bool MouseReset();
void MouseInstall();
void MouseRemove();
void MouseShow();
void MouseHide();
void MouseMoveTo(int column, int row);
bool MouseIn(int x1, int y1, int x2, int y2);
uint8_t MouseSpeedX();
uint8_t MouseSpeedY();
void SetMouseSpeed(uint8_t horizontal, uint8_t vertical);
// The mouse speed a game gets, when one is set; the layer that keeps the setting installs it
// (no hook: the speed stays as it is).
struct GameMouse {
  bool set = false;
  uint8_t horizontal = 0, vertical = 0;
};
extern GameMouse (*GameMouseSpeed)();
void ApplyGameMouseSpeed();
void RestoreMouseSpeed();

}  // namespace ui
