/*
 * Edits a fixed grid of characters in which blanks are both typed spaces and empty room. EditMemo
 * unpacks the saved position into a MemoState, then loops: it draws, reads a key, translates
 * clicks on the scroll column and passes the result to MemoKey. MemoKey changes the buffer and the
 * state without touching the screen, and returns true when the caller has to take over. Lines and
 * columns count from 1, while top is the number of lines scrolled off and starts at 0.
 */
#include "ui/memo.h"

#include <algorithm>

#include "platform/machine.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/mouse.h"

namespace ui {

namespace {

constexpr int BoxCol = 15, BoxRow = 10;
constexpr int ScrollCol = 65;
constexpr uint8_t EditAttr = 0x0F, RestAttr = 0x07;

char& Cell(MemoBuffer& buffer, int line, int col) {
  return buffer[size_t((line - 1) * MemoCols + (col - 1))];
}

// Column of the last non-blank character of the line, 0 when it is blank.
int LastUsedCol(MemoBuffer& buffer, int line) {
  for (int col = MemoCols; col >= 1; --col)
    if (Cell(buffer, line, col) != ' ') return col;
  return 0;
}

void NextLineStart(MemoState& s) {
  if (s.line < MemoLines) {
    ++s.line;
    s.col = 1;
  }
}

// Just after the character in `col`; from the last two columns on to the next line.
void AfterChar(MemoState& s, int col) {
  // LastUsedCol gives 0 for a blank line.
  if (col == 0) {
    s.col = 1;
  } else if (col >= MemoCols - 1) {
    if (s.line < MemoLines) {
      NextLineStart(s);
    } else {
      // With no next line, the cursor stays on the character itself.
      s.col = col;
    }
  } else {
    s.col = col + 1;
  }
}

void AdvanceCursor(MemoState& s) {
  if (s.col < MemoCols) {
    ++s.col;
  } else {
    NextLineStart(s);
  }
}

// Keys the caller acts on; the mouse buttons are among the codes from 200 up.
bool EndsEditor(KeyCode code) {
  return code == key::Esc || code == key::Tab || code == key::ShiftTab || code == key::PgUp ||
         code == key::PgDn || (code >= key::F1 && code <= key::F10) || code >= key::FirstHigh;
}

// A click on the scroll column, after a pause so that a held button repeats at a readable pace.
KeyCode ScrollColumnKey(KeyCode code) {
  // Clicks elsewhere pass through unchanged and end the editor, as do the two page keys mapped
  // here.
  if (code != key::LeftButton || MouseX != ScrollCol) return code;
  KeyCode mapped = code;
  switch (MouseY) {
    case 10: mapped = key::Up; break;
    case 11: mapped = key::PgUp; break;
    case 15: mapped = key::PgDn; break;
    case 16: mapped = key::Down; break;
    default: return code;
  }
  platform::Delay(200);
  return mapped;
}

}  // namespace

// The character pushed out of the last column moves to the start of the next line, and so on until
// a line had a blank there. On the last line it is lost.
void MemoInsert(MemoBuffer& buffer, char ch, int line, int col) {
  for (;;) {
    const char pushed = Cell(buffer, line, MemoCols);
    // Runs from right to left so that each cell is copied before it is overwritten.
    for (int c = MemoCols; c > col; --c) Cell(buffer, line, c) = Cell(buffer, line, c - 1);
    Cell(buffer, line, col) = ch;
    if (pushed == ' ' || line == MemoLines) return;
    ch = pushed;
    ++line;
    col = 1;
  }
}

// The shift does not stop at blanks: each later line gives its first character to the end of the
// line above, down to the last line, which is filled with a blank.
void MemoDelete(MemoBuffer& buffer, int line, int col) {
  for (;;) {
    for (int c = col; c < MemoCols; ++c) Cell(buffer, line, c) = Cell(buffer, line, c + 1);
    if (line == MemoLines) {
      Cell(buffer, line, MemoCols) = ' ';
      return;
    }
    Cell(buffer, line, MemoCols) = Cell(buffer, line + 1, 1);
    ++line;
    col = 1;
  }
}

bool MemoKey(MemoBuffer& buffer, MemoState& s, KeyCode code, char ch) {
  const bool edits = code == key::Other || code == key::Space || code == key::Ins ||
                     code == key::Del || code == key::Backspace;
  // Tested first, so a read-only memo ignores Ins too, while cursor and ending keys still work.
  if (s.readOnly && edits) return false;
  if (EndsEditor(code)) return true;
  switch (code) {
    case key::Other:
    case key::Space:
      if (s.insert) {
        MemoInsert(buffer, ch, s.line, s.col);
      } else {
        Cell(buffer, s.line, s.col) = ch;
      }
      AdvanceCursor(s);
      break;
    case key::Enter: NextLineStart(s); break;
    case key::Up:
      // Up on the first line leaves the editor; Down on the last line just stays.
      if (s.line == 1) return true;
      --s.line;
      break;
    case key::Down:
      if (s.line < MemoLines) ++s.line;
      break;
    case key::Home: s.col = 1; break;
    case key::End: AfterChar(s, LastUsedCol(buffer, s.line)); break;
    case key::CtrlHome:
      s.line = s.col = 1;
      s.top = 0;
      return false;
    case key::CtrlEnd: {
      s.line = 1;
      int last = 0;
      for (int line = MemoLines; line >= 1 && last == 0; --line) {
        last = LastUsedCol(buffer, line);
        if (last != 0) s.line = line;
      }
      AfterChar(s, last);
      s.top = std::min(s.line > 5 ? s.line - 4 : 0, MemoMaxTop);
      return false;
    }
    case key::Left:
      if (s.col > 1) {
        --s.col;
      } else if (s.line > 1) {
        --s.line;
        // Lands on the last character of the line above, or in column 1 if that line is blank.
        s.col = std::max(LastUsedCol(buffer, s.line), 1);
      }
      break;
    case key::Right: AdvanceCursor(s); break;
    case key::Ins: s.insert = !s.insert; break;
    case key::Del: MemoDelete(buffer, s.line, s.col); break;
    case key::Backspace:
      if (s.col > 1) {
        --s.col;
      } else if (s.line > 1) {
        --s.line;
        // From column 1 this deletes the last cell of the line above, and the current line's first
        // character moves into it.
        s.col = MemoCols;
      }
      MemoDelete(buffer, s.line, s.col);
      break;
    default: break;
  }
  // These two lines keep the cursor visible: top < line <= top + MemoVisible.
  if (s.line > s.top + MemoVisible) s.top = s.line - MemoVisible;
  if (s.line <= s.top) s.top = s.line - 1;
  return false;
}

void DrawMemo(const MemoBuffer& buffer, int firstLine, int col, int row, uint8_t attr) {
  firstLine = std::clamp(firstLine, 1, MemoMaxTop + 1);
  for (int i = 0; i < MemoVisible; ++i) {
    auto start = buffer.begin() + (firstLine - 1 + i) * MemoCols;
    WriteAt(std::string(start, start + MemoCols), row + i, col, attr);
  }
}

KeyCode EditMemo(MemoBuffer& buffer, uint16_t& position, bool readOnly) {
  MemoState s;
  s.line = std::min((position >> 8) + 1, MemoLines);
  s.col = std::min((position & 0xFF) + 1, MemoCols);
  s.top = std::min(s.line - 1, MemoMaxTop);
  s.readOnly = readOnly;
  CursorOn();
  CursorUnderline();
  KeyCode code = 0;
  for (;;) {
    DrawMemo(buffer, s.top + 1, BoxCol, BoxRow, EditAttr);
    GotoCell(BoxCol - 1 + s.col, BoxRow - 1 + s.line - s.top);
    uint8_t ch = 0;
    code = ScrollColumnKey(ReadInput(ch));
    const bool wasInsert = s.insert;
    if (MemoKey(buffer, s, code, char(ch))) break;
    if (s.insert != wasInsert) s.insert ? CursorUnderline() : CursorBlock();
  }
  // The high byte saves the first visible line, not the cursor's, so the next edit opens on the
  // same page with the cursor in its top line.
  position = uint16_t(s.top * 256 + (s.col - 1));
  SetAttrBox(BoxCol, BoxRow, ScrollCol - 1, BoxRow + MemoVisible - 1, RestAttr);
  CursorOff();
  return code;
}

}  // namespace ui
