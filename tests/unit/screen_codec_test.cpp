#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/image_codec.h"

namespace {

struct Screen {
  std::vector<uint8_t> mem = std::vector<uint8_t>(4000, 0xEE);  // marks untouched bytes
  uint8_t Ch(int col, int row) const { return mem[size_t(((row - 1) * 80 + col - 1) * 2)]; }
  uint8_t At(int col, int row) const { return mem[size_t(((row - 1) * 80 + col - 1) * 2 + 1)]; }
  void Draw(const std::vector<uint8_t>& image, int col, int row) {
    ui::UncrunchImage(image.data(), image.size(), mem, (std::ptrdiff_t(row - 1) * 80 + col - 1) * 2);
  }
};

std::vector<uint8_t> Block(int width, int height, uint8_t (*ch)(int, int), uint8_t (*attr)(int, int)) {
  std::vector<uint8_t> cells;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      cells.push_back(ch(c, r));
      cells.push_back(attr(c, r));
    }
  }
  return cells;
}

}  // namespace

TEST(ScreenCodec, DecodesColoursRunsAndLineFeeds) {
  Screen s;
  s.Draw({0x0E, 0x11, 0x41, 0x18, 0x19, 0x02, 0x1A, 0x03, 0xC4}, 5, 3);
  EXPECT_EQ(s.Ch(5, 3), 'A');
  EXPECT_EQ(s.At(5, 3), 0x1E);
  EXPECT_EQ(s.Ch(6, 3), 0xEE);  // the line feed leaves the rest of the row alone
  for (int c = 5; c <= 7; ++c) {
    EXPECT_EQ(s.Ch(c, 4), ' ');
    EXPECT_EQ(s.At(c, 4), 0x1E);
  }
  for (int c = 8; c <= 11; ++c) {
    EXPECT_EQ(s.Ch(c, 4), 0xC4);
    EXPECT_EQ(s.At(c, 4), 0x1E);
  }
  EXPECT_EQ(s.Ch(12, 4), 0xEE);
}

TEST(ScreenCodec, BlinkBackgroundAndForegroundChangeOnlyTheirBits) {
  Screen s;
  // fg 0Ch, bg 3, blink on, 'a', fg 1 (bg and blink kept), 'b', bg 0, blink off, 'c'
  s.Draw({0x0C, 0x13, 0x1B, 'a', 0x01, 'b', 0x10, 0x1B, 'c'}, 1, 1);
  EXPECT_EQ(s.At(1, 1), 0xBC);
  EXPECT_EQ(s.At(2, 1), 0xB1);
  EXPECT_EQ(s.At(3, 1), 0x01);
}

TEST(ScreenCodec, SkipsCodes28To31AndStopsAtTheLength) {
  Screen s;
  s.Draw({0x07, 0x1C, 0x1D, 0x1E, 0x1F, 'x'}, 1, 1);
  EXPECT_EQ(s.Ch(1, 1), 'x');
  EXPECT_EQ(s.Ch(2, 1), 0xEE);

  Screen empty;
  ui::UncrunchImage(nullptr, 0, empty.mem, 0);
  EXPECT_EQ(empty.mem, std::vector<uint8_t>(4000, 0xEE));

  // A run whose argument lies past the length is not drawn.
  Screen cut;
  const std::vector<uint8_t> image{0x07, 0x1A, 0x05, '*'};
  ui::UncrunchImage(image.data(), 3, cut.mem, 0);
  EXPECT_EQ(cut.Ch(1, 1), 0xEE);
}

TEST(ScreenCodec, RunsPastColumn80ContinueAndPastTheEndAreDropped) {
  Screen s;
  s.Draw({0x07, 0x1A, 0x03, '#'}, 79, 1);
  EXPECT_EQ(s.Ch(80, 1), '#');
  EXPECT_EQ(s.Ch(1, 2), '#');
  EXPECT_EQ(s.Ch(2, 2), '#');
  EXPECT_EQ(s.Ch(3, 2), 0xEE);

  Screen end;
  end.Draw({0x07, 0x1A, 0xFF, '#'}, 70, 25);  // 256 cells from (70,25): only 11 fit
  EXPECT_EQ(end.Ch(80, 25), '#');
  EXPECT_EQ(end.Ch(69, 25), 0xEE);
}

