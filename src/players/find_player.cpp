// "Find Player": the search by the start of a handle and the picker for its matches.
#include <algorithm>
#include <string>
#include <vector>

#include "config/message_box.h"
#include "platform/machine.h"
#include "players/dialog_parts.h"
#include "players/player_files.h"
#include "players/player_ops.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/window.h"

namespace players {

namespace {

// The picker takes up to this many; one match more ends the search with a message.
constexpr size_t MaxMatches = 20;

struct Match {
  std::string Handle;
  // Position in KeyTable, counted from 1; this is what FindPlayer hands back.
  int16_t Index;
};

// The search dialog: the field, then the two buttons.
enum SearchElement { Field = 1, FindIt, ForgetIt };
const DialogButton SearchButtons[] = {{{14, 14, 34, 16}, "Find this person!"},
                                      {{35, 14, 52, 16}, "Oh, forget it!"}};
constexpr int FieldRow = 12, FieldX1 = 16, FieldX2 = 65;

// Takes FindIt or ForgetIt only; Field would index before the start of the array.
const DialogButton& SearchButton(int element) { return SearchButtons[element - FindIt]; }

int NextSearchFocus(int focus, ui::KeyCode code) {
  using namespace ui::key;
  // Wraps over the three elements: 1, 2, 3, then 3 % 3 + 1 = 1. Other codes keep the focus, so a
  // focus just set by a click survives the call at the end of the loop.
  if (code == Tab || code == Right || code == Down) return focus % 3 + 1;
  if (code == ShiftTab || code == Up || code == Left) return focus == 1 ? 3 : focus - 1;
  return focus;
}

// Runs the dialog; true with the text when "Find this person!" was chosen.
bool AskHandle(std::string& text) {
  const ui::ButtonColours colours(0x10, 0x19);
  ui::OpenWindow(14, 8, 66, 16, ui::DoubleFrame, DialogAttr, true, "Find Player", DialogTitleAttr,
                 ui::AlignCentre, true);
  ui::WriteAt("Please enter the handle of the person you wish to", 9, 16, DialogAttr);
  ui::WriteAt("search for.", 10, 16, DialogAttr);
  int focus = Field;
  int chosen = 0;
  while (chosen == 0) {
    for (int e = FindIt; e <= ForgetIt; ++e) DrawDialogButton(SearchButton(e), false, false);
    ui::KeyCode code = 0;
    if (focus == Field) {
      code = ui::EditTextField(text, 23, FieldRow, FieldX1, FieldX2);
      // Enter in the field does not search yet. It moves the focus to the find button, where a
      // second Enter chooses it.
      if (code == ui::key::Enter) {
        focus = FindIt;
        continue;
      }
    } else {
      const DialogButton& b = SearchButton(focus);
      code = ui::FocusButton(b.rect);
      if (code == ui::key::Enter) chosen = focus;
    }
    // Esc counts as choosing the second button, so leaving the loop always has a button to flash.
    if (code == ui::key::Esc) chosen = ForgetIt;
    // A click on the field only moves the focus there, while a click on a button chooses it at
    // once, whatever had the focus.
    if (code == ui::key::LeftButton) {
      if (ui::MouseIn(FieldX1, FieldRow, FieldX2, FieldRow)) focus = Field;
      for (int e = FindIt; e <= ForgetIt; ++e)
        if (ui::ButtonClicked(SearchButton(e).rect)) chosen = e;
    }
    focus = NextSearchFocus(focus, code);
  }
  const DialogButton& b = SearchButton(chosen);
  ui::FlashButton(b.rect);
  ui::CloseWindow();
  return chosen == FindIt;
}

// Capitals of a..z only, as the handles are compared.
std::string Capitals(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

// The match picker: five rows of handles, Select and Cancel.
enum PickerElement { PickList = 1, PickSelect, PickCancel };
const DialogButton PickerButtons[] = {{{30, 15, 39, 17}, "Select"}, {{41, 15, 50, 17}, "Cancel"}};
constexpr int PickRows = 5, PickFirstRow = 9, PickBarX1 = 29, PickBarX2 = 51, PickMarkCol = 52;

struct PickerState {
  // `top` is the 1-based match in the first row and `row` the bar's 0-based offset, so the
  // highlighted match is top + row. It must stay within 1..count, because PickMatch indexes with
  // it unchecked.
  int top = 1, row = 0, focus = PickList;
  int closedBy = 0;  // the button that closed the picker
};

void DrawPicker(const std::vector<Match>& matches, const PickerState& s) {
  for (int r = 0; r < PickRows; ++r) {
    const int y = PickFirstRow + r;
    ui::ClearBox(PickBarX1, y, PickBarX2, y, DialogAttr);
    const size_t m = size_t(s.top + r);
    // Rows past the last match stay blank.
    if (m <= matches.size()) ui::WriteAt(matches[m - 1].Handle, y, PickBarX1, DialogAttr);
    if (r == s.row)
      ui::SetAttrBox(PickBarX1, y, PickBarX2, y, s.focus == PickList ? BarFocusAttr : BarAttr);
  }
  DrawDialogButton(PickerButtons[0], s.focus == PickSelect, false);
  DrawDialogButton(PickerButtons[1], s.focus == PickCancel, false);
}

// Turns clicks on the scroll marks into the matching key codes, so PickerKey moves the bar the
// same way for both. A click on a filled row highlights it and closes the picker as Select; one on
// a blank row does nothing.
ui::KeyCode PickerClick(PickerState& s, int count) {
  if (ui::MouseIn(PickMarkCol, 9, PickMarkCol, 9)) return ui::key::Up;
  if (ui::MouseIn(PickMarkCol, 10, PickMarkCol, 10)) return ui::key::PgUp;
  if (ui::MouseIn(PickMarkCol, 12, PickMarkCol, 12)) return ui::key::PgDn;
  if (ui::MouseIn(PickMarkCol, 13, PickMarkCol, 13)) return ui::key::Down;
  if (ui::MouseIn(PickBarX1, PickFirstRow, PickBarX2, PickFirstRow + PickRows - 1)) {
    const int r = ui::MouseY - PickFirstRow;
    if (s.top + r <= count) {
      s.row = r;
      s.closedBy = PickSelect;
    }
  } else if (ui::ButtonClicked(PickerButtons[0].rect)) {
    s.closedBy = PickSelect;
  } else if (ui::ButtonClicked(PickerButtons[1].rect)) {
    s.closedBy = PickCancel;
  }
  return ui::key::LeftButton;
}

void PickerKey(PickerState& s, ui::KeyCode code, int count) {
  using namespace ui::key;
  if (code == LeftButton) code = PickerClick(s, count);
  switch (code) {
    case Enter:
      // Enter in the list only moves on to Select; on a button it closes the picker.
      if (s.focus == PickList) {
        s.focus = PickSelect;
      } else {
        s.closedBy = s.focus;
      }
      break;
    case Tab: s.focus = s.focus % 3 + 1; break;
    case ShiftTab: s.focus = s.focus == 1 ? 3 : s.focus - 1; break;
    // Sets the focus too, so that the last drawing shows Cancel focused.
    case Esc: s.focus = s.closedBy = PickCancel; break;
    case Up:
      if (s.row > 0) {
        --s.row;
      } else if (s.top > 1) {
        --s.top;
      }
      break;
    case Down:
      // Stops at the last match. The bar goes down to the fifth row first, then the list scrolls
      // under it.
      if (s.top + s.row < count) {
        if (s.row < PickRows - 1) {
          ++s.row;
        } else {
          ++s.top;
        }
      }
      break;
    case PgUp:
      // The bar keeps its row on a full page up, such as top 6 to 1. With less than a page above,
      // it jumps to the first match.
      if (s.top - PickRows >= 1) {
        s.top -= PickRows;
      } else {
        s.top = 1;
        s.row = 0;
      }
      break;
    case PgDn:
      // With 12 matches, top goes from 1 to 6. When the list does not page, the bar drops to the
      // lowest filled row: 3 matches and top 1 give row 2.
      if (s.top + 9 < count) {
        s.top += PickRows;
      } else {
        s.row = std::min(PickRows - 1, count - s.top);
      }
      break;
    default: break;
  }
  // Tests the code after PickerClick may have replaced it, so clicks on the scroll marks pause as
  // well.
  if (code == Up || code == Down || code == Left || code == Right || code == PgUp ||
      code == PgDn || code == Home || code == End)
    platform::Delay(50);
}

// Whichever button closes it, the highlighted match is the answer.
int16_t PickMatch(const std::vector<Match>& matches) {
  const ui::ButtonColours colours(0x10, 0x19);
  ui::OpenWindow(28, 8, 52, 17, ui::DoubleFrame, DialogAttr, true, "", DialogTitleAttr,
                 ui::AlignLeft, true);
  ui::WriteAt("Select a player...", 8, 30, DialogTitleAttr);
  ui::WriteAt(std::string(1, LineUpMark), 9, PickMarkCol, DialogAttr);
  ui::WriteAt(std::string(1, PageUpMark), 10, PickMarkCol, DialogAttr);
  ui::WriteAt(std::string(1, PageDownMark), 12, PickMarkCol, DialogAttr);
  ui::WriteAt(std::string(1, LineDownMark), 13, PickMarkCol, DialogAttr);
  const int count = int(matches.size());
  PickerState s;
  while (s.closedBy == 0) {
    DrawPicker(matches, s);
    ui::ClearClicks();
    PickerKey(s, ui::ReadInputCode(), count);
  }
  // The loop ends before the last change is drawn; this shows a clicked row or the new focus
  // before the button flashes.
  DrawPicker(matches, s);
  const DialogButton& b = PickerButtons[s.closedBy - PickSelect];
  ui::FlashButton(b.rect);
  ui::CloseWindow();
  // Needs at least one match; FindPlayer returns earlier when there is none.
  return matches[size_t(s.top + s.row - 1)].Index;
}

}  // namespace

// Returns the KeyTable index of the picked player, or -1 when the search was dropped, only the
// default player exists, or there were no matches or too many.
int16_t FindPlayer() {
  std::string text;
  if (!AskHandle(text)) return -1;
  if (PlayerCount <= 1) {
    config::MessageBox("Duh, there is only the default player in your list.");
    return -1;
  }
  const std::string wanted = Capitals(text);
  std::vector<Match> matches;
  // Entry 1 is the default player and is never offered.
  for (int i = 2; i <= PlayerCount; ++i) {
    const std::string& handle = KeyTable[size_t(i)].Handle;
    // Compares only as many characters as were typed, so "jo" finds "John". A handle shorter than
    // the text cannot match, and an empty text matches every handle.
    if (Capitals(handle.substr(0, wanted.size())) != wanted) continue;
    // Tested before adding, so exactly 20 matches still reach the picker.
    if (matches.size() == MaxMatches) {
      config::MessageBox("Sorry, but too players fit that string, try narrowing your search");
      return -1;
    }
    matches.push_back({handle, int16_t(i)});
  }
  if (matches.empty()) {
    config::MessageBox("Sorry, but noone matched your search string.");
    return -1;
  }
  return PickMatch(matches);
}

}  // namespace players
