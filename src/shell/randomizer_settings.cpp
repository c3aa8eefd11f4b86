// "Randomizer Settings": the lottery weights of the 53 object kinds, edited on a copy that
// only "Save" writes back.
#include <algorithm>
#include <array>
#include <numeric>

#include "players/player_files.h"
#include "screens/randomizer_settings.h"
#include "ui/buttons.h"
#include "shell/option_dialogs.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"
#include "wad/randomizer.h"

namespace shell {

namespace {

using Weights = std::array<int16_t, wad::ObjectClassCount>;

constexpr int Kinds = wad::ObjectClassCount;
// Focus items share one numbering: 1 to Kinds are the weights and the buttons follow directly.
// With 53 kinds, Save is 54 and Zero is 57.
constexpr int SaveItem = Kinds + 1, ExitItem = Kinds + 2, DefaultItem = Kinds + 3, ZeroItem = Kinds + 4;
// In the order of the item constants above, since ButtonOf indexes by the distance from SaveItem.
constexpr std::array<ui::ButtonRect, 4> Buttons{
    {{3, 22, 10, 24}, {11, 22, 18, 24}, {19, 22, 32, 24}, {33, 22, 40, 24}}};
const ui::ButtonRect& ButtonOf(int item) { return Buttons[size_t(item - SaveItem)]; }

// The three columns of kinds: the first kind, the value's column and the label's.
struct Column {
  int first, valueX, labelX1, labelX2;
};
constexpr std::array<Column, 3> Columns{{{1, 22, 3, 20}, {19, 48, 28, 46}, {37, 73, 54, 71}}};
constexpr int FirstRow = 3, KindsPerColumn = 18;
constexpr uint8_t ValueAttr = 0x07, TotalAttr = 0x5F, Doom2Attr = 0x5A;

// Kind 20 falls in the second column (19 / 18 = 1) and, by RowOf, on row 3 + 19 % 18 = 4.
const Column& ColumnOf(int kind) { return Columns[size_t((kind - 1) / KindsPerColumn)]; }
int RowOf(int kind) { return FirstRow + (kind - 1) % KindsPerColumn; }

void MarkDoom2Labels() {
  for (int kind = 1; kind <= Kinds; ++kind) {
    if (!wad::ObjectClasses[size_t(kind - 1)].Doom2Only) continue;
    const Column& c = ColumnOf(kind);
    ui::SetAttrBox(c.labelX1, RowOf(kind), c.labelX2, RowOf(kind), Doom2Attr);
  }
}

std::string RightAligned(int n, size_t width) {
  std::string text = ui::IntToText(int16_t(n));
  // The min keeps the unsigned subtraction from wrapping round; a text wider than the field comes
  // back whole, without padding.
  return std::string(width - std::min(width, text.size()), ' ') + text;
}

void DrawValues(const Weights& w) {
  for (int kind = 1; kind <= Kinds; ++kind)
    ui::WriteAt(RightAligned(w[size_t(kind - 1)], 3), RowOf(kind), ColumnOf(kind).valueX, ValueAttr);
  // The total can pass 100 and its width varies, so the field is blanked first: "1250%" followed
  // by "100%" would otherwise leave a stray percent sign.
  ui::ClearBox(72, 20, 78, 20, TotalAttr);
  ui::WriteAt(RightAligned(std::accumulate(w.begin(), w.end(), 0), 3) + "%", 20, 72, TotalAttr);
}

// The item under a left click: a value box or a button; 0 for anything else.
int ClickedItem() {
  for (const Column& c : Columns) {
    // The last column is one kind short. Without the cap, a click on the total in row 20 would
    // count as item 37 + 17 = 54, which is Save.
    const int last = std::min(c.first + KindsPerColumn - 1, Kinds);
    if (ui::MouseIn(c.valueX - 1, FirstRow, c.valueX + 3, RowOf(last))) return c.first + ui::MouseY - FirstRow;
  }
  for (int item = SaveItem; item <= ZeroItem; ++item)
    if (ui::ButtonClicked(ButtonOf(item))) return item;
  return 0;
}

// Runs the input loop on the copy; the button that ended it, Save or Exit.
int EditWeights(Weights& w) {
  int c = 1;
  for (;;) {
    ui::CursorOff();
    ui::ClearClicks();
    // Redrawn on every pass, so the total follows each edit as well as the Default and Zero
    // buttons.
    DrawValues(w);
    const ui::KeyCode code =
        c <= Kinds ? ui::EditIntField(w[size_t(c - 1)], 0, 100, RowOf(c), ColumnOf(c).valueX, ColumnOf(c).valueX + 3)
                   : ui::FocusButton(ButtonOf(c));
    int pressed = 0;
    switch (code) {
      case ui::key::Enter:
        // Enter on a weight moves on to the next item, from the last weight to Save; on a button
        // it presses it.
        if (c <= Kinds) ++c;
        else pressed = c;
        break;
      case ui::key::Tab:
      case ui::key::Down:
        // Wraps from the last button to the first weight: 57 % 57 + 1 = 1. Going up stops at item
        // 1 instead.
        c = c % ZeroItem + 1;
        break;
      case ui::key::ShiftTab:
      case ui::key::Up:
        c = std::max(1, c - 1);
        break;
      case ui::key::Esc:
        return ExitItem;
      case ui::key::Left:
        // Left moves only among the buttons, and from Save back to the last weight; inside a
        // weight it leaves the focus where it is.
        if (c > Kinds) --c;
        break;
      case ui::key::Right:
        c = std::min(ZeroItem, c + 1);
        break;
      case ui::key::LeftButton:
        if (int item = ClickedItem()) {
          c = item;
          // A click on a weight only moves the focus there, while a click on a button also presses
          // it.
          if (item > Kinds) pressed = item;
        }
        break;
      default:
        break;
    }
    if (pressed == SaveItem || pressed == ExitItem) return pressed;
    // These two change the copy and stay in the loop, so Exit still discards what they did.
    if (pressed == DefaultItem || pressed == ZeroItem) {
      ui::FlashButton(ButtonOf(pressed));
      for (size_t i = 0; i < w.size(); ++i) w[i] = pressed == DefaultItem ? wad::ObjectClasses[i].Default : 0;
    }
  }
}

}  // namespace

void RandomizerSettings() {
  const ui::ButtonColours colours(0x50, 0x5D);
  // All editing works on this copy; leaving by Exit or Esc simply drops it.
  Weights w = players::CurrentPlayer.RandomWeights;
  ui::OpenImageWindow(1, 1, 80, 25, screens::RandomizerSettings, screens::RandomizerSettingsLength, true);
  MarkDoom2Labels();
  const int chosen = EditWeights(w);
  // Esc comes back as ExitItem, so it flashes the Exit button too. The flash has to come before
  // the window closes over it.
  ui::FlashButton(ButtonOf(chosen));
  if (chosen == SaveItem) players::CurrentPlayer.RandomWeights = w;
  ui::CloseWindow();
}

}  // namespace shell
