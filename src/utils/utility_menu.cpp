/*
 * Runs the screen on which the user picks, adds, revises or deletes an external utility.
 * UtilityMenu loads the table, and RunMenu then loops: draw the list, read a code from the list or
 * the focused button, act on it. The state between keys lives in Menu, the entries in the shared
 * Utilities table, which is saved after each accepted change. The chosen entry is passed to
 * RunUtilityProc only after the menu has closed.
 */
#include "utils/utility_menu.h"

#include <algorithm>

#include "platform/machine.h"
#include "screens/utility_delete.h"
#include "screens/utility_edit.h"
#include "screens/utility_menu.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/window.h"
#include "utils/utility_list.h"

namespace utils {

void (*RunUtilityProc)(const std::string& path, const std::string& switches) = nullptr;

namespace {

// Wraps at both ends: with count 5, Tab goes from 5 to 1. Any code but Tab steps back, so callers
// pass only Tab or ShiftTab.
int NextFocus(int focus, ui::KeyCode code, int count) {
  if (code == ui::key::Tab) return focus == count ? 1 : focus + 1;
  return focus == 1 ? count : focus - 1;
}

// ---- the edit dialog ----

constexpr int EditFieldCol = 7;
struct EditField {
  int row, width;
};
constexpr EditField EditFields[3] = {{13, 40}, {16, 65}, {19, 65}};
constexpr ui::ButtonRect EditSave{6, 21, 13, 23}, EditCancel{16, 21, 25, 23};
enum EditFocus { EditSaveFocus = 4, EditCancelFocus = 5 };

// Fields count from 0 here, while the focus counts from 1; hence the focus - 1 in RunEdit.
std::string* FieldText(UtilityRec& rec, int field) {
  std::string* texts[3] = {&rec.UtilityName, &rec.UtilityPath, &rec.UtilitySwitches};
  return texts[field];
}

void DrawEditField(const std::string& text, int field) {
  const EditField& f = EditFields[field];
  ui::ClearBox(EditFieldCol, f.row, EditFieldCol + f.width - 1, f.row, ui::FieldDoneAttr);
  // Shows at most 39 characters of the 40-wide field, so its last cell stays blank; the text
  // itself is not cut.
  ui::WriteAt(text.substr(0, size_t(f.width - 1)), f.row, EditFieldCol, ui::FieldDoneAttr);
}

// The focus (1..5) that a click chooses, or 0.
int EditClick() {
  for (int field = 0; field < 3; ++field) {
    const EditField& f = EditFields[field];
    if (ui::MouseIn(5, f.row, 75, f.row)) return field + 1;  // anywhere on the field's row
  }
  if (ui::ButtonClicked(EditSave)) return EditSaveFocus;
  if (ui::ButtonClicked(EditCancel)) return EditCancelFocus;
  return 0;
}

// The button chosen: EditSaveFocus or EditCancelFocus.
int RunEdit(UtilityRec& rec) {
  // 1 to 3 are the text fields, 4 is Save and 5 is Cancel.
  int focus = 1;
  for (;;) {
    ui::KeyCode code;
    if (focus <= 3) {
      const EditField& f = EditFields[focus - 1];
      std::string* text = FieldText(rec, focus - 1);
      ui::ClearClicks();  // the field would take the click that focused it for another
      code = ui::EditTextField(*text, f.width, f.row, EditFieldCol, EditFieldCol + f.width - 1);
      DrawEditField(*text, focus - 1);
    } else {
      code = ui::FocusButton(focus == EditSaveFocus ? EditSave : EditCancel);
    }
    switch (code) {
      case ui::key::Enter:
        if (focus >= EditSaveFocus) return focus;
        // Enter walks through the fields and from the third one reaches Save, where the next Enter
        // returns.
        ++focus;
        break;
      case ui::key::Esc:
        return EditCancelFocus;
      case ui::key::Tab: case ui::key::ShiftTab:
        focus = NextFocus(focus, code, 5);
        break;
      case ui::key::LeftButton:
        // A click that hits nothing gives 0 and leaves the focus where it is.
        if (int clicked = EditClick()) {
          if (clicked >= EditSaveFocus) return clicked;
          focus = clicked;
        }
        break;
      default:
        break;
    }
  }
}

// ---- the delete confirmation ----

constexpr ui::ButtonRect DeleteYes{6, 21, 15, 23}, DeleteNo{16, 21, 25, 23};

bool ConfirmDelete(const UtilityRec& rec) {
  ui::ButtonColours colours(0x70, 0x7F);
  ui::OpenImageAt(screens::UtilityDelete, screens::UtilityDeleteLength, screens::UtilityDeleteCol,
                  screens::UtilityDeleteRow, screens::UtilityDeleteWidth, screens::UtilityDeleteHeight);
  ui::WriteAt(rec.UtilityName, 13, 7, 0x0F);
  ui::WriteAt(rec.UtilityPath, 16, 7, 0x0F);
  ui::WriteAt(rec.UtilitySwitches, 19, 7, 0x0F);
  bool yes = true;
  const ui::ButtonRect* chosen = nullptr;
  // A click outside both buttons leaves chosen null, so the loop goes on until there is a definite
  // answer; Esc counts as No.
  while (chosen == nullptr) {
    const ui::KeyCode code = ui::FocusButton(yes ? DeleteYes : DeleteNo);
    if (code == ui::key::Enter) {
      chosen = yes ? &DeleteYes : &DeleteNo;
    } else if (code == ui::key::Tab || code == ui::key::ShiftTab) {
      yes = !yes;
    } else if (code == ui::key::Esc) {
      chosen = &DeleteNo;
    } else if (code == ui::key::LeftButton) {
      if (ui::ButtonClicked(DeleteYes)) chosen = &DeleteYes;
      if (ui::ButtonClicked(DeleteNo)) chosen = &DeleteNo;
    }
  }
  ui::FlashButton(*chosen);
  ui::CloseWindow();
  return chosen == &DeleteYes;
}

// ---- the menu ----

constexpr int ListTop = 7, ListRows = 10, ListLeft = 20, ListRight = 61;
// In the order of MenuFocus from AddFocus on, so focus - AddFocus is the index; the last one
// closes the menu.
constexpr ui::ButtonRect MenuButtons[4] = {{20, 18, 26, 20}, {27, 18, 36, 20}, {37, 18, 46, 20}, {51, 18, 60, 20}};
enum MenuFocus { ListFocus = 1, AddFocus, ReviseFocus, DeleteFocus, CancelFocus };

struct Menu {
  int focus = ListFocus;
  int cursor = 0;
  bool run = false;  // closing runs the entry under the cursor
};

void DrawList(const Menu& m) {
  ui::ClearBox(ListLeft, ListTop, ListRight, ListTop + ListRows - 1, 0x3F);
  if (UtilityCount == 0) ui::WriteAt("No Entires", ListTop, 21, 0x30);
  for (int i = 0; i < UtilityCount; ++i) ui::WriteAt(Utilities[size_t(i)].UtilityName, ListTop + i, 21, 0x30);
  if (m.focus == ListFocus) {
    const int row = ListTop + m.cursor;
    // Comes after the names, so that the bar recolours the row already written. An empty list
    // shows the bar on its message row.
    ui::SetAttrBox(ListLeft, row, ListRight, row, 0x1F);
  }
}

bool Filled(const UtilityRec& rec) { return !rec.UtilityName.empty() && !rec.UtilityPath.empty(); }

void Add(Menu& m) {
  if (UtilityCount >= MaxUtilities) return;
  const UtilityRec rec = EditUtility({});
  // Cancel returns an empty record, so this one test covers both cancelling and a missing name or
  // path.
  if (!Filled(rec)) return;
  Utilities[size_t(UtilityCount)] = rec;
  // The cursor takes the old count, which is the new entry's index: with three entries it becomes
  // 3 and the count 4.
  m.cursor = UtilityCount++;
  // Read back what was saved; a list that could not be saved keeps the entry while it is open.
  if (SaveUtilities()) LoadUtilities();
}

void Revise(Menu& m) {
  // With nothing to revise the cursor points at no entry, so this becomes an Add.
  if (UtilityCount == 0) return Add(m);
  const UtilityRec rec = EditUtility(Utilities[size_t(m.cursor)]);
  // A cancelled or incomplete edit leaves the old entry in the table and the file untouched.
  if (!Filled(rec)) return;
  Utilities[size_t(m.cursor)] = rec;
  SaveUtilities();
}

void Delete(Menu& m) {
  // The count is tested first, so an empty list never asks for confirmation.
  if (UtilityCount == 0 || !ConfirmDelete(Utilities[size_t(m.cursor)])) return;
  // Closes the gap: with five entries and the cursor on 1, entries 2-4 move to 1-3. The old last
  // slot then lies beyond the count and is not shown or saved.
  std::move(Utilities.begin() + m.cursor + 1, Utilities.begin() + UtilityCount, Utilities.begin() + m.cursor);
  --UtilityCount;
  SaveUtilities();
  // The deleted entry may have been the last, so its index could now be past the end.
  m.cursor = 0;
}

void Act(Menu& m, int focus) {
  if (focus == AddFocus) Add(m);
  if (focus == ReviseFocus) Revise(m);
  if (focus == DeleteFocus) Delete(m);
}

void MoveCursor(Menu& m, ui::KeyCode code) {
  // Held at 0 for an empty list, where the count less one would put the cursor at -1.
  const int last = std::max(UtilityCount - 1, 0);
  if (code == ui::key::Home) m.cursor = 0;
  if (code == ui::key::Up) m.cursor = std::max(m.cursor - 1, 0);
  if (code == ui::key::End) m.cursor = last;
  if (code == ui::key::Down) m.cursor = std::min(m.cursor + 1, last);
}

// A left click; true when it closes the menu.
bool MenuClick(Menu& m) {
  for (int line = 0; line < UtilityCount; ++line) {
    if (!ui::MouseIn(ListLeft, ListTop + line, ListRight, ListTop + line)) continue;
    // The first click on an entry only selects it; a click on the entry already under the bar runs
    // it. With the focus on a button, a click just brings the focus back to the list.
    if (m.focus == ListFocus && m.cursor == line) {
      m.run = true;
      return true;
    }
    m.cursor = line;
    m.focus = ListFocus;
    return false;
  }
  if (ui::ButtonClicked(MenuButtons[3])) return true;
  for (int focus = AddFocus; focus <= DeleteFocus; ++focus) {
    const ui::ButtonRect& b = MenuButtons[focus - AddFocus];
    if (!ui::ButtonClicked(b)) continue;
    ui::FlashButton(b);
    // Set before acting, so the clicked button keeps the focus when its dialog closes.
    m.focus = focus;
    Act(m, focus);
    // The design puts the cursor on the second entry after a click on Add.
    if (focus == AddFocus) m.cursor = std::min(1, std::max(UtilityCount - 1, 0));
  }
  return false;
}

// The menu's input loop; returns when it closes.
void RunMenu(Menu& m) {
  for (;;) {
    DrawList(m);
    ui::KeyCode code;
    if (m.focus == ListFocus) {
      ui::ClearClicks();
      code = ui::ReadInputCode();
    } else {
      code = ui::FocusButton(MenuButtons[m.focus - AddFocus]);
    }
    switch (code) {
      case ui::key::Enter:
        if (m.focus == ListFocus) {
          // Enter on an empty list closes the menu without running anything.
          m.run = UtilityCount > 0;
          return;
        }
        if (m.focus == CancelFocus) return;
        ui::FlashButton(MenuButtons[m.focus - AddFocus]);
        Act(m, m.focus);
        break;
      case ui::key::Tab: case ui::key::ShiftTab:
        m.focus = NextFocus(m.focus, code, 5);
        break;
      case ui::key::Esc:
        return;
      case ui::key::LeftButton:
        if (MenuClick(m)) return;
        break;
      default:
        // Codes other than Home, End, Up and Down have no effect there.
        MoveCursor(m, code);
        break;
    }
  }
}

}  // namespace

UtilityRec EditUtility(const UtilityRec& start) {
  ui::ButtonColours colours(0x70, 0x7F);
  ui::OpenImageAt(screens::UtilityEdit, screens::UtilityEditLength, screens::UtilityEditCol, screens::UtilityEditRow,
                  screens::UtilityEditWidth, screens::UtilityEditHeight);
  // The dialog edits this copy, so the caller's record is unchanged until it takes the result.
  UtilityRec rec = start;
  for (int field = 0; field < 3; ++field) DrawEditField(*FieldText(rec, field), field);
  const int chosen = RunEdit(rec);
  ui::FlashButton(chosen == EditSaveFocus ? EditSave : EditCancel);
  ui::CloseWindow();
  if (chosen == EditCancelFocus) {
    platform::Delay(100);
    // The empty record is the sign of cancelling that Add and Revise test with Filled.
    return {};
  }
  return rec;  // the fields hold no more than their record's lengths
}

void UtilityMenu() {
  Menu m;
  {
    ui::ButtonColours colours(0x30, 0x3B);
    LoadUtilities();
    ui::OpenImageAt(screens::UtilityMenu, screens::UtilityMenuLength, screens::UtilityMenuCol,
                    screens::UtilityMenuRow, screens::UtilityMenuWidth, screens::UtilityMenuHeight);
    RunMenu(m);
    ui::CloseWindow();
  }
  // Outside the block above, so the menu's window is closed and its colours object gone before the
  // utility starts.
  if (m.run) {
    const UtilityRec& rec = Utilities[size_t(m.cursor)];
    // Without a hook the choice is dropped and the menu just closes.
    if (RunUtilityProc != nullptr) RunUtilityProc(rec.UtilityPath, rec.UtilitySwitches);
  }
}

}  // namespace utils
