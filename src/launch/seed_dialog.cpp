/*
 * Lets the user type a random seed or have one drawn, then accept or cancel it. SeedDialog opens
 * the window and RunSeedDialog handles input until Use or Cancel ends it, working directly on the
 * caller's seed.
 */
#include "launch/build_launch.h"

#include "screens/seed_dialog.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"
#include "wad/randomizer.h"

namespace launch {

namespace {

using ui::ButtonRect;

// Numbered from 1 so that the 0 in RunSeedDialog's "drawn" matches no item and the first pass
// draws the buttons.
enum Item { SeedField = 1, Generate = 2, Cancel = 3, Use = 4 };

// Indexed by Item; the first two are fillers, for the unused 0 and for the seed field.
constexpr ButtonRect Buttons[5] = {{}, {}, {48, 13, 59, 15}, {15, 16, 38, 19}, {40, 16, 63, 19}};
constexpr int FieldRow = 14, FieldX1 = 30, FieldX2 = 44;

void DrawButtonsAtRest(int from = Generate) {
  for (int i = from; i <= Use; ++i) ui::DrawButtonIn(Buttons[i]);
}

// The program's own generator, never seeded from the clock: two machines that reseed it the
// same way draw the same numbers.
int16_t NewSeed() { return int16_t(wad::Random(65535)); }

// The input loop: the item that ended the dialog, Cancel or Use.
int RunSeedDialog(int16_t& seed) {
  int item = SeedField, drawn = 0;
  for (;;) {
    ui::ClearBox(FieldX1, FieldRow, FieldX2, FieldRow, 0x07);
    ui::WriteAt(ui::IntToText(seed), FieldRow, FieldX1, 0x07);
    // Buttons are redrawn only after the focus has moved, which also clears the old focus look.
    if (item != drawn) {
      DrawButtonsAtRest();
      drawn = item;
    }
    ui::KeyCode code = item == SeedField ? ui::EditIntField(seed, -32767, 32767, FieldRow, FieldX1, FieldX2)
                                         : ui::FocusButton(Buttons[item]);
    switch (code) {
      case ui::key::Enter:
        // Enter in the field moves to Use; on Generate it draws a new seed and stays there.
        if (item == SeedField) item = Use;
        else if (item == Generate) seed = NewSeed();
        else return item;
        break;
      case ui::key::Tab:
        item = item == Use ? SeedField : item + 1;
        break;
      case ui::key::ShiftTab:
        item = item == SeedField ? Use : item - 1;
        break;
      case ui::key::Esc:
        return Cancel;
      case ui::key::LeftButton:
        // The clickable area reaches one column past the field on both sides, 29 to 45.
        if (ui::MouseIn(FieldX1 - 1, FieldRow, FieldX2 + 1, FieldRow)) {
          item = SeedField;
        } else if (ui::ButtonClicked(Buttons[Generate])) {
          // Generate is left out because it is flashed next.
          DrawButtonsAtRest(Cancel);
          ui::FlashButton(Buttons[Generate]);
          item = SeedField;
          seed = NewSeed();
        } else if (ui::ButtonClicked(Buttons[Cancel]) || ui::ButtonClicked(Buttons[Use])) {
          return ui::ButtonClicked(Buttons[Cancel]) ? Cancel : Use;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace

// A cancelled dialog does not put the old seed back, so the caller must go by the return value.
bool SeedDialog(int16_t& seed) {
  ui::ButtonColours colours(0x30, 0x3B);
  ui::OpenImageWindow(12, 6, 67, 20, screens::SeedDialogImage, screens::SeedDialogImageLength, true);
  int chosen = RunSeedDialog(seed);
  DrawButtonsAtRest();
  ui::FlashButton(Buttons[chosen]);
  ui::CloseWindow();
  return chosen == Use;
}

}  // namespace launch
