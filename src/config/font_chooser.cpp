// The font chooser of configuration page 3: "<none>" and the *.DFF files of the program's
// directory; the font chosen is shown at once.
#include <algorithm>
#include <vector>

#include "config/config_page.h"
#include "config/fonts.h"
#include "config/message_box.h"
#include "platform/machine.h"
#include "screens/font_chooser.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/mouse.h"
#include "ui/window.h"

namespace config {

namespace {

constexpr size_t MaxEntries = 30;
constexpr int ListTop = 8, ListRows = 7, ListLeft = 32, ListRight = 39, MarkColumn = 40;
constexpr ui::ButtonRect UseButton{31, 16, 40, 18}, CancelButton{31, 19, 40, 21};
constexpr char NoFont[] = "<none>";
enum Focus { ListFocus = 1, UseFocus, CancelFocus };

struct Chooser {
  std::vector<std::string> entries;
  int top = 1;     // entry shown first, from 1
  int cursor = 0;  // line 0..6
  int focus = ListFocus;
  int Count() const { return int(entries.size()); }
};

// "<none>", then the font names without extension in directory order.
std::vector<std::string> FontEntries() {
  std::vector<std::string> entries{NoFont};
  platform::SearchRec search;
  for (int e = platform::dos().FindFirst("*.DFF", 0, search); e == 0 && entries.size() < MaxEntries;
       e = platform::dos().FindNext(search)) {
    const std::string& name = search.Name();
    entries.push_back(name.substr(0, name.find('.')));
  }
  return entries;
}

void DrawList(const Chooser& ch) {
  ui::ClearBox(ListLeft, ListTop, ListRight, ListTop + ListRows - 1, 0x30);
  for (int line = 0; line < ListRows; ++line) {
    const int entry = ch.top + line;
    if (entry > ch.Count()) break;
    ui::WriteAt(ch.entries[size_t(entry - 1)], ListTop + line, ListLeft, 0x30);
  }
  const int row = ListTop + ch.cursor;
  ui::SetAttrBox(ListLeft, row, ListRight, row, ch.focus == ListFocus ? 0x1F : 0x3F);
}

void Move(Chooser& ch, ui::KeyCode code) {
  const int last = ch.Count();
  switch (code) {
    case ui::key::Up:
      if (ch.cursor > 0) --ch.cursor;
      else if (ch.top > 1) --ch.top;
      break;
    case ui::key::Down:
      if (ch.top + ch.cursor >= last) break;
      if (ch.cursor < ListRows - 1) ++ch.cursor;
      else ++ch.top;
      break;
    case ui::key::PgUp:
      if (ch.top > ListRows) {
        ch.top -= ListRows;
      } else {
        ch.top = 1;
        ch.cursor = 0;
      }
      break;
    case ui::key::PgDn:
      if (last < ch.top + 2 * ListRows - 1) {  // fewer than two pages left: show the last seven
        ch.top = std::max(1, last - ListRows + 1);
        ch.cursor = last - ch.top;
      } else {
        ch.top += ListRows;
      }
      break;
    default:
      break;
  }
}

// A left click: the button it chooses, or 0.
int Click(Chooser& ch) {
  for (int line = 0; line < ListRows; ++line) {
    if (ui::MouseIn(ListLeft, ListTop + line, ListRight, ListTop + line) && ch.top + line <= ch.Count()) {
      ch.cursor = line;
      return UseFocus;
    }
  }
  const std::pair<int, ui::KeyCode> marks[] = {
      {ListTop, ui::key::Up}, {ListTop + 1, ui::key::PgUp}, {ListTop + 5, ui::key::PgDn}, {ListTop + 6, ui::key::Down}};
  for (auto [row, code] : marks)
    if (ui::MouseIn(MarkColumn, row, MarkColumn, row)) Move(ch, code);
  if (ui::ButtonClicked(UseButton)) return UseFocus;
  if (ui::ButtonClicked(CancelButton)) return CancelFocus;
  return 0;
}

// The chooser's input loop: UseFocus or CancelFocus.
int Run(Chooser& ch) {
  for (;;) {
    DrawList(ch);
    ui::KeyCode code;
    if (ch.focus == ListFocus) {
      ui::ClearClicks();
      code = ui::ReadInputCode();
    } else {
      code = ui::FocusButton(ch.focus == UseFocus ? UseButton : CancelButton);
    }
    switch (code) {
      case ui::key::Enter:
        if (ch.focus != ListFocus) return ch.focus;
        ch.focus = UseFocus;
        break;
      case ui::key::Tab: case ui::key::ShiftTab:
        ch.focus = CycleFocus(ch.focus, code, CancelFocus);
        break;
      case ui::key::Esc:
        return CancelFocus;
      case ui::key::LeftButton:
        if (int chosen = Click(ch)) return chosen;
        break;
      default:
        Move(ch, code);
        break;
    }
  }
}

// The loader reports a bad file and empties the configuration's FontFile. While a font is
// only tried, the configuration carries its name, so that its own font name outlives a bad try.
bool TryFont(const std::string& file) {
  const std::string own = ConfigRec.FontFile;
  ConfigRec.FontFile = file;
  ReadFontFile(file);
  const bool read = !ConfigRec.FontFile.empty();
  UseFont();
  ConfigRec.FontFile = own;
  return read;
}

}  // namespace

void ChooseFont(ConfigRecord& c) {
  Chooser ch;
  ch.entries = FontEntries();
  if (ch.Count() == 1) {
    MessageBox("There are no fonts (*.DFF files) in your QX directory.");
    return;
  }
  ui::OpenImageAt(screens::FontChooser, screens::FontChooserLength, screens::FontChooserCol, screens::FontChooserRow,
                  screens::FontChooserWidth, screens::FontChooserHeight);
  const int chosen = Run(ch);
  ui::FlashButton(chosen == UseFocus ? UseButton : CancelButton);
  ui::CloseWindow();
  if (chosen == CancelFocus) return;
  const std::string& entry = ch.entries[size_t(ch.top + ch.cursor - 1)];
  if (entry == NoFont) {
    c.FontFile.clear();
    return;
  }
  c.FontFile = entry + ".DFF";
  if (!TryFont(c.FontFile)) c.FontFile.clear();
}

}  // namespace config
