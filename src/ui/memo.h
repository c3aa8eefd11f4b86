// The notes editor: 20 lines of 48 characters edited in the main screen's seven-line box,
// with text that flows from line to line, its own scrolling and a clickable scroll column.
#pragma once

#include <array>
#include <cstdint>

#include "ui/input.h"

namespace ui {

inline constexpr int MemoLines = 20;
inline constexpr int MemoCols = 48;
inline constexpr int MemoVisible = 7;
inline constexpr int MemoMaxTop = MemoLines - MemoVisible;  // 13
using MemoBuffer = std::array<char, MemoLines * MemoCols>;  // line after line, blank-padded

// Edits the buffer in the box at columns 15-62, rows 10-16; `position` keeps the first visible
// line - 1 in its high byte and the cursor column - 1 in its low byte between calls.
// Returns the KeyCode that ended the editor.
KeyCode EditMemo(MemoBuffer& buffer, uint16_t& position, bool readOnly);
// Seven buffer lines from `firstLine` (from 1), one per row from (col, row), in one attribute.
void DrawMemo(const MemoBuffer& buffer, int firstLine, int col, int row, uint8_t attr);

// Inserts at (line, col), pushing a character out of column 48 into the next line.
void MemoInsert(MemoBuffer& buffer, char ch, int line, int col);
// Deletes at (line, col), pulling all following text one place back.
void MemoDelete(MemoBuffer& buffer, int line, int col);

// The editor's state between keys: cursor line and column (from 1), first visible line
// index (0..13) and the insert flag.
struct MemoState {
  int line = 1, col = 1, top = 0;
  bool insert = true;
  bool readOnly = false;
};
// Acts on one KeyCode (with its character); true when the code ends the editor.
bool MemoKey(MemoBuffer& buffer, MemoState& state, KeyCode code, char ch);

}  // namespace ui
