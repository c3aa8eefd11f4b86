// Pieces the player dialogs share: labelled 3-D buttons, the list bar, scroll marks and the
// button colours a dialog sets for its lifetime.
#pragma once

#include <cstdint>
#include <string>

namespace players {

struct DialogButton {
  int x1, y1, x2, y2;
  const char* label;
};

inline constexpr uint8_t DialogAttr = 0x1F;      // bright white on blue
inline constexpr uint8_t DialogTitleAttr = 0x1E;
inline constexpr uint8_t BarFocusAttr = 0x3F;    // the cursor row while the list has the focus
inline constexpr uint8_t BarAttr = 0x30;

// Scroll mark characters: line up, page up, page down, line down.
inline constexpr char LineUpMark = 0x18, PageUpMark = 0x1E, PageDownMark = 0x1F, LineDownMark = 0x19;

// The frame for the button's state and its label centred on the middle row.
void DrawDialogButton(const DialogButton& b, bool focused, bool pressed);
bool ClickedOn(const DialogButton& b);

// Sets the dialogs' button colours and puts the previous pair back when it goes.
class ButtonColours {
 public:
  ButtonColours();
  ~ButtonColours();
  ButtonColours(const ButtonColours&) = delete;
  ButtonColours& operator=(const ButtonColours&) = delete;

 private:
  uint8_t dark_, light_;
};

}  // namespace players
