// What the three configuration pages share: their result, the page buttons, and how a text,
// a chooser field and a check box are drawn and take the focus.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/config_rec.h"
#include "ui/buttons.h"
#include "ui/input.h"

namespace config {

enum PageResult { PageSave = 1, PageExit = 2, PageNext = 3, PagePrev = 4 };

// Save, Exit, Prev, Next on every page, rows 22..24.
inline constexpr ui::ButtonRect PageButtons[4] = {
    {3, 22, 10, 24}, {11, 22, 18, 24}, {19, 22, 26, 24}, {27, 22, 34, 24}};
// The result of the page button at index 0..3.
inline constexpr PageResult PageButtonResult[4] = {PageSave, PageExit, PagePrev, PageNext};

inline constexpr uint8_t PageFieldAttr = 0x0A;   // a field's text
inline constexpr uint8_t PageNoneAttr = 0x08;    // "<none>" for an empty text
inline constexpr uint8_t PageChoiceAttr = 0x3F;  // a chooser field with the focus
inline constexpr uint8_t PageBoxAttr = 0x17;
inline constexpr uint8_t PageBoxFocusAttr = 0x0F;

// The text on its field's cells, "<none>" when empty.
void DrawPageText(const std::string& text, int row, int x1, int x2);
// The library's text field (its one-word field for a value of a command line), then the text
// drawn again as the page shows it.
ui::KeyCode EditPageText(std::string& text, int maxLen, int row, int x1, int x2, bool oneWord = false);
// A field whose value is chosen elsewhere: highlighted until one input arrives.
ui::KeyCode FocusChoice(int row, int x1, int x2);
void DrawPageBox(int column, int row, bool on);
// A check box with the focus until one input arrives; the page decides what the input does.
ui::KeyCode FocusPageBox(int column, int row, bool on);

// The focused element's help on the page's separator line (row 21).
void ShowPageHelp(const char* text);

// Tab and Shift-Tab: the next or previous element, `count` wrapping to 1 and 1 to `count`.
int CycleFocus(int focus, ui::KeyCode code, int count);

// Tab, Esc, Up, Down, PgUp and PgDn on a page whose fields 1..lastField stand over its page
// buttons, with elements up to `lastFocus`: the page result (0 for none), or nullopt for any
// other key.
std::optional<int> MoveOnPage(int& focus, ui::KeyCode code, int lastField, int lastFocus);

// The pages on the working copy; `focus` is the page's own element and stays between visits.
PageResult ConfigPage1(ConfigRecord& c, int& focus);
PageResult ConfigPage2(ConfigRecord& c, int& focus);
PageResult ConfigPage3(ConfigRecord& c, int& focus);

// The font chooser of page 3; sets c.FontFile and shows the font chosen.
void ChooseFont(ConfigRecord& c);

}  // namespace config
