/*
 * Converts between (character, attribute) cells and a byte stream in which control codes change a
 * running attribute and the remaining bytes place characters. Encoder and decoder both start from
 * attribute 0x00, so only differences need to be written. A line feed goes one screen row below
 * the start of the current line, not below the current position, which is why CrunchImage needs no
 * padding for narrow images.
 */
#include "ui/image_codec.h"

#include <algorithm>

namespace ui {

namespace {

// Codes of the crunched format.
constexpr uint8_t FirstBackground = 16;
constexpr uint8_t LineFeed = 24;
constexpr uint8_t BlankRun = 25;
constexpr uint8_t CharRun = 26;
constexpr uint8_t BlinkToggle = 27;
constexpr uint8_t FirstPlain = 32;
constexpr int MaxRun = 256;

}  // namespace

void UncrunchImage(const uint8_t* image, size_t length, std::span<uint8_t> memory, std::ptrdiff_t offset) {
  // Signed positions: an image may start before video memory, and no bound check can wrap.
  // Positions only grow, so once a line starts past the end nothing more can land.
  const auto size = std::ptrdiff_t(memory.size());
  std::ptrdiff_t lineStart = offset;
  std::ptrdiff_t pos = offset;
  uint8_t attr = 0x00;
  auto put = [&](uint8_t ch, int count) {
    for (int i = 0; i < count && pos < size; ++i, pos += 2) {
      // Cells before the start are skipped but still advance pos: at offset -4 two cells are lost
      // and the third lands at 0.
      if (pos >= 0 && pos + 1 < size) {
        memory[size_t(pos)] = ch;
        memory[size_t(pos) + 1] = attr;
      }
    }
  };
  size_t i = 0;
  while (i < length && lineStart < size) {
    const uint8_t b = image[i++];
    if (b < FirstBackground) {
      attr = uint8_t((attr & 0xF0) | b);
    } else if (b < LineFeed) {
      // Replaces bits 4 to 6 and keeps foreground and blink: code 20 turns 0x8F into 0xCF.
      attr = uint8_t((attr & 0x8F) | ((b - FirstBackground) << 4));
    } else if (b == LineFeed) {
      lineStart += ImageRowBytes;
      pos = lineStart;
    } else if (b == BlankRun) {
      if (i >= length) break;
      // Counts are stored less one, so a byte covers 1 to 256 cells.
      put(' ', image[i++] + 1);
    } else if (b == CharRun) {
      // A run whose count or character is cut off by the end of the data draws nothing.
      if (i + 1 >= length) break;
      const int count = image[i] + 1;
      put(image[i + 1], count);
      i += 2;
    } else if (b == BlinkToggle) {
      attr ^= 0x80;
    } else if (b >= FirstPlain) {
      put(b, 1);
    }
    // 28-31 are ignored.
  }
}

namespace {

void EmitAttr(std::vector<uint8_t>& out, uint8_t& current, uint8_t wanted) {
  // Each part is compared separately: going from 0x07 to 0x1F writes 15 and 17, and no blink code.
  if ((current & 0x0F) != (wanted & 0x0F)) out.push_back(wanted & 0x0F);
  if ((current & 0x70) != (wanted & 0x70)) out.push_back(uint8_t(FirstBackground + ((wanted >> 4) & 7)));
  if ((current & 0x80) != (wanted & 0x80)) out.push_back(BlinkToggle);
  current = wanted;
}

void EmitRun(std::vector<uint8_t>& out, uint8_t ch, int count) {
  while (count > 0) {
    const int n = std::min(count, MaxRun);
    count -= n;
    // A blank run costs two bytes and a character run three, so they pay from 3 and 4 cells on.
    // Characters below 32 would be read as codes, so even a single one must go out as a run.
    if (ch == ' ' && n >= 3) {
      out.insert(out.end(), {BlankRun, uint8_t(n - 1)});
    } else if (ch < FirstPlain || n >= 4) {
      out.insert(out.end(), {CharRun, uint8_t(n - 1), ch});
    } else {
      out.insert(out.end(), size_t(n), ch);
    }
  }
}

}  // namespace

// The caller must supply width * height * 2 bytes of cells.
std::vector<uint8_t> CrunchImage(std::span<const uint8_t> cells, int width, int height) {
  // A full-width image continues on the next row by itself: one line, runs may cross rows.
  const bool fullWidth = width == 80;
  const int lineCells = fullWidth ? width * height : width;
  const int lines = fullWidth ? 1 : height;
  std::vector<uint8_t> out;
  uint8_t attr = 0x00;
  for (int l = 0; l < lines; ++l) {
    if (l > 0) out.push_back(LineFeed);
    const uint8_t* line = cells.data() + size_t(l) * size_t(lineCells) * 2;
    int col = 0;
    while (col < lineCells) {
      const uint8_t ch = line[col * 2];
      const uint8_t cellAttr = line[col * 2 + 1];
      int run = 1;
      while (col + run < lineCells && line[(col + run) * 2] == ch && line[(col + run) * 2 + 1] == cellAttr) ++run;
      EmitAttr(out, attr, cellAttr);
      EmitRun(out, ch, run);
      col += run;
    }
  }
  return out;
}

}  // namespace ui
