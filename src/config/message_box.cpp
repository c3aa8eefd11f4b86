/*
 * Shows modal boxes and blocks until the user reacts: notices that one input closes, and a choice
 * between two buttons. The notices share OpenBox, WriteCentred and WaitAndClose, in that order.
 * WarningDialog opens its own window and leaves the choice to ChooseOfTwo, which neither opens nor
 * closes one, so a caller needs a window with room for the buttons on screen first.
 */
#include "config/message_box.h"

#include <algorithm>
#include <array>

#include "config/config_rec.h"
#include "platform/machine.h"
#include "screens/warning.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/window.h"

namespace config {

namespace {

constexpr uint8_t BoxAttr = 0x4F;  // white on red
constexpr int BarRow = 13;
// Columns 26 to 54 are 29 wide, the length of the bar's text.
constexpr int BarLeft = 26;
constexpr int BarRight = 54;
constexpr int BarFlashMs = 75;

// The box spans at least columns 24..56 and grows with the text; it never leaves the screen.
void OpenBox(int textLength, int y1, int y2) {
  int x1 = 24, x2 = 56;
  if (textLength > 23) {
    // Half the text and a margin on each side of column 40: 50 characters give columns 13 to 67.
    x1 = std::max(40 - textLength / 2 - 2, 1);
    x2 = std::min(40 + textLength / 2 + 2, 80);
  }
  ui::OpenWindow(x1, y1, x2, y2, "", BoxAttr, true, "", 0, ui::AlignLeft, true);
}

void WriteCentred(const std::string& text, int row) {
  ui::WriteAt(text, row, 40 - int(text.size()) / 2, BoxAttr);
}

// The bar, one input of any kind, the bar's flash, and the box closes.
void WaitAndClose() {
  ui::WriteAt(" Click here or press any key ", BarRow, BarLeft, 0x1F);
  ui::ClearClicks();
  ui::ReadInputCode();
  ui::SetAttrBox(BarLeft, BarRow, BarRight, BarRow, 0x70);
  platform::Delay(BarFlashMs);
  ui::SetAttrBox(BarLeft, BarRow, BarRight, BarRow, 0x1F);
  platform::Delay(BarFlashMs);
  ui::CloseWindow();
}

constexpr ui::ButtonRect TwoButtons[2] = {{14, 14, 39, 16}, {40, 14, 66, 16}};
constexpr int Yes = 0;
constexpr int No = 1;

}  // namespace

void MessageBox(const std::string& text) {
  OpenBox(int(text.size()), 11, 14);
  WriteCentred(text, 12);
  WaitAndClose();
}

void TwoLineMessageBox(const std::string& line1, const std::string& line2) {
  OpenBox(int(std::max(line1.size(), line2.size())), 10, 14);
  WriteCentred(line1, 10);
  WriteCentred(line2, 11);
  WaitAndClose();
}

bool WarningDialog(const std::string& line1, const std::string& line2, const std::string& line3,
                   const std::string& line4) {
  // With warnings switched off the question counts as answered with Yes, and no window opens.
  if (ConfigRec.NoWarnings) return true;
  const ui::ButtonColours colours(0x40, 0x4F);
  ui::OpenImageAt(screens::Warning, screens::WarningLength, screens::WarningCol, screens::WarningRow,
                  screens::WarningWidth, screens::WarningHeight);
  const std::array<const std::string*, 4> lines{&line1, &line2, &line3, &line4};
  for (size_t i = 0; i < lines.size(); ++i) ui::WriteAt(*lines[i], 9 + int(i), 15, 0x4E);

  // Esc means No, but the focus starts on Yes, so Enter alone confirms.
  const int chosen = ChooseOfTwo(No, false);
  ui::CloseWindow();
  return chosen == Yes;
}

// Returns 0 for the left button, 1 for the right. A negative escape makes Esc do nothing; arrows
// lets Left and Right move the focus too.
int ChooseOfTwo(int escape, bool arrows) {
  int focus = 0, chosen = -1;
  while (chosen < 0) {
    for (int b = 0; b < 2; ++b) b == focus ? ui::DrawButtonInFocus(TwoButtons[b]) : ui::DrawButtonIn(TwoButtons[b]);
    ui::ClearClicks();
    const ui::KeyCode code = ui::ReadInputCode();
    using namespace ui::key;
    if (code == Enter) {
      chosen = focus;
    } else if (code == Tab || code == ShiftTab || (arrows && (code == Left || code == Right))) {
      focus = 1 - focus;
    } else if (code == Esc && escape >= 0) {
      chosen = escape;
    } else if (code == LeftButton) {
      // A click beside both buttons leaves chosen at -1, and the loop goes on.
      for (int b = 0; b < 2; ++b)
        if (ui::ButtonClicked(TwoButtons[b])) chosen = b;
    }
  }
  ui::FlashButton(TwoButtons[chosen]);
  return chosen;
}

}  // namespace config
