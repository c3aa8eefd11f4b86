/*
 * Shows the leaving window and loops until a key or click yields a choice from 1 to 3. The keys
 * move a selection, and each pass redraws the buttons from it. The choice is only returned; saving
 * or quitting is left to the caller.
 */
#include "shell/exit_dialog.h"

#include <array>

#include "screens/exit.h"
#include "ui/buttons.h"
#include "ui/cursor.h"
#include "ui/input.h"
#include "ui/window.h"

namespace shell {

namespace {

// Choices 1..3, top to bottom.
constexpr std::array<ui::ButtonRect, 3> Choices{{{14, 10, 66, 12}, {14, 13, 66, 15}, {14, 16, 66, 18}}};
constexpr int GoBack = 3;

void DrawChoices(int selected) {
  for (int c = 1; c <= int(Choices.size()); ++c) {
    const ui::ButtonRect& b = Choices[size_t(c - 1)];
    c == selected ? ui::DrawButtonInFocus(b) : ui::DrawButtonIn(b);
  }
}

int ClickedChoice() {
  for (int c = 1; c <= int(Choices.size()); ++c)
    if (ui::ButtonClicked(Choices[size_t(c - 1)])) return c;
  // A click beside the buttons gives 0, which keeps the dialog's loop running.
  return 0;
}

}  // namespace

int ExitDialog() {
  const ui::ButtonColours colours(0x40, 0x4E);
  ui::OpenImageAt(screens::ByeBye, screens::ByeByeLength, screens::ByeByeCol, screens::ByeByeRow,
                  screens::ByeByeWidth, screens::ByeByeHeight);
  int selected = 1, chosen = 0;
  while (chosen == 0) {
    ui::CursorOff();
    DrawChoices(selected);
    ui::ClearClicks();
    switch (ui::ReadInputCode()) {
      case ui::key::Enter:
        chosen = selected;
        break;
      case ui::key::Tab:
      case ui::key::Down:
        selected = selected % 3 + 1;
        break;
      case ui::key::ShiftTab:
      case ui::key::Up:
        // One step back with wrap-around: 1 gives 3, 3 gives 2. Adding 1 equals subtracting 2
        // modulo 3.
        selected = (selected + 1) % 3 + 1;
        break;
      case ui::key::Esc:
        chosen = GoBack;
        break;
      case ui::key::LeftButton:
        chosen = ClickedChoice();
        break;
      default:
        break;
    }
  }
  // No choice has number 0, so all three lose the focus before the flash.
  DrawChoices(0);
  ui::FlashButton(Choices[size_t(chosen - 1)]);
  ui::CloseWindow();
  return chosen;
}

}  // namespace shell
