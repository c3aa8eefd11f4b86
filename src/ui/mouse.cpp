/*
 * Keeps the pointer's cell and the button flags in globals that EventHandler writes on driver
 * events and other code reads directly. MouseInstall starts the event flow and keeps the handler
 * it replaces, which MouseRemove puts back. While MousePresent is 0, showing, hiding, moving and
 * speed changes do not reach the driver. ApplyGameMouseSpeed and RestoreMouseSpeed form a pair
 * around a game run and share the saved speeds.
 */
#include "ui/mouse.h"

#include "platform/machine.h"
#include "ui/console.h"

namespace ui {

int16_t MouseX = 1;
int16_t MouseY = 1;
uint8_t LeftButton = 0;
uint8_t RightButton = 0;
uint8_t MiddleButton = 0;
uint8_t MouseVisible = 0;
uint8_t MousePresent = 0;

namespace {

constexpr uint16_t AllEvents = 0x7F;
// The middle button's bits of the driver's event mask.
constexpr uint16_t MiddleDown = 0x20;
constexpr uint16_t MiddleUp = 0x40;

platform::MouseHandler previousHandler;
uint16_t previousMask = 0;
uint8_t savedSpeedX = 1;
uint8_t savedSpeedY = 1;

// An event with neither bit leaves the flag alone, so a held button stays 1 while the pointer
// moves; with both bits in one event the press wins.
void Track(uint8_t& flag, uint16_t events, uint16_t down, uint16_t up) {
  if (events & down) {
    flag = 1;
  } else if (events & up) {
    flag = 0;
  }
}

void EventHandler(const platform::MouseEvent& ev) {
  MouseX = int16_t(ev.col);
  MouseY = int16_t(ev.row);
  Track(LeftButton, ev.events, platform::mouseev::LeftDown, platform::mouseev::LeftUp);
  Track(RightButton, ev.events, platform::mouseev::RightDown, platform::mouseev::RightUp);
  Track(MiddleButton, ev.events, MiddleDown, MiddleUp);
}

}  // namespace

void MouseInit() {
  MousePresent = 0;
  const int mode = platform::video().Mode();
  CurrentAttr = (mode == 1 || mode == 3) ? 0x0E : 0x0F;
}

bool MouseReset() { return platform::mouse().Reset() != 0; }

void MouseInstall() {
  auto& mouse = platform::mouse();
  MouseVisible = 1;
  mouse.Reset();
  mouse.Show();
  previousHandler = mouse.SwapHandler(AllEvents, EventHandler, previousMask);
  // Has to be set before MouseMoveTo, which otherwise changes only the globals.
  MousePresent = 1;
  MouseMoveTo(40, 12);
  LeftButton = RightButton = MiddleButton = 0;
}

void MouseRemove() {
  auto& mouse = platform::mouse();
  mouse.Reset();
  uint16_t ignored = 0;
  mouse.SwapHandler(previousMask, previousHandler, ignored);
  previousHandler = nullptr;
  MousePresent = 0;
  MouseVisible = 0;
}

void MouseShow() {
  // Only a change of state reaches the driver, so repeated hides are undone by one show.
  if (MousePresent && !MouseVisible) {
    platform::mouse().Show();
    MouseVisible = 1;
  }
}

void MouseHide() {
  if (MousePresent && MouseVisible) {
    platform::mouse().Hide();
    MouseVisible = 0;
  }
}

void MouseMoveTo(int column, int row) {
  MouseX = int16_t(column);
  MouseY = int16_t(row);
  if (MousePresent) platform::mouse().MoveTo(column, row);
}

bool MouseIn(int x1, int y1, int x2, int y2) {
  return x1 <= MouseX && MouseX <= x2 && y1 <= MouseY && MouseY <= y2;
}

namespace {

void DriverSpeed(int& horizontal, int& vertical, int& threshold) {
  // These values stand when no mouse is present, so both speeds then read as 1.
  horizontal = vertical = 1;
  threshold = 0;
  if (MousePresent) platform::mouse().GetSpeed(horizontal, vertical, threshold);
}

}  // namespace

uint8_t MouseSpeedX() {
  int h, v, t;
  DriverSpeed(h, v, t);
  return uint8_t(h);
}

uint8_t MouseSpeedY() {
  int h, v, t;
  DriverSpeed(h, v, t);
  return uint8_t(v);
}

void SetMouseSpeed(uint8_t horizontal, uint8_t vertical) {
  if (!MousePresent) return;
  int h, v, threshold;
  // Read first because SetSpeed takes the threshold too, which is to stay as it is.
  DriverSpeed(h, v, threshold);
  platform::mouse().SetSpeed(int8_t(horizontal), int8_t(vertical), threshold);
}

GameMouse (*GameMouseSpeed)() = nullptr;

namespace {

GameMouse GameSpeed() { return GameMouseSpeed != nullptr ? GameMouseSpeed() : GameMouse{}; }

}  // namespace

void ApplyGameMouseSpeed() {
  const GameMouse game = GameSpeed();
  if (!game.set) return;
  savedSpeedX = MouseSpeedX();
  savedSpeedY = MouseSpeedY();
  SetMouseSpeed(game.horizontal, game.vertical);
}

void RestoreMouseSpeed() {
  // The hook is asked again, so its setting has to be the same as at ApplyGameMouseSpeed.
  if (GameSpeed().set) SetMouseSpeed(savedSpeedX, savedSpeedY);
}

}  // namespace ui
