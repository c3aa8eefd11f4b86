// Pieces the player dialogs share: labelled 3-D buttons, the list bar and scroll marks.
#pragma once

#include <cstdint>
#include <string>

#include "ui/buttons.h"

namespace players {

struct DialogButton {
  ui::ButtonRect rect;
  const char* label;
};

inline constexpr uint8_t DialogAttr = 0x1F;      // bright white on blue
inline constexpr uint8_t DialogTitleAttr = 0x1E;
inline constexpr uint8_t BarFocusAttr = 0x3F;    // the cursor row while the list has the focus
inline constexpr uint8_t BarAttr = 0x30;

// Scroll mark characters: line up, page up, page down, line down.
inline constexpr char LineUpMark = 0x18, PageUpMark = 0x1E, PageDownMark = 0x1F, LineDownMark = 0x19;

// The frame for the button's state and its label centred on the middle row.
inline void DrawDialogButton(const DialogButton& b, bool focused, bool pressed) {
  ui::DrawLabelledButton(b.rect, b.label, DialogAttr, focused, pressed);
}

}  // namespace players
