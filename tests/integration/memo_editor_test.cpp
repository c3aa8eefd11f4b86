/*
 * Runs EditMemo on a simulated machine with scripted keys and clicks, then checks what it leaves
 * in the text buffer, in the position and on the screen. Input is queued before the call, since
 * the editor reads it until a key or click ends the edit and is returned. If the queue runs dry
 * first, OutOfInput leaves the call, which lets a test look at the screen in mid-edit.
 */
#include <gtest/gtest.h>

#include <string>

#include "integration/players_support.h"
#include "platform/sim/sim_machine.h"
#include "ui/memo.h"
#include "ui/mouse.h"
#include "ui/window.h"

using namespace ui;
using platform::sim::OutOfInput;

namespace {

class MemoEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowInit();
    MouseInstall();
    buffer.fill(' ');
  }
  // Lines count from 1. Only the cells under the text change, so it must fit: a longer one runs on
  // into the next line.
  void SetLine(int line, const std::string& text) {
    std::copy(text.begin(), text.end(), buffer.begin() + (line - 1) * MemoCols);
  }
  std::string Line(int line) const {
    return std::string(buffer.begin() + (line - 1) * MemoCols, buffer.begin() + line * MemoCols);
  }

  platform::sim::SimMachine sim;
  MemoBuffer buffer;
};

}  // namespace

TEST_F(MemoEditor, TypingFlowsIntoTheNextLineAndEndsWithTheCaller) {
  SetLine(1, std::string(47, 'a') + "Z");
  uint16_t position = 0;
  sim.PushText("!");
  sim.PushKey(9, 15);  // Tab
  EXPECT_EQ(EditMemo(buffer, position, false), key::Tab);
  EXPECT_EQ(Line(1), "!" + std::string(47, 'a'));
  EXPECT_EQ(Line(2).substr(0, 2), "Z ");
  EXPECT_EQ(position, 1);  // top 0, column 2
  EXPECT_EQ(sim.Attr(15, 10), 0x07);
  EXPECT_EQ(sim.Attr(62, 16), 0x07);
}

TEST_F(MemoEditor, DelOnAFullBufferEndsLine20WithASpace) {
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = char('a' + i % 26);
  uint16_t position = 0;
  sim.PushScan(83);
  sim.PushKey(27, 1);
  EXPECT_EQ(EditMemo(buffer, position, false), key::Esc);
  EXPECT_EQ(buffer[0], 'b');
  // Cell 958 takes what stood in 959: an x, as 959 % 26 is 23.
  EXPECT_EQ(buffer[958], char('a' + 959 % 26));
  EXPECT_EQ(buffer[959], ' ');
}

TEST_F(MemoEditor, CtrlEndShowsTheLastLinesWhenTheTextEndsOnLine20) {
  SetLine(14, "fourteen");
  SetLine(20, "the end");
  uint16_t position = 0;
  sim.PushScan(117);
  EXPECT_THROW(EditMemo(buffer, position, false), OutOfInput);
  EXPECT_EQ(sim.Row(10).substr(14, 8), "fourteen");
  EXPECT_EQ(sim.Row(16).substr(14, 7), "the end");
  EXPECT_EQ(sim.Attr(15, 16), 0x0F);
  int col = 0, row = 0;
  sim.video().GetCursor(col, row);
  EXPECT_EQ(col, 22);
  EXPECT_EQ(row, 16);
  sim.PushScan(117);
  sim.PushKey(27, 1);
  EditMemo(buffer, position, false);
  EXPECT_EQ(position, 13 * 256 + 7);
  // Re-entry puts the cursor on the saved top line, at the saved column.
  sim.PushText("!");
  sim.PushKey(27, 1);
  EditMemo(buffer, position, false);
  EXPECT_EQ(Line(14).substr(0, 10), "fourtee!n ");
}

TEST_F(MemoEditor, ReadOnlyIgnoresEditingButScrolls) {
  SetLine(1, "default notes");
  const MemoBuffer before = buffer;
  uint16_t position = 0;
  sim.PushText("xyz");
  sim.PushScan(83);   // Del
  sim.PushKey(8, 14);  // Backspace
  sim.PushScan(82);   // Ins
  for (int i = 0; i < 8; ++i) sim.PushScan(80);
  sim.PushKey(27, 1);
  EXPECT_EQ(EditMemo(buffer, position, true), key::Esc);
  EXPECT_EQ(buffer, before);
  EXPECT_EQ(position, 2 * 256);  // line 9 is the last visible one: top line 3
}

TEST_F(MemoEditor, ScrollColumnClicks) {
  uint16_t position = 0;
  sim.Click(65, 16);  // line down
  sim.Click(65, 16);
  sim.Click(65, 10);  // line up
  sim.Click(65, 11);  // page up: back to the caller
  EXPECT_EQ(EditMemo(buffer, position, false), key::PgUp);
  EXPECT_EQ(position, 0);
  sim.Click(30, 5);
  EXPECT_EQ(EditMemo(buffer, position, false), key::LeftButton);
}

TEST_F(MemoEditor, UpOnTheFirstLineReturnsUp) {
  uint16_t position = 5;
  sim.PushScan(72);
  EXPECT_EQ(EditMemo(buffer, position, false), key::Up);
  EXPECT_EQ(position, 5);
}
