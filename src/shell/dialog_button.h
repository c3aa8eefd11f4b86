// Pieces the shell's dialogs share: a button by its rectangle, and the button colours that a
// dialog sets for its lifetime.
#pragma once

#include <cstdint>

#include "ui/input.h"

namespace shell {

struct Button {
  int x1, y1, x2, y2;
};

void DrawAtRest(const Button& b);
void DrawFocused(const Button& b);
ui::KeyCode Focus(const Button& b);  // until a key leaves the button
void Flash(const Button& b);
bool Clicked(const Button& b);       // the pointer is on the button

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

}  // namespace shell
