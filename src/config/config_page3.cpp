// Configuration page 3: the user-interface switches, DOOM's own settings, the chat macros.
#include <algorithm>

#include "config/config_page.h"
#include "config/doom_cfg.h"
#include "config/message_box.h"
#include "platform/dos.h"
#include "screens/config_page3.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/image.h"
#include "ui/mouse.h"
#include "ui/strings.h"

namespace config {

namespace {

// Boxes 1 to 8 have no names here. The numbers follow the order of Help, which is indexed by focus
// - 1; 21 to 24 are the page buttons, so focus - FirstButton indexes PageButtons and
// PageButtonResult.
enum Focus { FontFocus = 9, SortFocus = 10, FirstBar = 11, LastBar = 15, SetMouseFocus = 16, HorzFocus = 17,
             VertFocus = 18, DemoFocus = 19, MacroFocus = 20, FirstButton = 21, ImportFocus = 25 };
constexpr int BoxColumn = 33;
constexpr int BarLeft = 62;  // a bar's value 0 (its first lit cell is the next column)
// Columns 15 to 76 are 62 cells, the same as MacroMax, so a macro of full length fits its line.
constexpr int MacroTop = 17, MacroRows = 4, MacroLeft = 15, MacroRight = 76, MacroMax = 62;
// 10 macros less 4 rows gives 6: at the last top the rows show macros 6 to 9.
constexpr int MacroLastTop = ChatMacroCount - MacroRows;
constexpr int ScrollColumn = 77;
constexpr ui::ButtonRect ImportButton{35, 22, 61, 24};

// What each element is for, shown while it has the focus.
constexpr const char* Help[ImportFocus] = {
    "DOOM plays in low detail",
    "The current player is stored before another is loaded, and at exit",
    "DOOM shows its messages",
    "The main screen opens with the player list",
    "Initialize the video mode",
    "No palette fades",
    "Every warning is answered yes without being shown",
    "No QXLOGO.BIN at start-up",
    "Enter: choose a screen font (*.DFF) in QX's directory",
    "Enter: the next order of the player list",
    "DOOM's sound effects volume, 0 to 15",
    "DOOM's music volume, 0 to 15",
    "DOOM's mouse sensitivity, 0 to 9",
    "DOOM's screen size, 3 to 11",
    "DOOM's gamma correction, 0 to 4",
    "The mouse speed below is set before a game and restored after it",
    "Horizontal mouse speed, 1 to 100",
    "Vertical mouse speed, 1 to 100",
    "The demo buffer in kilobytes, 1 to 16000",
    "DOOM's chat macros, up to 62 characters each",
    "Save this configuration",
    "Leave without saving",
    "The previous page",
    "The next page",
    "DOOM's settings and chat macros from DEFAULT.CFG",
};

// DoomSettings entries that the page shows.
enum Setting { MouseSensitivity = 0, SfxVolume = 1, MusicVolume = 2, ShowMessages = 3, ScreenBlocks = 23,
               DetailLevel = 24, UseGamma = 32 };

// Boxes 1..8 and 16: a flag, or a DOOM setting that is on when it is 1.
struct Box {
  int focus, row;
  // Null selects the DOOM setting; otherwise the setting member is not looked at and stands at 0.
  bool ConfigRecord::*flag;
  int setting;
};
constexpr Box Boxes[9] = {{1, 3, nullptr, DetailLevel},
                          {2, 4, &ConfigRecord::AutoUpdate, 0},
                          {3, 5, nullptr, ShowMessages},
                          {4, 7, &ConfigRecord::StartWithList, 0},
                          {5, 8, &ConfigRecord::InitVideo, 0},
                          {6, 9, &ConfigRecord::NoFade, 0},
                          {7, 10, &ConfigRecord::NoWarnings, 0},
                          {8, 11, &ConfigRecord::SkipLogo, 0},
                          {SetMouseFocus, 12, &ConfigRecord::SetMouse, 0}};

// Bars 11..15: a DOOM setting from min to max, drawn from 0.
struct Bar {
  int row, setting, min, max;
};
// In focus order, since EditElement takes Bars[focus - FirstBar] and ClickField turns an index
// back into a focus.
constexpr Bar Bars[5] = {{6, SfxVolume, 0, 15}, {7, MusicVolume, 0, 15}, {8, MouseSensitivity, 0, 9},
                         {9, ScreenBlocks, 3, 11}, {10, UseGamma, 0, 4}};

struct Number {
  int row, x1, x2, min, max;
};
// In the order of HorzFocus to DemoFocus, as the index is focus - HorzFocus. The limit of 100 lets
// SetNumber narrow the mouse speeds to a byte without loss.
constexpr Number Numbers[3] = {{12, 50, 53, 1, 100}, {12, 69, 72, 1, 100}, {14, 29, 32, 1, 16000}};

struct Page {
  ConfigRecord& c;
  int& focus;
  // Stays within 0 to MacroLastTop; with row within 0 to 3, top + row is the macro being edited
  // and cannot pass 9.
  int top = 0;  // first macro shown
  int row = 0;  // the focused macro's line
};

// A search, because the box focuses jump from 8 to 16. Null tells EditElement and Act that the
// element is no box.
const Box* BoxOf(int focus) {
  for (const Box& b : Boxes)
    if (b.focus == focus) return &b;
  return nullptr;
}

bool IsOn(const ConfigRecord& c, const Box& b) { return b.flag ? c.*b.flag : c.DoomSettings[size_t(b.setting)] == 1; }

// A DOOM setting is on at 1 alone, so one that holds 2 counts as off: the first toggle makes it 1,
// the next 0.
void Toggle(ConfigRecord& c, const Box& b) {
  if (b.flag) {
    c.*b.flag = !(c.*b.flag);
  } else {
    c.DoomSettings[size_t(b.setting)] = IsOn(c, b) ? 0 : 1;
  }
  DrawPageBox(BoxColumn, b.row, IsOn(c, b));
}

// The bar's value as drawn: 0 .. max - min, a value out of range shown at its limit.
int BarCells(const ConfigRecord& c, const Bar& b) {
  // ScreenBlocks runs from 3 to 11: a stored 9 gives 6 cells, while a stored 20 is taken as 11 and
  // gives 8. The record itself is not changed.
  return std::clamp(int(c.DoomSettings[size_t(b.setting)]), b.min, b.max) - b.min;
}

void DrawBar(const ConfigRecord& c, const Bar& b) {
  ui::DrawSlider(BarLeft, b.row, 0x1B, 0x13, BarCells(c, b), b.max - b.min);
}

int16_t NumberValue(const ConfigRecord& c, int focus) {
  if (focus == HorzFocus) return c.MouseHorz;
  if (focus == VertFocus) return c.MouseVert;
  return c.DemoBufferKB;
}

void SetNumber(ConfigRecord& c, int focus, int16_t value) {
  if (focus == HorzFocus) c.MouseHorz = uint8_t(value);
  if (focus == VertFocus) c.MouseVert = uint8_t(value);
  if (focus == DemoFocus) c.DemoBufferKB = value;
}

void DrawNumber(const ConfigRecord& c, int focus) {
  const Number& n = Numbers[focus - HorzFocus];
  ui::ClearBox(n.x1, n.row, n.x2, n.row, PageFieldAttr);
  ui::WriteAt(ui::IntToText(NumberValue(c, focus)), n.row, n.x1, PageFieldAttr);
}

void DrawSort(const ConfigRecord& c) {
  static const char* const names[3] = {"Handle", "Phone ", "Rating"};
  ui::ClearBox(64, 4, 76, 4, PageFieldAttr);
  // An order above 2 is drawn as the handle order, which keeps the index inside names; StepSort
  // takes such a value to 0.
  ui::WriteAt(names[c.SortOrder <= 2 ? c.SortOrder : 0], 4, 65, PageFieldAttr);
}

void DrawMacros(const Page& p) {
  for (int line = 0; line < MacroRows; ++line) {
    const int macro = p.top + line;
    ui::WriteAt(std::to_string(macro), MacroTop + line, 10, 0x1F);
    DrawPageText(p.c.ChatMacros[size_t(macro)], MacroTop + line, MacroLeft, MacroRight);
  }
}

void DrawAll(const Page& p) {
  ConfigRecord& c = p.c;
  for (const Box& b : Boxes) DrawPageBox(BoxColumn, b.row, IsOn(c, b));
  DrawPageText(c.FontFile, 3, 64, 75);
  DrawSort(c);
  for (const Bar& b : Bars) DrawBar(c, b);
  for (int f = HorzFocus; f <= DemoFocus; ++f) DrawNumber(c, f);
  DrawMacros(p);
}

// DEFAULT.CFG from the directories of the configuration in force, not those edited on page 1.
void ImportDefaults(Page& p) {
  // The import fills a copy, so a failed one leaves the page's record as it was.
  ConfigRecord imported = p.c;
  imported.DoomDir = ConfigRec.DoomDir;
  imported.Doom2Dir = ConfigRec.Doom2Dir;
  p.focus = 1;
  // A missing file is reported by the import itself.
  if (const int e = ImportCFG(imported); e != 0) {
    if (e != platform::doserr::FileNotFound) MessageBox("DEFAULT.CFG could not be read; nothing was imported.");
    return;
  }
  // Puts the directories being edited on page 1 back into the copy; without this the assignment
  // below would replace them with those in force.
  imported.DoomDir = p.c.DoomDir;
  imported.Doom2Dir = p.c.Doom2Dir;
  p.c = imported;
  // Boxes, bars and macros may all have changed, so the whole page is drawn again.
  DrawAll(p);
}

void PickFont(ConfigRecord& c) {
  ChooseFont(c);
  DrawPageText(c.FontFile, 3, 64, 75);
}

void StepSort(ConfigRecord& c) {
  c.SortOrder = uint8_t(c.SortOrder >= 2 ? 0 : c.SortOrder + 1);
  DrawSort(c);
}

// Up and Down move the focused row first and shift the list once the row is at the edge: from top
// 0 and row 3, Down gives top 1, so macro 4 comes into the same line. At top 6 it stays put. PgUp
// and PgDn change top and keep the row.
void ScrollMacros(Page& p, ui::KeyCode code) {
  if (code == ui::key::Up) {
    if (p.row > 0) --p.row;
    else p.top = std::max(p.top - 1, 0);
  } else if (code == ui::key::Down) {
    if (p.row < MacroRows - 1) ++p.row;
    else p.top = std::min(p.top + 1, MacroLastTop);
  } else if (code == ui::key::PgUp) {
    p.top = 0;
  } else if (code == ui::key::PgDn) {
    p.top = MacroLastTop;
  }
  DrawMacros(p);
}

// Stores what the user entered and returns the key that ended the element, for Act to handle.
ui::KeyCode EditElement(Page& p) {
  ConfigRecord& c = p.c;
  const int focus = p.focus;
  ShowPageHelp(Help[focus - 1]);
  // Comes before the page buttons, since 25 - FirstButton is 4 and their indexes end at 3.
  if (focus == ImportFocus) return ui::FocusButton(ImportButton);
  if (focus >= FirstButton) return ui::FocusButton(PageButtons[focus - FirstButton]);
  if (const Box* b = BoxOf(focus)) return FocusPageBox(BoxColumn, b->row, IsOn(c, *b));
  if (focus == FontFocus) return FocusChoice(3, 64, 75);
  if (focus == SortFocus) return FocusChoice(4, 64, 76);
  if (focus == MacroFocus) {
    return EditPageText(c.ChatMacros[size_t(p.top + p.row)], MacroMax, MacroTop + p.row, MacroLeft, MacroRight);
  }
  if (focus >= FirstBar && focus <= LastBar) {
    const Bar& b = Bars[focus - FirstBar];
    int16_t cells = int16_t(BarCells(c, b));
    const int16_t before = cells;
    const ui::KeyCode code = ui::EditSlider(BarLeft, b.row, cells, b.max - b.min);
    // Written back on a real change alone: a setting outside its limits is drawn clamped, and
    // merely passing over the bar must not replace it. A gamma of 7 shows as 4 and stays 7 until
    // the slider moves.
    if (cells != before) c.DoomSettings[size_t(b.setting)] = int16_t(cells + b.min);
    return code;
  }
  // The focus is 17 to 19 by now, so the index is 0 to 2.
  const Number& n = Numbers[focus - HorzFocus];
  int16_t value = NumberValue(c, focus);
  ui::ClearClicks();  // as for the text fields
  const ui::KeyCode code = ui::EditIntField(value, int16_t(n.min), int16_t(n.max), n.row, n.x1, n.x2);
  SetNumber(c, focus, value);
  DrawNumber(c, focus);
  return code;
}

// A click on a field or a bar: it takes the focus (a bar also its value).
void ClickField(Page& p) {
  ConfigRecord& c = p.c;
  for (int i = 0; i < 5; ++i) {
    const Bar& b = Bars[i];
    if (!ui::MouseIn(BarLeft, b.row, BarLeft + b.max - b.min, b.row)) continue;
    // The column gives the value: for the screen size, column 66 is 66 - 62 + 3 = 7. The MouseIn
    // test has already held the result between min and max.
    c.DoomSettings[size_t(b.setting)] = int16_t(ui::MouseX - BarLeft + b.min);
    p.focus = FirstBar + i;
    DrawBar(c, b);
  }
  for (int f = HorzFocus; f <= DemoFocus; ++f) {
    const Number& n = Numbers[f - HorzFocus];
    if (ui::MouseIn(n.x1, n.row, n.x2, n.row)) p.focus = f;
  }
}

// A click on a macro row focuses it; one on a scroll mark scrolls the list.
void ClickMacros(Page& p) {
  // The marks in column 77 from the top down. The first and last act like the arrow keys, so they
  // move the focused row before the list shifts.
  const ui::KeyCode scroll[MacroRows] = {ui::key::Up, ui::key::PgUp, ui::key::PgDn, ui::key::Down};
  for (int line = 0; line < MacroRows; ++line) {
    const int row = MacroTop + line;
    if (ui::MouseIn(MacroLeft, row, MacroRight, row)) {
      p.focus = MacroFocus;
      p.row = line;
    } else if (ui::MouseIn(ScrollColumn, row, ScrollColumn, row)) {
      p.focus = MacroFocus;
      ScrollMacros(p, scroll[line]);
    }
  }
}

// A left click: the page's result when a page button was clicked, else 0.
int Click(Page& p) {
  ConfigRecord& c = p.c;
  for (int b = 0; b < 4; ++b) {
    if (!ui::ButtonClicked(PageButtons[b])) continue;
    p.focus = FirstButton + b;
    return PageButtonResult[b];
  }
  // ImportDefaults moves the focus to element 1, so the button does not keep it.
  if (ui::ButtonClicked(ImportButton)) {
    ImportDefaults(p);
    return 0;
  }
  for (const Box& b : Boxes) {
    if (!ui::MouseIn(BoxColumn - 1, b.row, BoxColumn + 1, b.row)) continue;
    p.focus = b.focus;
    Toggle(c, b);
    return 0;
  }
  if (ui::MouseIn(64, 3, 75, 3)) {
    p.focus = FontFocus;
    PickFont(c);
  } else if (ui::MouseIn(65, 4, 76, 4)) {
    p.focus = SortFocus;
    StepSort(c);
  } else {
    // Neither call reports a hit. Their areas lie on different rows, so at most one of them acts
    // on a click.
    ClickField(p);
    ClickMacros(p);
  }
  return 0;
}

// The page has two columns: boxes on the left; font, order and bars on the right. Both lead into
// row 12, so Up from the mouse box returns to the left column and from the vertical speed to the
// right. The macros do not come here, as Act scrolls them instead.
int Up(const Page& p) {
  const int f = p.focus;
  if ((f >= 2 && f <= 8) || (f >= SortFocus && f <= LastBar)) return f - 1;
  if (f == SetMouseFocus) return 8;
  if (f == VertFocus) return LastBar;
  if (f == DemoFocus) return VertFocus;
  return DemoFocus;  // from 1, the font, Horz and the buttons
}

// Box 8 leads to the mouse box and the last bar to the vertical speed, both in row 12; from there
// the way goes to the demo buffer and then the macros.
int Down(const Page& p) {
  const int f = p.focus;
  if ((f >= 1 && f <= 7) || (f >= FontFocus && f <= 14)) return f + 1;
  if (f == 8) return SetMouseFocus;
  if (f == LastBar) return VertFocus;
  if (f >= SetMouseFocus && f <= VertFocus) return DemoFocus;
  if (f == DemoFocus) return MacroFocus;
  return f;  // the buttons
}

int Act(Page& p, ui::KeyCode code) {
  int& focus = p.focus;
  const bool onButton = focus >= FirstButton;
  const bool onMacros = focus == MacroFocus;
  switch (code) {
    // On a box, bar, number or macro, Enter moves to the next element; from the macros that is the
    // first page button.
    case ui::key::Enter:
      if (focus == ImportFocus) ImportDefaults(p);
      else if (onButton) return PageButtonResult[focus - FirstButton];
      else if (focus == FontFocus) PickFont(p.c);
      else if (focus == SortFocus) StepSort(p.c);
      else ++focus;
      return 0;
    case ui::key::Space:
      if (const Box* b = BoxOf(focus)) Toggle(p.c, *b);
      return 0;
    case ui::key::Tab: case ui::key::ShiftTab:
      focus = CycleFocus(focus, code, ImportFocus);
      return 0;
    case ui::key::Esc:
      // This is the exit button: if the user then declines to leave, the page opens again with the
      // focus on it.
      focus = 22;
      return PageExit;
    case ui::key::Left: case ui::key::Right: {
      const int step = code == ui::key::Left ? -1 : 1;
      // Left and Right work within two groups, the mouse elements of row 12 and the buttons, and
      // stop at the ends of each.
      if (focus >= SetMouseFocus && focus <= VertFocus) focus = std::clamp<int>(focus + step, SetMouseFocus, VertFocus);
      if (onButton) focus = std::clamp<int>(focus + step, FirstButton, ImportFocus);
      return 0;
    }
    case ui::key::Up: case ui::key::Down:
      if (onMacros) ScrollMacros(p, code);
      else focus = code == ui::key::Up ? Up(p) : Down(p);
      return 0;
    case ui::key::PgUp: case ui::key::PgDn:
      // In the macros these keys scroll; elsewhere they change the page and leave the focus on the
      // matching button for the next visit.
      if (onMacros) {
        ScrollMacros(p, code);
        return 0;
      }
      focus = code == ui::key::PgUp ? 23 : 24;
      return code == ui::key::PgUp ? PagePrev : PageNext;
    case ui::key::LeftButton:
      return Click(p);
    default:
      return 0;
  }
}

}  // namespace

PageResult ConfigPage3(ConfigRecord& c, int& focus) {
  // The macro list starts at top 0 and row 0 at each opening; the focus comes back from the
  // caller.
  Page p{c, focus};
  // The image is the background, so it has to be drawn before the values that DrawAll puts over
  // it.
  ui::DrawImage(1, 1, screens::ConfigPage3, screens::ConfigPage3Length);
  DrawAll(p);
  for (;;) {
    const ui::KeyCode code = EditElement(p);
    const int result = Act(p, code);
    if (result != 0) return PageResult(result);
  }
}

}  // namespace config
