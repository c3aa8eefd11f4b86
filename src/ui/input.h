// One stream of one-byte key codes from the keyboard and the mouse buttons.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

using KeyCode = uint8_t;

namespace key {
inline constexpr KeyCode Other = 0;  // a plain character, delivered beside the code
inline constexpr KeyCode Enter = 1;
inline constexpr KeyCode Tab = 2;
inline constexpr KeyCode ShiftTab = 3;
inline constexpr KeyCode Esc = 4;
inline constexpr KeyCode Backspace = 5;
inline constexpr KeyCode Space = 6;
inline constexpr KeyCode CtrlEnter = 7;
inline constexpr KeyCode F1 = 59;
inline constexpr KeyCode F10 = 68;
inline constexpr KeyCode Home = 71;
inline constexpr KeyCode Up = 72;
inline constexpr KeyCode PgUp = 73;
inline constexpr KeyCode Left = 75;
inline constexpr KeyCode Right = 77;
inline constexpr KeyCode End = 79;
inline constexpr KeyCode Down = 80;
inline constexpr KeyCode PgDn = 81;
inline constexpr KeyCode Ins = 82;
inline constexpr KeyCode Del = 83;
inline constexpr KeyCode CtrlEnd = 117;
inline constexpr KeyCode CtrlHome = 119;
inline constexpr KeyCode HotkeyBase = 199;  // 199 + p: the p-th scan code of HotkeyTable
inline constexpr KeyCode FirstHigh = 200;   // every control ends on codes from here up
inline constexpr KeyCode RightButton = 254;
inline constexpr KeyCode LeftButton = 255;
}  // namespace key

inline constexpr size_t MaxHotkeys = 54;

// Scan codes of the current screen's hotkeys (at most 54); empty disables them.
extern std::string HotkeyTable;
extern bool UpperCaseInput;
// What F1 runs before it is delivered: the documentation viewer once the program installs it.
extern void (*DocumentationProc)();
// F1's guide, for a screen that reads the keyboard itself; the cursor stays as it was.
void ShowDocumentation();

KeyCode ReadInput(uint8_t& character);
KeyCode ReadInputCode();
void WaitKeyOrClick();  // consumes nothing
bool EscPressed();
void ClearClicks();

}  // namespace ui
