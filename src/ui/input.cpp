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

bool InputWaiting() {
  return platform::keyboard().KeyPressed() || LeftButton == 1 || RightButton == 1;
}

void WaitForInput() {
  while (!InputWaiting()) platform::keyboard().WaitInput(WaitSliceMs);
}

KeyCode ExtendedKeyCode(uint8_t scan) {
  if (scan == 15) return key::ShiftTab;
  const size_t p = HotkeyTable.substr(0, MaxHotkeys).find(char(scan));
  if (p != std::string::npos) return KeyCode(key::HotkeyBase + p + 1);
  return scan;
}

}  // namespace

void (*DocumentationProc)() = NoDocumentation;

KeyCode ReadInput(uint8_t& character) {
  WaitForInput();
  auto& keyboard = platform::keyboard();
  if (!keyboard.KeyPressed()) {
    character = 0;
    return LeftButton == 1 ? key::LeftButton : key::RightButton;
  }
  const platform::Key k = keyboard.ReadKey();
  character = k.ch;
  if (k.ch == 0 && k.scan == key::F1) DocumentationProc();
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

void WaitKeyOrClick() { WaitForInput(); }

bool EscPressed() {
  auto& keyboard = platform::keyboard();
  if (!keyboard.KeyPressed()) return false;
  return keyboard.ReadKey().ch == 27;
}

void ClearClicks() {
  LeftButton = RightButton = MiddleButton = 0;
  platform::Delay(50);
}

}  // namespace ui