// Wherever an image starts, even far before or past video memory, it writes inside it only;
// the lines that land on the screen are drawn.
TEST(ScreenCodec, ImagesAtAnyPositionStayInsideMemory) {
  const std::vector<uint8_t> image{0x07, 'A', 'B', 0x18, 'C', 0x1A, 0xFF, 'D', 0x18, 'E'};
  for (const std::ptrdiff_t offset : {std::ptrdiff_t(-1), std::ptrdiff_t(-2), std::ptrdiff_t(-159), PTRDIFF_MIN,
                                      PTRDIFF_MIN + 1, PTRDIFF_MAX, PTRDIFF_MAX - 1, std::ptrdiff_t(3999)}) {
    Screen s;
    ui::UncrunchImage(image.data(), image.size(), s.mem, offset);
    EXPECT_EQ(s.mem.size(), 4000u);
  }
  Screen above;
  above.Draw(image, 1, 0);  // the first line falls above row 1, the second and third land
  EXPECT_EQ(above.Ch(1, 1), 'C');
  EXPECT_EQ(above.Ch(2, 1), 'D');
  EXPECT_EQ(above.Ch(1, 2), 'E');
  Screen left;
  left.Draw(image, -1, 1);  // two cells before memory, then 'C' a row down from there
  EXPECT_EQ(left.Ch(1, 1), 0xEE);
  EXPECT_EQ(left.Ch(79, 1), 'C');
}

TEST(ScreenCodec, CrunchedBlocksDrawBackExactly) {
  struct Case {
    const char* what;
    int width, height;
    std::vector<uint8_t> cells;
  };
  const std::vector<Case> cases = {
      {"blank full screen", 80, 25, Block(80, 25, [](int, int) { return uint8_t(' '); }, [](int, int) { return uint8_t(0x1F); })},
      {"control characters and blink", 7, 3,
       Block(7, 3, [](int c, int r) { return uint8_t((c * 5 + r) % 40); }, [](int c, int) { return uint8_t(c % 2 ? 0x8E : 0x4F); })},
      {"long runs across rows", 80, 4,
       Block(80, 4, [](int c, int) { return uint8_t(c < 70 ? 0xC4 : ' '); }, [](int, int r) { return uint8_t(0x10 + r); })},
      {"every character and attribute", 64, 8,
       Block(64, 8, [](int c, int r) { return uint8_t(r * 32 + c / 2); }, [](int c, int r) { return uint8_t(c * 4 + r); })},
  };
  for (const Case& k : cases) {
    const std::vector<uint8_t> image = ui::CrunchImage(k.cells, k.width, k.height);
    for (int col : {1, 81 - k.width}) {
      Screen s;
      s.Draw(image, col, 1);
      for (int r = 0; r < k.height; ++r) {
        for (int c = 0; c < k.width; ++c) {
          ASSERT_EQ(s.Ch(col + c, r + 1), k.cells[size_t((r * k.width + c) * 2)]) << k.what << " at " << c << "," << r;
          ASSERT_EQ(s.At(col + c, r + 1), k.cells[size_t((r * k.width + c) * 2 + 1)]) << k.what << " at " << c << "," << r;
        }
      }
    }
  }
}

TEST(ScreenCodec, CrunchingUsesRunsWhereTheyPay) {
  auto crunch = [](const std::string& text) {
    std::vector<uint8_t> cells;
    for (char c : text) cells.insert(cells.end(), {uint8_t(c), 0x07});
    return ui::CrunchImage(cells, int(text.size()), 1);
  };
  EXPECT_EQ(crunch("xxx"), (std::vector<uint8_t>{0x07, 'x', 'x', 'x'}));
  EXPECT_EQ(crunch("xxxx"), (std::vector<uint8_t>{0x07, 0x1A, 0x03, 'x'}));
  EXPECT_EQ(crunch("a  b"), (std::vector<uint8_t>{0x07, 'a', ' ', ' ', 'b'}));
  EXPECT_EQ(crunch("a   b"), (std::vector<uint8_t>{0x07, 'a', 0x19, 0x02, 'b'}));

  // A blank screen in one colour: a colour and eight runs of at most 256 blanks.
  std::vector<uint8_t> blank;
  for (int i = 0; i < 2000; ++i) blank.insert(blank.end(), {' ', 0x1F});
  EXPECT_EQ(ui::CrunchImage(blank, 80, 25).size(), 2u + 8u * 2u);
}
