#include "ui/memo.h"

#include <algorithm>

namespace ui {

namespace {

// KeyCodes the editor knows.
constexpr uint8_t kChar = 0, kEnter = 1, kTab = 2, kShiftTab = 3, kEsc = 4, kBackspace = 5,
                  kSpace = 6, kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73,
                  kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82,
                  kDel = 83, kCtrlEnd = 117, kCtrlHome = 119, kRightButton = 254,
                  kLeftButton = 255;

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
  if (col == 0) {
    s.col = 1;
  } else if (col >= MemoCols - 1) {
    if (s.line < MemoLines) {
      NextLineStart(s);
    } else {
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

bool EndsEditor(uint8_t code) {
  return code == kEsc || code == kTab || code == kShiftTab || code == kPgUp || code == kPgDn ||
         (code >= kF1 && code <= kF10) || code >= 200;
}

}  // namespace

void MemoInsert(MemoBuffer& buffer, char ch, int line, int col) {
  for (;;) {
    const char pushed = Cell(buffer, line, MemoCols);
    for (int c = MemoCols; c > col; --c) Cell(buffer, line, c) = Cell(buffer, line, c - 1);
    Cell(buffer, line, col) = ch;
    if (pushed == ' ' || line == MemoLines) return;
    ch = pushed;
    ++line;
    col = 1;
  }
}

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

bool MemoKey(MemoBuffer& buffer, MemoState& s, uint8_t code, char ch) {
  const bool edits = code == kChar || code == kSpace || code == kIns || code == kDel ||
                     code == kBackspace;
  if (s.readOnly && edits) return false;
  if (EndsEditor(code) || code == kRightButton || code == kLeftButton) return true;
  switch (code) {
    case kChar:
    case kSpace:
      if (s.insert) {
        MemoInsert(buffer, ch, s.line, s.col);
      } else {
        Cell(buffer, s.line, s.col) = ch;
      }
      AdvanceCursor(s);
      break;
    case kEnter: NextLineStart(s); break;
    case kUp:
      if (s.line == 1) return true;
      --s.line;
      break;
    case kDown:
      if (s.line < MemoLines) ++s.line;
      break;
    case kHome: s.col = 1; break;
    case kEnd: AfterChar(s, LastUsedCol(buffer, s.line)); break;
    case kCtrlHome:
      s.line = s.col = 1;
      s.top = 0;
      return false;
    case kCtrlEnd: {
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
    case kLeft:
      if (s.col > 1) {
        --s.col;
      } else if (s.line > 1) {
        --s.line;
        s.col = std::max(LastUsedCol(buffer, s.line), 1);
      }
      break;
    case kRight: AdvanceCursor(s); break;
    case kIns: s.insert = !s.insert; break;
    case kDel: MemoDelete(buffer, s.line, s.col); break;
    case kBackspace:
      if (s.col > 1) {
        --s.col;
      } else if (s.line > 1) {
        --s.line;
        s.col = MemoCols;
      }
      MemoDelete(buffer, s.line, s.col);
      break;
    default: break;
  }
  if (s.line > s.top + MemoVisible) s.top = s.line - MemoVisible;
  if (s.line <= s.top) s.top = s.line - 1;
  return false;
}

}  // namespace ui
