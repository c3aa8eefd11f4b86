/*
 * Checks the editing of a memo, a fixed grid of 20 lines of 48 characters padded with blanks.
 * MemoInsert and MemoDelete change the buffer alone, while MemoKey takes a key code and a
 * character, moves the cursor and view in a MemoState, edits where the key calls for it and
 * returns whether the key ends editing. Lines and columns count from 1, and `top` is the number of
 * lines scrolled off above a view of seven.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/memo.h"

using namespace ui;

namespace {

MemoBuffer Blank() {
  MemoBuffer b;
  b.fill(' ');
  return b;
}

std::string Line(const MemoBuffer& b, int line) {
  return std::string(b.begin() + (line - 1) * MemoCols, b.begin() + line * MemoCols);
}

// Only the cells under `text` change. Whatever stood after them stays, so a shorter text over a
// longer one leaves its tail.
void SetLine(MemoBuffer& b, int line, const std::string& text) {
  std::copy(text.begin(), text.end(), b.begin() + (line - 1) * MemoCols);
}

}  // namespace

TEST(Memo, InsertFlowsIntoTheNextLineOnlyWhenTheLineIsFull) {
  MemoBuffer b = Blank();
  SetLine(b, 1, std::string(47, 'a') + "Z");
  SetLine(b, 2, "next");
  MemoInsert(b, '!', 1, 1);
  EXPECT_EQ(Line(b, 1), "!" + std::string(47, 'a'));
  EXPECT_EQ(Line(b, 2).substr(0, 6), "Znext ");
  EXPECT_EQ(Line(b, 3), std::string(48, ' '));

  SetLine(b, 2, std::string(47, 'b') + "Y");
  SetLine(b, 3, std::string(48, 'c'));
  MemoInsert(b, '?', 1, 48);
  EXPECT_EQ(Line(b, 1).back(), '?');
  EXPECT_EQ(Line(b, 2), "a" + std::string(47, 'b'));
  EXPECT_EQ(Line(b, 3), "Y" + std::string(47, 'c'));
  EXPECT_EQ(Line(b, 4).substr(0, 2), "c ");
}

TEST(Memo, InsertOnTheLastLineLosesThePushedCharacter) {
  MemoBuffer b = Blank();
  SetLine(b, 20, std::string(48, 'x'));
  MemoInsert(b, 'q', 20, 1);
  EXPECT_EQ(Line(b, 20), "q" + std::string(47, 'x'));
}

TEST(Memo, DeleteOnAFullBufferPullsEverythingBack) {
  MemoBuffer b;
  // Neighbouring cells differ, so a cell that failed to move shows up.
  for (size_t i = 0; i < b.size(); ++i) b[i] = char('A' + i % 26);
  const MemoBuffer before = b;
  MemoDelete(b, 1, 1);
  for (size_t i = 0; i + 1 < b.size(); ++i) ASSERT_EQ(b[i], before[i + 1]) << i;
  EXPECT_EQ(b.back(), ' ');
}

// `ends` is the value MemoKey should return. The states list line, column and top, in that order.
struct KeyCase {
  const char* name;
  MemoState start;
  uint8_t code;
  MemoState expected;
  bool ends;
};

TEST(Memo, CursorKeys) {
  MemoBuffer b = Blank();
  SetLine(b, 3, "hello");
  SetLine(b, 4, std::string(47, 'w'));
  SetLine(b, 12, "last");
  const KeyCase cases[] = {
      {"Up on line 1 ends", {1, 5, 0}, 72, {1, 5, 0}, true},
      {"Down from line 7 scrolls", {7, 1, 0}, 80, {8, 1, 1}, false},
      {"Up above the view scrolls", {3, 1, 2}, 72, {2, 1, 1}, false},
      {"Down stops at line 20", {20, 4, 13}, 80, {20, 4, 13}, false},
      {"End after the text", {3, 1, 0}, 79, {3, 6, 0}, false},
      {"End on a blank line", {5, 9, 0}, 79, {5, 1, 0}, false},
      {"End with text to column 47", {4, 1, 0}, 79, {5, 1, 0}, false},
      {"Left from column 1", {4, 1, 0}, 75, {3, 5, 0}, false},
      {"Left onto a blank line", {3, 1, 0}, 75, {2, 1, 0}, false},
      {"Right from column 48", {2, 48, 0}, 77, {3, 1, 0}, false},
      {"Enter", {6, 30, 0}, 1, {7, 1, 0}, false},
      {"Enter on line 20", {20, 30, 13}, 1, {20, 30, 13}, false},
      {"Home", {6, 30, 0}, 71, {6, 1, 0}, false},
      {"Ctrl-Home", {15, 30, 9}, 119, {1, 1, 0}, false},
      {"Ctrl-End", {1, 1, 0}, 117, {12, 5, 8}, false},
      {"Esc ends", {2, 2, 0}, 4, {2, 2, 0}, true},
      {"PgDn ends", {2, 2, 0}, 81, {2, 2, 0}, true},
      {"a hotkey ends", {2, 2, 0}, 201, {2, 2, 0}, true},
      {"a click ends", {2, 2, 0}, 255, {2, 2, 0}, true},
      {"F3 ends", {2, 2, 0}, 61, {2, 2, 0}, true},
      {"other keys are ignored", {2, 2, 0}, 7, {2, 2, 0}, false},
  };
  for (const KeyCase& c : cases) {
    // A fresh copy for each case, compared with `b` at the end, since none of these keys may alter
    // the text.
    MemoBuffer work = b;
    MemoState s = c.start;
    EXPECT_EQ(MemoKey(work, s, c.code, 0), c.ends) << c.name;
    EXPECT_EQ(s.line, c.expected.line) << c.name;
    EXPECT_EQ(s.col, c.expected.col) << c.name;
    EXPECT_EQ(s.top, c.expected.top) << c.name;
    EXPECT_EQ(work, b) << c.name;
  }
}

TEST(Memo, CtrlEndOnTextEndingOnLine20ShowsTheLastSevenLines) {
  MemoBuffer b = Blank();
  SetLine(b, 20, std::string(48, 'e'));
  MemoState s;
  MemoKey(b, s, 117, 0);
  EXPECT_EQ(s.line, 20);
  EXPECT_EQ(s.col, 48);
  EXPECT_EQ(s.top, 13);
}

TEST(Memo, TypingAdvancesAndOverwriteReplaces) {
  MemoBuffer b = Blank();
  SetLine(b, 1, "abc");
  MemoState s{1, 48, 0};
  MemoKey(b, s, 0, 'x');
  EXPECT_EQ(Line(b, 1).back(), 'x');
  EXPECT_EQ(s.line, 2);
  EXPECT_EQ(s.col, 1);
  s = MemoState{1, 2, 0};
  MemoKey(b, s, 82, 0);  // Ins: overwrite
  EXPECT_FALSE(s.insert);
  // A blank arrives under its own code, 6, and other characters under 0. In overwrite mode it
  // replaces the b at column 2 and moves nothing after it.
  MemoKey(b, s, 6, ' ');
  EXPECT_EQ(Line(b, 1).substr(0, 3), "a c");
  EXPECT_EQ(s.col, 3);
}

TEST(Memo, BackspaceJoinsOntoThePreviousLine) {
  MemoBuffer b = Blank();
  SetLine(b, 1, "top");
  SetLine(b, 2, "xy");
  MemoState s{2, 1, 0};
  // Code 5 is Backspace. From column 1 it steps back to column 48 of the line above and deletes
  // that blank cell, which draws x up into it.
  MemoKey(b, s, 5, 0);
  EXPECT_EQ(s.line, 1);
  EXPECT_EQ(s.col, 48);
  EXPECT_EQ(Line(b, 1), "top" + std::string(44, ' ') + "x");
  EXPECT_EQ(Line(b, 2).substr(0, 2), "y ");
  // At the very start there is nothing to step back to, and the character under the cursor goes
  // instead.
  s = MemoState{1, 1, 0};
  MemoKey(b, s, 5, 0);
  EXPECT_EQ(Line(b, 1).substr(0, 2), "op");
}

TEST(Memo, ReadOnlyIgnoresEditsButMoves) {
  MemoBuffer b = Blank();
  SetLine(b, 1, "keep");
  const MemoBuffer before = b;
  MemoState s{1, 1, 0};
  s.readOnly = true;
  // Typing, the blank, Ins, Del and Backspace in turn. Ins counts as an edit here, so `insert`
  // must stay true as well.
  for (uint8_t code : {uint8_t(0), uint8_t(6), uint8_t(82), uint8_t(83), uint8_t(5)})
    EXPECT_FALSE(MemoKey(b, s, code, 'z'));
  EXPECT_EQ(b, before);
  EXPECT_TRUE(s.insert);
  MemoKey(b, s, 79, 0);
  EXPECT_EQ(s.col, 5);
}
