/*
 * Runs a full-screen dialog in which the user marks level slots, and leaves the result in the
 * shared MissionSelected array. SelectMissions fills a Dialog and RunWindow opens the screen
 * around RunDialog, which redraws the list, reads one input and acts on it until a button ends the
 * loop. The button's focus number, 2 to 5, travels back up and decides whether the marks are
 * replaced, kept as toggled, or reported as cancelled. Toggles reach MissionSelected at once, so
 * the caller has to go by the return value.
 */
#include "wad/mission_select.h"

#include <algorithm>

#include "screens/randomize.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace wad {

namespace {

constexpr int ListRows = 18;
constexpr int ListTop = 3;  // screen row of the first line

// Focus 2..5: "Randomize All Missions", "Randomize PWADs only", "Cancel", "Randomize".
constexpr ui::ButtonRect Buttons[4] = {{3, 22, 28, 24}, {29, 22, 52, 24}, {53, 22, 62, 24}, {63, 22, 75, 24}};
constexpr int CancelFocus = 4;

// The mission under the cursor is top + cursor, counted from 1, and its array index is one less.
// Both pointers are borrowed and must be set before the first DrawList, which follows them
// unchecked.
struct Dialog {
  int count = 32;
  int top = 1;     // first visible mission
  int cursor = 0;  // line 0..17
  int focus = 1;
  const SlotTable* slots = nullptr;
  const std::array<std::string, MissionCount>* names = nullptr;
};

void DrawList(const Dialog& d) {
  for (int line = 0; line < ListRows; ++line) {
    int row = ListTop + line, m = d.top + line;
    ui::ClearBox(4, row, 50, row, 0x07);
    // The row is cleared before this test, so a list shorter than 18 lines leaves blank rows at
    // its end.
    if (m > d.count) continue;
    bool on = MissionSelected[size_t(m - 1)];
    uint8_t attr = on ? 0x0F : 0x07;
    // The name starts in column 6, so a name of more than 30 characters is overwritten from column
    // 36 when the slot holds a PWAD.
    ui::WriteAt(std::string(on ? "\xFE " : "  ") + (*d.names)[size_t(m - 1)], row, 4, attr);
    const std::string& path = (*d.slots)[size_t(m - 1)].PwadPath;
    if (!path.empty()) ui::WriteAt("(" + ui::FileNameOf(path) + ")", row, 36, attr);
    if (line == d.cursor) {
      uint8_t mark = d.focus == 1 ? (on ? 0x1F : 0x17) : (on ? 0x0B : 0x03);
      ui::SetAttrBox(4, row, 50, row, mark);
    }
  }
}

// The bound matters when the list is shorter than the window: a line past the last mission has
// nothing to toggle.
void Toggle(const Dialog& d) {
  int m = d.top + d.cursor;
  if (m <= d.count) MissionSelected[size_t(m - 1)] = !MissionSelected[size_t(m - 1)];
}

void MoveToEnd(Dialog& d) {
  d.top = std::max(1, d.count - ListRows);
  d.cursor = std::clamp(d.count - 1 - d.top, 0, ListRows - 1);
}

void Move(Dialog& d, ui::KeyCode code) {
  switch (code) {
    case ui::key::Up:
      if (d.cursor > 0) --d.cursor;
      else if (d.top > 1) --d.top;
      break;
    case ui::key::Down:
      // With 32 missions, top 15 and cursor 17 give mission 32, and Down stops there.
      if (d.top + d.cursor >= d.count) break;
      if (d.cursor < ListRows - 1) ++d.cursor;
      else ++d.top;
      break;
    case ui::key::Home:
      d.top = 1;
      d.cursor = 0;
      break;
    case ui::key::PgUp:
      // With fewer than 18 missions above the window, PgUp goes to the very first one; otherwise
      // the cursor keeps its screen line.
      if (d.top > ListRows) {
        d.top -= ListRows;
      } else {
        d.top = 1;
        d.cursor = 0;
      }
      break;
    case ui::key::PgDn:
      if (d.count < d.top + 35) {
        MoveToEnd(d);
      } else {
        d.top += ListRows;
        d.cursor = ListRows - 1;
      }
      break;
    case ui::key::End:
      MoveToEnd(d);
      break;
    default:
      break;
  }
}

// A left click: a list line, a scroll hot spot or a button. Returns the button's focus when
// one was clicked, else 0.
int Click(Dialog& d) {
  for (int line = 0; line < ListRows; ++line) {
    if (ui::MouseIn(4, ListTop + line, 50, ListTop + line) && d.top + line <= d.count) {
      d.cursor = line;
      d.focus = 1;
      Toggle(d);
      return 0;
    }
  }
  const std::pair<int, ui::KeyCode> scroll[] = {
      {3, ui::key::Up}, {4, ui::key::PgUp}, {19, ui::key::PgDn}, {20, ui::key::Down}};
  for (auto [row, code] : scroll)
    if (ui::MouseIn(51, row, 51, row)) Move(d, code);
  // Buttons[0] has focus 2, so results run from 2 to 5 and 0 is free to mean that no button was
  // hit.
  for (int b = 0; b < 4; ++b)
    if (ui::ButtonClicked(Buttons[b])) return b + 2;
  return 0;
}

// The dialog's input loop: the focus (2..5) of the button that ended it.
int RunDialog(Dialog& d) {
  for (;;) {
    DrawList(d);
    ui::KeyCode code;
    if (d.focus == 1) {
      ui::ClearClicks();  // one press, one toggle
      code = ui::ReadInputCode();
    } else {
      const ui::ButtonRect& b = Buttons[d.focus - 2];
      code = ui::FocusButton(b);
    }
    switch (code) {
      case ui::key::Tab:
        d.focus = d.focus == 5 ? 1 : d.focus + 1;
        break;
      case ui::key::ShiftTab:
        d.focus = d.focus == 1 ? 5 : d.focus - 1;
        break;
      case ui::key::Esc:
        return CancelFocus;
      case ui::key::Enter:
        // Enter ends the dialog only from a button; on the list it toggles like Space.
        if (d.focus != 1) return d.focus;
        Toggle(d);
        break;
      case ui::key::Space:
        if (d.focus == 1) Toggle(d);
        break;
      case ui::key::LeftButton:
        if (int b = Click(d)) return b;
        break;
      default:
        if (d.focus == 1) Move(d, code);
        break;
    }
  }
}

// The dialog in its window and colours; the button chosen.
int RunWindow(Dialog& d) {
  const ui::ButtonColours colours(0x50, 0x5D);
  ui::OpenImageWindow(1, 1, 80, 25, screens::WhatToRandomize, screens::WhatToRandomizeLength, true);
  const int chosen = RunDialog(d);
  // Every way out of RunDialog yields 2 to 5, which keeps this index inside Buttons.
  ui::FlashButton(Buttons[chosen - 2]);
  ui::CloseWindow();
  return chosen;
}

}  // namespace

bool SelectMissions(int16_t game, const SlotTable& slots,
                    const std::array<std::string, MissionCount>& names) {
  Dialog d;
  d.count = LevelSlotCount(game);
  d.slots = &slots;
  d.names = &names;
  switch (RunWindow(d)) {
    case 2:
      SelectAllMissions();
      return true;
    case 3:
      // The user's toggles are overwritten here. Entries past the game's level slots become false
      // even if a PWAD sits there, since those slots are not levels.
      for (int i = 1; i <= MissionCount; ++i)
        MissionSelected[size_t(i - 1)] = i <= d.count && !slots[size_t(i - 1)].PwadPath.empty();
      return true;
    case 5:
      return true;
    default:
      return false;
  }
}

}  // namespace wad
