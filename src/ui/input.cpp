#include "ui/input.h"

#include "platform/machine.h"
#include "ui/mouse.h"

namespace ui {

std::string HotkeyTable;
bool UpperCaseInput = false;

namespace {

void NoDocumentation() {}

// A wait returns on any key or mouse event; the slice only bounds how long one wait lasts.
constexpr int WaitSliceMs = 1000;

// Waits for a key or a button; true when a key is waiting (it takes precedence). Looking at
// the keyboard lets the mouse driver report, so the buttons are taken as they were before
// the look as well as after it: a press is not lost to a release that comes during the look.
bool WaitForInput(uint8_t& left, uint8_t& right) {
  auto& keyboard = platform::keyboard();
  for (;;) {
    left = LeftButton;
    right = RightButton;
    if (keyboard.KeyPressed()) return true;
    left |= LeftButton;
    right |= RightButton;
    if (left == 1 || right == 1) return false;
    keyboard.WaitInput(WaitSliceMs);
  }
}

KeyCode ExtendedKeyCode(uint8_t scan) {
  if (scan == 15) return key::ShiftTab;
  const size_t p = HotkeyTable.substr(0, MaxHotkeys).find(char(scan));
  if (p != std::string::npos) return KeyCode(key::HotkeyBase + p + 1);
  return scan;
}

}  // namespace

void (*DocumentationProc)() = NoDocumentation;

// The guide runs over a fresh video mode; the control waiting for this key keeps its cursor.
void ShowDocumentation() {
  platform::Video& video = platform::video();
  int col = 1, row = 1;
  uint8_t start = 0, end = 0;
  video.GetCursor(col, row);
  video.GetCursorShape(start, end);
  DocumentationProc();
  video.SetCursor(col, row);
  video.SetCursorShape(start, end);
}

KeyCode ReadInput(uint8_t& character) {
  uint8_t left = 0, right = 0;
  if (!WaitForInput(left, right)) {
    character = 0;
    return left == 1 ? key::LeftButton : key::RightButton;
  }
  const platform::Key k = platform::keyboard().ReadKey();
  character = k.ch;
  if (k.ch == 0 && k.scan == key::F1) ShowDocumentation();
  if (UpperCaseInput && character >= 'a' && character <= 'z') character = uint8_t(character - 'a' + 'A');
  if (character == 0) return ExtendedKeyCode(k.scan);
  switch (character) {
    case 10: character = 0; return key::CtrlEnter;
    case 13: character = 0; return key::Enter;
    case 8: character = 0; return key::Backspace;
    case 9: character = 0; return key::Tab;
    case 27: character = 0; return key::Esc;
    case ' ': return key::Space;
    default: return key::Other;
  }
}

KeyCode ReadInputCode() {
  uint8_t ignored = 0;
  return ReadInput(ignored);
}

void WaitKeyOrClick() {
  uint8_t left = 0, right = 0;
  WaitForInput(left, right);
}

bool EscPressed() {
  auto& keyboard = platform::keyboard();
  if (!keyboard.KeyPressed()) return false;
  return keyboard.ReadKey().ch == 27;
}

// The pause lets mouse buttons go up; a key already in the buffer needs none, so typed-ahead
// keys are taken at once. Looking for one lets no mouse event through: a press that came now
// is the reader's, not cleared by the next ClearClicks.
void ClearClicks() {
  LeftButton = RightButton = MiddleButton = 0;
  if (!platform::keyboard().KeyWaiting()) platform::Delay(50);
}

}  // namespace ui
