/*
 * Talks to the Linux console driver through ioctls, whose refusal comes back as false. Fonts keep
 * a 32-row slot per glyph whatever their height, so one read by GetConsoleFont or built by
 * FontFromGlyphs goes to SetConsoleFont unchanged.
 */
#include "platform/host/term_console.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>

#include "platform/video.h"

namespace platform::host {

namespace {
constexpr unsigned kGlyphRows = 32;  // the console's fixed glyph pitch
constexpr unsigned kMaxWidth = 32, kMaxCount = 512;
}  // namespace

bool IsLinuxConsole(int fd) {
  char type = 0;
  return fd >= 0 && ioctl(fd, KDGKBTYPE, &type) == 0;
}

bool GetConsoleFont(int fd, ConsoleFont& font) {
  // Sized for the largest font asked for, 512 * 32 * 4 = 65536 bytes, then cut to what came back:
  // 256 glyphs 8 wide leave 8192.
  font.data.assign(size_t(kMaxCount) * kGlyphRows * ((kMaxWidth + 7) / 8), 0);
  console_font_op op{};
  op.op = KD_FONT_OP_GET;
  op.width = kMaxWidth;
  op.height = kGlyphRows;
  op.charcount = kMaxCount;
  op.data = font.data.data();
  if (ioctl(fd, KDFONTOP, &op) != 0) return false;
  font.width = op.width;
  font.height = op.height;
  font.count = op.charcount;
  font.data.resize(size_t(font.count) * kGlyphRows * ((font.width + 7) / 8));
  return true;
}

bool SetConsoleFont(int fd, const ConsoleFont& font) {
  if (font.data.empty()) return false;
  ConsoleFont copy = font;  // the ioctl wants a writable pointer
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = copy.width;
  op.height = copy.height;
  op.charcount = copy.count;
  op.data = copy.data.data();
  return ioctl(fd, KDFONTOP, &op) == 0;
}

ConsoleFont FontFromGlyphs(const uint8_t* glyphs, int height) {
  ConsoleFont font;
  // Never more than the font buffer holds, whatever height it claims.
  const auto h = unsigned(std::clamp(height, 1, MaxFontHeight));
  font.width = 8;
  font.height = h;
  font.count = 256;
  font.data.assign(256 * kGlyphRows, 0);
  // With h at 16, glyph 65 goes from offset 1040 to 2080, and the 16 rows below it stay zero.
  for (unsigned c = 0; c < 256; ++c) std::copy_n(glyphs + size_t(c) * h, h, font.data.begin() + c * kGlyphRows);
  return font;
}

bool ConsoleTone(int fd, int frequency, int ms) {
  if (frequency <= 0 || ms <= 0) return false;
  // The ioctl takes a timer period, not a frequency: 880 Hz gives 1355, in the low 16 bits, with
  // the milliseconds above them.
  const unsigned long count = 1193180UL / unsigned(frequency);
  return ioctl(fd, KDMKTONE, (unsigned long)(unsigned(ms) << 16) | (count & 0xFFFF)) == 0;
}

}  // namespace platform::host
