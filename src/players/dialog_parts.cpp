/*
 * Draws the labelled buttons of the player dialogs, tests clicks on them, and swaps the shared
 * button colours for as long as a ButtonColours object lives.
 */
#include "players/dialog_parts.h"

#include <cstring>

#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/mouse.h"

namespace players {

void DrawDialogButton(const DialogButton& b, bool focused, bool pressed) {
  if (pressed) {
    focused ? ui::DrawButtonOutFocus(b.x1, b.y1, b.x2, b.y2) : ui::DrawButtonOut(b.x1, b.y1, b.x2, b.y2);
  } else {
    focused ? ui::DrawButtonInFocus(b.x1, b.y1, b.x2, b.y2) : ui::DrawButtonIn(b.x1, b.y1, b.x2, b.y2);
  }
  // The label is centred between the frame columns: with x1 14, x2 34 and 17 characters, it starts
  // at column 16.
  const int inner = b.x2 - b.x1 - 1;
  const int len = int(std::strlen(b.label));
  ui::WriteAt(b.label, (b.y1 + b.y2) / 2, b.x1 + 1 + (inner - len) / 2, DialogAttr);
}

bool ClickedOn(const DialogButton& b) { return ui::MouseIn(b.x1, b.y1, b.x2, b.y2); }

ButtonColours::ButtonColours() : dark_(ui::ButtonDarkAttr), light_(ui::ButtonLightAttr) {
  ui::ButtonDarkAttr = 0x10;
  ui::ButtonLightAttr = 0x19;
}

ButtonColours::~ButtonColours() {
  ui::ButtonDarkAttr = dark_;
  ui::ButtonLightAttr = light_;
}

}  // namespace players
