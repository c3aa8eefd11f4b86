// "Select a Player": the nine-row player list with its buttons and sort buttons.
#include <algorithm>
#include <string>

#include "config/config_rec.h"
#include "config/message_box.h"
#include "platform/machine.h"
#include "players/dialog_parts.h"
#include "players/player_files.h"
#include "players/player_ops.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/window.h"

namespace players {

namespace {

// The screen rows 9 to 17 show entries of KeyTable. Clearing, highlighting, paging and the mouse
// areas all build on these numbers, so a change here moves them together.
constexpr int ListRows = 9;
constexpr int FirstRow = 9;
constexpr int BarX1 = 10, BarX2 = 70;
constexpr int MarkCol = 71;

// Focus elements: the list, then the buttons in screen order.
enum Element { List = 1, Select, Search, Delete, Cancel, SortHandle, SortPhone, SortRating };
// Must equal the last value of Element, because Tab wraps with it: from 8, 8 % 8 + 1 gives 1, the
// list.
constexpr int ElementCount = 8;

// Kept in the order of Element from Select on, since ButtonOf finds a button by subtraction. List
// has no entry here and must not be passed to it.
const DialogButton Buttons[] = {
    {{9, 20, 16, 22}, "Select"},  {{17, 20, 24, 22}, "Search"},  {{25, 20, 32, 22}, "Delete"},
    {{34, 20, 41, 22}, "Cancel"}, {{47, 20, 54, 22}, "Handle"},  {{55, 20, 63, 22}, "Phone #"},
    {{64, 20, 71, 22}, "Rating"},
};

const DialogButton& ButtonOf(int element) { return Buttons[element - Select]; }

// The highlighted player is KeyTable entry top + row: top counts from 1, row from 0 to 8. With top
// 4 and row 2 it is entry 6. The result stays -1, the value for a cancelled list, until Choose
// sets it.
struct ListState {
  int top = 1;
  int row = 0;
  int focus = List;
  int16_t result = -1;
  bool done = false;
};

// Pads a rating to two places so that the column lines up: 5 becomes "05", 10 stays "10".
std::string TwoDigits(int16_t n) {
  std::string text = std::to_string(n);
  return text.size() < 2 ? "0" + text : text;
}

void DrawStatic() {
  ui::WriteAt("Player Handle", 7, 11, DialogTitleAttr);
  ui::WriteAt("Player's Data Phone #", 7, 38, DialogTitleAttr);
  ui::WriteAt("Rating", 7, 65, DialogTitleAttr);
  ui::WriteAt("Sort list by...", 19, 53, DialogAttr);
  // The four marks stand at rows 9, 10, 16 and 17; MapClick tests the same cells, so both must
  // change together.
  ui::WriteAt(std::string(1, LineUpMark), FirstRow, MarkCol, DialogAttr);
  ui::WriteAt(std::string(1, PageUpMark), FirstRow + 1, MarkCol, DialogAttr);
  ui::WriteAt(std::string(1, PageDownMark), FirstRow + 7, MarkCol, DialogAttr);
  ui::WriteAt(std::string(1, LineDownMark), FirstRow + 8, MarkCol, DialogAttr);
}

void Draw(const ListState& s) {
  for (int r = 0; r < ListRows; ++r) {
    const int y = FirstRow + r;
    // Each row is cleared even when no player falls on it, so that a shorter list after a deletion
    // leaves no old text behind.
    ui::ClearBox(BarX1, y, BarX2, y, DialogAttr);
    const int index = s.top + r;
    if (index <= PlayerCount) {
      const PlayerKey& key = KeyTable[size_t(index)];
      ui::WriteAt(key.Handle, y, 11, DialogAttr);
      ui::WriteAt(key.DataPhone, y, 38, DialogAttr);
      ui::WriteAt(TwoDigits(key.Rating), y, 66, DialogAttr);
    }
    if (r == s.row) ui::SetAttrBox(BarX1, y, BarX2, y, s.focus == List ? BarFocusAttr : BarAttr);
  }
  for (int e = Select; e <= SortRating; ++e) {
    // The sort buttons follow the values of SortOrder: 0 handle, 1 phone, 2 rating. The one in
    // force is drawn pressed.
    const bool pressed = e >= SortHandle && e - SortHandle == config::ConfigRec.SortOrder;
    DrawDialogButton(ButtonOf(e), s.focus == e, pressed);
  }
}

// The found player becomes the highlighted entry, as near the top as the list allows.
void ShowPlayer(ListState& s, int b) {
  // With 20 players the last full page starts at 12: player 15 gives top 12 and row 3, player 5
  // gives top 5 and row 0. With fewer than nine players top is held at 1.
  if (b > PlayerCount - (ListRows - 1)) {
    s.top = std::max(1, PlayerCount - (ListRows - 1));
    s.row = b - s.top;
  } else {
    s.top = b;
    s.row = 0;
  }
}

void LineUp(ListState& s) {
  // From a button, the first press only brings the focus back to the list; the highlight stays
  // where it was.
  if (s.focus != List) {
    s.focus = List;
  } else if (s.row > 0) {
    --s.row;
  } else if (s.top > 1) {
    --s.top;
  }
}

void LineDown(ListState& s) {
  if (s.focus != List) {
    s.focus = List;
  } else if (s.top + s.row < PlayerCount) {
    if (s.row < ListRows - 1) {
      ++s.row;
    } else {
      ++s.top;
    }
  }
}

void PageUp(ListState& s) {
  if (PlayerCount < ListRows + 1) return;
  s.top -= ListRows;
  // From top 10 a page up gives 1 and keeps the row; from top 5 it would give -4, so the highlight
  // goes to the first player.
  if (s.top < 1) {
    s.top = 1;
    s.row = 0;
  }
}

void PageDown(ListState& s) {
  if (PlayerCount < ListRows + 1) return;
  s.top += ListRows;
  // With 20 players, top 10 would become 19; it is held at 12 and the row set to 8, which
  // highlights player 20. The early return above keeps this limit from falling below 1.
  if (s.top > PlayerCount - (ListRows - 1)) {
    s.top = PlayerCount - (ListRows - 1);
    s.row = ListRows - 1;
  }
}

void Choose(ListState& s, int16_t result) {
  s.result = result;
  s.done = true;
}

// A button's action; a search chosen with Enter also reports a failed search.
void Press(ListState& s, int element, bool byKey) {
  // Taken before the action, as a search, a deletion or a sort can change top, row or the table.
  const int16_t highlighted = int16_t(s.top + s.row);
  switch (element) {
    case List:
    // These return before the flash below, because PickPlayer flashes Select or Cancel itself once
    // the loop has ended.
    case Select: Choose(s, highlighted); return;
    case Cancel: Choose(s, -1); return;
    default: break;
  }
  ui::FlashButton(ButtonOf(element).rect);
  if (element == Search) {
    const int16_t found = FindPlayer();
    if (found != -1) {
      ShowPlayer(s, found);
    } else if (byKey) {
      config::MessageBox("Sorry, but QX could not find a player with that handle.");
    }
  } else if (element == Delete) {
    DeletePlayer(highlighted);
    // Deleting the last entry leaves the highlight past the end: with top 4, row 8 and 12 players
    // cut to 11, the row drops to 7, entry 11. At row 0 the list scrolls back instead.
    if (s.top + s.row > PlayerCount) {
      if (s.row > 0) {
        --s.row;
      } else if (s.top > 1) {
        --s.top;
      }
    }
  } else {
    // The order lives in the shared configuration, where SortKeys reads it. Sorting moves the
    // entries, so the highlight returns to the first.
    config::ConfigRec.SortOrder = uint8_t(element - SortHandle);
    SortKeys();
    s.top = 1;
    s.row = 0;
  }
}

// Turns a click on a mark into the matching key for Act to carry out. Other clicks are handled
// here and return LeftButton, which Act then ignores.
ui::KeyCode MapClick(ListState& s) {
  if (ui::MouseIn(MarkCol, FirstRow, MarkCol, FirstRow)) return ui::key::Up;
  if (ui::MouseIn(MarkCol, FirstRow + 1, MarkCol, FirstRow + 1)) return ui::key::PgUp;
  if (ui::MouseIn(MarkCol, FirstRow + 7, MarkCol, FirstRow + 7)) return ui::key::PgDn;
  if (ui::MouseIn(MarkCol, FirstRow + 8, MarkCol, FirstRow + 8)) return ui::key::Down;
  if (ui::MouseIn(BarX1, FirstRow, BarX2, FirstRow + ListRows - 1)) {
    const int r = ui::MouseY - FirstRow;
    if (s.top + r <= PlayerCount) {
      s.focus = List;
      // A click on the highlighted row chooses it, on another row only highlights it. Rows below
      // the last player do nothing.
      if (r == s.row) {
        Choose(s, int16_t(s.top + r));
      } else {
        s.row = r;
      }
    }
    return ui::key::LeftButton;
  }
  for (int e = Select; e <= SortRating; ++e) {
    if (ui::ButtonClicked(ButtonOf(e).rect)) {
      s.focus = e;
      Draw(s);  // the button that had the focus is at rest before a dialog opens over it
      Press(s, e, false);
      break;
    }
  }
  return ui::key::LeftButton;
}

bool Paced(ui::KeyCode code) {
  using namespace ui::key;
  return code == Up || code == Down || code == Left || code == Right || code == PgUp ||
         code == PgDn || code == Home || code == End;
}

void Act(ListState& s, ui::KeyCode code) {
  using namespace ui::key;
  // Translated first, so that a clicked mark takes the same path as its key, including the pause
  // at the end.
  if (code == LeftButton) code = MapClick(s);
  switch (code) {
    case Enter: Press(s, s.focus, true); break;
    case Tab: s.focus = s.focus % ElementCount + 1; break;
    case ShiftTab: s.focus = s.focus == 1 ? ElementCount : s.focus - 1; break;
    case Esc: Choose(s, -1); break;
    case Up: LineUp(s); break;
    case Down: LineDown(s); break;
    case PgUp: PageUp(s); break;
    case PgDn: PageDown(s); break;
    // Left and Right go round the seven buttons only; the list is reached with Tab, Up or Down.
    case Left:
      if (s.focus != List) s.focus = s.focus == Select ? SortRating : s.focus - 1;
      break;
    case Right:
      if (s.focus != List) s.focus = s.focus == SortRating ? Select : s.focus + 1;
      break;
    default: break;
  }
  if (Paced(code)) platform::Delay(50);
}

}  // namespace

int16_t PickPlayer() {
  if (PlayerCount <= 1) {
    config::MessageBox("Duh.. there is only 1 player in your database!  Add some more!");
    return 1;
  }
  const ui::ButtonColours colours(0x10, 0x19);
  ui::OpenWindow(9, 6, 71, 22, ui::DoubleFrame, DialogAttr, true, "Select a Player",
                 DialogTitleAttr, ui::AlignCentre, true);
  // AddPlayer appends its key at the end of the table, so the list is sorted before it is shown.
  // Entry 1, the default player, keeps its place.
  SortKeys();
  ListState s;
  DrawStatic();
  while (!s.done) {
    Draw(s);
    ui::ClearClicks();
    Act(s, ui::ReadInputCode());
  }
  // The last action may have moved the focus or the highlight after the loop's final drawing.
  Draw(s);
  const DialogButton& b = ButtonOf(s.result == -1 ? Cancel : Select);
  ui::FlashButton(b.rect);
  ui::CloseWindow();
  return s.result;
}

}  // namespace players
