// The terminal's machine state, without a terminal attached (nothing here presents).
#include "platform/host/terminal.h"

#include "platform/host/term_console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct TermEnv {
  explicit TermEnv(const char* term) {
    const char* old = std::getenv("TERM");
    saved = old ? old : "";
    had = old != nullptr;
    setenv("TERM", term, 1);
  }
  ~TermEnv() {
    if (had)
      setenv("TERM", saved.c_str(), 1);
    else
      unsetenv("TERM");
  }
  std::string saved;
  bool had;
};

TEST(Terminal, StartsWithTheStandardVgaPalette) {
  platform::host::Terminal t;
  struct Want {
    int index;
    uint8_t r, g, b;
  } const wants[] = {{0, 0, 0, 0}, {1, 0, 0, 42}, {7, 42, 42, 42}, {20, 42, 21, 0},
                     {56, 21, 21, 21}, {62, 63, 63, 21}, {63, 63, 63, 63}};
  for (const Want& w : wants) {
    uint8_t r, g, b;
    t.GetDac(w.index, r, g, b);
    EXPECT_EQ(r, w.r) << w.index;
    EXPECT_EQ(g, w.g) << w.index;
    EXPECT_EQ(b, w.b) << w.index;
  }
}

TEST(Terminal, ModeThreeResetsScreenCursorAndPalette) {
  platform::host::Terminal t;
  t.TextMemory()[0] = 'A';
  t.TextMemory()[3999] = 0x4F;
  t.SetCursor(10, 5);
  t.SetCursorShape(0x20, 0);
  t.SetDac(7, 1, 2, 3);
  t.SetMode(3);
  EXPECT_EQ(t.TextMemory()[0], ' ');
  EXPECT_EQ(t.TextMemory()[3999], 0x07);
  int col, row;
  t.GetCursor(col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 1);
  uint8_t start, end, r, g, b;
  t.GetCursorShape(start, end);
  EXPECT_EQ(start & 0x20, 0);
  t.GetDac(7, r, g, b);
  EXPECT_EQ(r, 42);
  EXPECT_EQ(b, 42);
}

TEST(Terminal, MouseAnswersOnXtermButNotOnTheBareLinuxConsole) {
  {
    TermEnv env("xterm-256color");
    platform::host::Terminal t;
    EXPECT_EQ(t.Reset(), 2);
    int h, v, threshold;
    t.SetSpeed(10, 20, 30);
    t.Reset();
    t.GetSpeed(h, v, threshold);
    EXPECT_EQ(h, 50);  // a reset brings back the driver's defaults
    uint16_t mask = 0xFFFF;
    int calls = 0;
    EXPECT_FALSE(t.SwapHandler(0x7F, [&](const platform::MouseEvent&) { ++calls; }, mask));
    EXPECT_EQ(mask, 0);
    EXPECT_TRUE(t.SwapHandler(0, nullptr, mask));
    EXPECT_EQ(mask, 0x7F);
  }
  {
    TermEnv env("linux");
    platform::host::Terminal t;
    EXPECT_EQ(t.Reset(), 0);
  }
}

// The glyphs of the 4097-byte font buffer, exactly: whatever height a font claims, nothing
// reads past them (the sanitizer sees any byte beyond).
TEST(Terminal, FontsNeverReadPastTheFontBuffer) {
  const std::vector<uint8_t> glyphs(4096, 0x55);
  for (int height : {17, 32, 200, 255}) {
    platform::host::Terminal t;
    t.LoadFont(glyphs.data(), height);
    const platform::host::ConsoleFont font = platform::host::FontFromGlyphs(glyphs.data(), height);
    EXPECT_EQ(font.height, 16u) << height;
  }
  const platform::host::ConsoleFont eight = platform::host::FontFromGlyphs(glyphs.data(), 8);
  EXPECT_EQ(eight.height, 8u);
  EXPECT_EQ(eight.data[32 * 255 + 7], 0x55);  // glyph 255's last line
  EXPECT_EQ(eight.data[32 * 255 + 8], 0);
}

}  // namespace
