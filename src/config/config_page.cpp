/*
 * Draws and edits the elements of a configuration page and moves the focus between them. The
 * editing functions show an element as focused, wait for input, draw it unfocused again and return
 * the key code that ended it. A page hands that code to MoveOnPage first and deals itself with
 * what is left.
 */
#include "config/config_page.h"

#include <algorithm>

#include "ui/buttons.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/mouse.h"

namespace config {

void DrawPageText(const std::string& text, int row, int x1, int x2) {
  ui::ClearBox(x1, row, x2, row, PageFieldAttr);
  if (text.empty()) {
    ui::WriteAt("<none>", row, x1, PageNoneAttr);
  } else {
    // Only the drawing is cut: columns 29 to 77 show 49 characters, while the text keeps its full
    // length.
    ui::WriteAt(text.substr(0, size_t(x2 - x1 + 1)), row, x1, PageFieldAttr);
  }
}

ui::KeyCode EditPageText(std::string& text, int maxLen, int row, int x1, int x2, bool oneWord) {
  ui::ClearClicks();  // the field would take the click that focused it for another
  const ui::KeyCode code =
      oneWord ? ui::EditWordField(text, maxLen, row, x1, x2) : ui::EditTextField(text, maxLen, row, x1, x2);
  DrawPageText(text, row, x1, x2);
  return code;
}

ui::KeyCode FocusChoice(int row, int x1, int x2) {
  ui::SetAttrBox(x1, row, x2, row, PageChoiceAttr);
  ui::ClearClicks();
  const ui::KeyCode code = ui::ReadInputCode();
  ui::SetAttrBox(x1, row, x2, row, PageFieldAttr);
  return code;
}

void DrawPageBox(int column, int row, bool on) {
  ui::SetAttrBox(column - 1, row, column + 1, row, PageBoxAttr);
  ui::DrawCheckMark(column, row, PageBoxAttr, on);
}

ui::KeyCode FocusPageBox(int column, int row, bool on) {
  ui::SetAttrBox(column - 1, row, column + 1, row, PageBoxFocusAttr);
  ui::DrawCheckMark(column, row, PageBoxFocusAttr, on);
  ui::ClearClicks();
  const ui::KeyCode code = ui::ReadInputCode();
  DrawPageBox(column, row, on);
  return code;
}

void ShowPageHelp(const char* text) {
  constexpr int HelpRow = 21, Left = 2, Right = 79;
  ui::FillBox(Left, HelpRow, Right, HelpRow, 0xC4, 0x1F);  // the separator's line
  const std::string help = std::string(" ") + text + " ";
  // Centred on column 41: 23 characters and two blanks make 25, starting at 29. More than 76
  // characters would run over the box.
  ui::WriteAt(help, HelpRow, 41 - int(help.size()) / 2, 0x1E);
}

int CycleFocus(int focus, ui::KeyCode code, int count) {
  if (code == ui::key::Tab) return focus == count ? 1 : focus + 1;
  return focus == 1 ? count : focus - 1;
}

// With lastField 14, Save is 15, so Esc moves the focus to 16, PgUp to 17 and PgDn to 18. Up from
// a button goes back to the last field, and Down stops at Save. A result of 0 means the key is
// used up, unlike nullopt.
std::optional<int> MoveOnPage(int& focus, ui::KeyCode code, int lastField, int lastFocus) {
  const int save = lastField + 1;  // Save, Exit, Prev, Next
  switch (code) {
    case ui::key::Tab: case ui::key::ShiftTab:
      focus = CycleFocus(focus, code, lastFocus);
      return 0;
    case ui::key::Esc:
      focus = save + 1;
      return PageExit;
    case ui::key::Up:
      focus = focus > lastField ? lastField : std::max(focus - 1, 1);
      return 0;
    case ui::key::Down:
      if (focus <= lastField) ++focus;
      return 0;
    case ui::key::PgUp:
      focus = save + 2;
      return PagePrev;
    case ui::key::PgDn:
      focus = save + 3;
      return PageNext;
    default:
      return std::nullopt;
  }
}

}  // namespace config
