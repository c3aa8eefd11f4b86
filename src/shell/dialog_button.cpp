/*
 * Passes a button's four corners on to the ui calls, and swaps the global button edge colours for
 * the life of an object.
 */
#include "shell/dialog_button.h"

#include "ui/buttons.h"
#include "ui/mouse.h"

namespace shell {

void DrawAtRest(const Button& b) { ui::DrawButtonIn(b.x1, b.y1, b.x2, b.y2); }
void DrawFocused(const Button& b) { ui::DrawButtonInFocus(b.x1, b.y1, b.x2, b.y2); }
ui::KeyCode Focus(const Button& b) { return ui::FocusButton(b.x1, b.y1, b.x2, b.y2); }
void Flash(const Button& b) { ui::FlashButton(b.x1, b.y1, b.x2, b.y2); }
bool Clicked(const Button& b) { return ui::MouseIn(b.x1, b.y1, b.x2, b.y2); }

// The old pair is read before the body overwrites it, so nested objects unwind correctly,
// innermost first.
ButtonColours::ButtonColours(uint8_t dark, uint8_t light) : dark_(ui::ButtonDarkAttr), light_(ui::ButtonLightAttr) {
  ui::ButtonDarkAttr = dark;
  ui::ButtonLightAttr = light;
}

ButtonColours::~ButtonColours() {
  ui::ButtonDarkAttr = dark_;
  ui::ButtonLightAttr = light_;
}

}  // namespace shell
