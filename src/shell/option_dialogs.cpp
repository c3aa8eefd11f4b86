// The small number dialogs of the player options: turbo speed, time limit and the light-level
// range. One dialog serves them all: its image, its number fields and the two buttons.
#include "shell/option_dialogs.h"

#include <span>
#include <vector>

#include "screens/light_levels.h"
#include "screens/timer.h"
#include "screens/turbo.h"
#include "ui/buttons.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace shell {

namespace {

struct Image {
  const uint8_t* bytes;
  uint16_t length;
  int col, row, width, height;
};

struct NumberField {
  int16_t& value;
  int row, x1, x2;
  int clickX1, clickX2;  // the click area on the field's row
};

struct Layout {
  ui::ButtonRect ok, forget;
};
// The button row below one field and below two.
constexpr Layout OneField{{38, 9, 61, 11}, {63, 9, 76, 11}};
constexpr Layout TwoFields{{38, 12, 61, 14}, {63, 12, 76, 14}};

constexpr int16_t Lowest = 0, Highest = 255;
constexpr uint8_t ValueAttr = 0x07;

// Items 1..n are the fields, n + 1 "Ok, use this setting", n + 2 "Forget it.". Returns true
// for "Ok"; the fields then hold what was entered.
bool RunDialog(std::span<NumberField> fields, const Layout& layout) {
  const int okItem = int(fields.size()) + 1, forgetItem = okItem + 1;
  int item = 1, shown = 0, chosen = 0;
  while (chosen == 0) {
    ui::CursorOff();
    ui::ClearClicks();
    for (const NumberField& f : fields) ui::WriteAt(ui::IntToText(f.value), f.row, f.x1, ValueAttr);
    if (item != shown) {
      ui::DrawButtonIn(layout.ok);
      ui::DrawButtonIn(layout.forget);
      shown = item;
    }
    ui::KeyCode code;
    if (item < okItem) {
      NumberField& f = fields[size_t(item - 1)];
      code = ui::EditIntField(f.value, Lowest, Highest, f.row, f.x1, f.x2);
    } else {
      ui::DrawButtonInFocus(item == okItem ? layout.ok : layout.forget);
      code = ui::ReadInputCode();
    }
    switch (code) {
      case ui::key::Enter:
        chosen = item == forgetItem ? forgetItem : okItem;
        break;
      case ui::key::Tab:
        item = item % forgetItem + 1;
        break;
      case ui::key::ShiftTab:
        item = item == 1 ? forgetItem : item - 1;
        break;
      case ui::key::Esc:
        chosen = forgetItem;
        break;
      case ui::key::LeftButton:
        for (size_t i = 0; i < fields.size(); ++i)
          if (ui::MouseIn(fields[i].clickX1, fields[i].row, fields[i].clickX2, fields[i].row)) item = int(i) + 1;
        if (ui::ButtonClicked(layout.ok)) chosen = okItem;
        if (ui::ButtonClicked(layout.forget)) chosen = forgetItem;
        break;
      default:
        break;
    }
  }
  ui::DrawButtonIn(layout.ok);
  ui::DrawButtonIn(layout.forget);
  ui::FlashButton(chosen == okItem ? layout.ok : layout.forget);
  return chosen == okItem;
}

// Opens the image, runs the dialog and puts the fields' values from before back on "Forget it.".
void NumberDialog(const Image& image, std::span<NumberField> fields, const Layout& layout) {
  const ui::ButtonColours colours(0x10, 0x19);
  std::vector<int16_t> before;
  for (const NumberField& f : fields) before.push_back(f.value);
  ui::OpenImageAt(image.bytes, image.length, image.col, image.row, image.width, image.height);
  if (!RunDialog(fields, layout))
    for (size_t i = 0; i < fields.size(); ++i) fields[i].value = before[i];
  ui::CloseWindow();
}

void SingleNumberDialog(const Image& image, int16_t& value) {
  NumberField field[] = {{value, 7, 53, 56, 52, 57}};
  NumberDialog(image, field, OneField);
}

}  // namespace

void TurboSpeedDialog(int16_t& speed) {
  using namespace screens;
  SingleNumberDialog(
      {GetTurboSpeed, GetTurboSpeedLength, GetTurboSpeedCol, GetTurboSpeedRow, GetTurboSpeedWidth, GetTurboSpeedHeight},
      speed);
}

void TimerDialog(int16_t& minutes) {
  using namespace screens;
  SingleNumberDialog(
      {GetTimerDelay, GetTimerDelayLength, GetTimerDelayCol, GetTimerDelayRow, GetTimerDelayWidth, GetTimerDelayHeight},
      minutes);
}

void LightLevelsDialog(int16_t& minimum, int16_t& maximum) {
  using namespace screens;
  NumberField fields[] = {{minimum, 7, 66, 69, 65, 69}, {maximum, 10, 66, 69, 65, 69}};
  NumberDialog({GetLightLevels, GetLightLevelsLength, GetLightLevelsCol, GetLightLevelsRow, GetLightLevelsWidth,
                GetLightLevelsHeight},
               fields, TwoFields);
}

}  // namespace shell
