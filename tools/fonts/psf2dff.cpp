// Build-time font converter: a Linux console font (PSF 1 or 2, gzip-compressed or not, 8 dots
// wide, 16 scan lines, at least 256 glyphs) into the 4097-byte screen font of the program: the
// scan-line count, then the glyphs of code page 437 in order. A font with a Unicode table is
// put in code page 437 order through that table; one without it is taken in its own order.
//
//   psf2dff --dff FONT OUT.DFF
//   psf2dff --cpp FONT OUT.h OUT.cpp NAME     (const std::array<uint8_t, 4097> config::NAME)
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr int Height = 16;
constexpr size_t FontSize = 1 + 256 * Height;

[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "psf2dff: %s\n", text.c_str());
  std::exit(1);
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() < 2 || bytes[0] != 0x1F || bytes[1] != 0x8B) return bytes;
  // gzip: the build machine's gzip unpacks it
  FILE* pipe = popen(("gzip -dc '" + path + "'").c_str(), "r");
  if (pipe == nullptr) Fail("cannot run gzip on " + path);
  bytes.clear();
  for (int c; (c = std::fgetc(pipe)) != EOF;) bytes.push_back(uint8_t(c));
  if (pclose(pipe) != 0) Fail("gzip failed on " + path);
  return bytes;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

struct Psf {
  std::vector<const uint8_t*> glyphs;
  std::map<char32_t, size_t> glyphOf;  // first glyph of each code point in the Unicode table
};

// One UTF-8 code point from the table, advancing `at`.
char32_t Utf8At(const std::vector<uint8_t>& b, size_t& at) {
  const uint8_t lead = b[at++];
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t cp = more == 0 ? lead : lead & (0x3F >> more);
  for (; more > 0 && at < b.size(); --more) cp = cp << 6 | (b[at++] & 0x3F);
  return cp;
}

Psf Parse(const std::vector<uint8_t>& b) {
  Psf font;
  size_t count = 0, height = 0, start = 0;
  bool hasTable = false, psf2 = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    count = (b[2] & 1) ? 512 : 256;
    height = b[3];
    start = 4;
    hasTable = (b[2] & 6) != 0;
    if (height != Height) Fail("the font is not 16 scan lines high");
  } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572) {
    psf2 = true;
    start = Le32(b, 8);
    hasTable = (Le32(b, 12) & 1) != 0;
    count = Le32(b, 16);
    height = Le32(b, 24);
    if (Le32(b, 20) != Height || height != Height || Le32(b, 28) != 8) Fail("the font is not 8 x 16");
  } else {
    Fail("not a PSF font");
  }
  if (count < 256 || b.size() < start + count * height) Fail("the font holds fewer than 256 glyphs");
  for (size_t g = 0; g < count; ++g) font.glyphs.push_back(b.data() + start + g * height);
  const size_t table = start + count * height;
  if (!hasTable) return font;
  // Each glyph's code points, then (after FEh) sequences that are not used here, then its end.
  const size_t width = psf2 ? 1 : 2;
  auto unitAt = [&](size_t at) { return psf2 ? char32_t(b[at]) : char32_t(b[at] | b[at + 1] << 8); };
  const char32_t endMark = psf2 ? 0xFF : 0xFFFF, sequenceMark = psf2 ? 0xFE : 0xFFFE;
  size_t at = table;
  for (size_t g = 0; g < count && at + width <= b.size(); ++g) {
    bool sequences = false;
    while (at + width <= b.size() && unitAt(at) != endMark) {
      if (unitAt(at) == sequenceMark) {
        sequences = true;
        at += width;
        continue;
      }
      char32_t cp = unitAt(at);
      if (psf2) {
        cp = Utf8At(b, at);
      } else {
        at += width;
      }
      if (!sequences) font.glyphOf.emplace(cp, g);
    }
    at += width;
  }
  return font;
}

std::array<uint8_t, FontSize> ScreenFont(const Psf& font) {
  std::array<uint8_t, FontSize> out{};
  out[0] = Height;
  for (int c = 0; c < 256; ++c) {
    size_t g = size_t(c);
    if (auto it = font.glyphOf.find(platform::Cp437ToUnicode(uint8_t(c))); it != font.glyphOf.end()) g = it->second;
    std::copy_n(font.glyphs[g], Height, out.begin() + 1 + c * Height);
  }
  return out;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "--dff") {
    const auto font = ScreenFont(Parse(ReadAll(args[1])));
    WriteFile(args[2], std::string(font.begin(), font.end()));
    return 0;
  }
  if (args.size() == 5 && args[0] == "--cpp") {
    const auto font = ScreenFont(Parse(ReadAll(args[1])));
    const std::string& name = args[4];
    WriteFile(args[2], "// Generated by psf2dff from " + args[1] +
                           "\n#pragma once\n\n#include <array>\n#include <cstdint>\n\nnamespace config {\n\nextern const "
                           "std::array<uint8_t, 4097> " + name + ";\n\n}  // namespace config\n");
    std::string cpp = "// Generated by psf2dff from " + args[1] + "\n#include \"fonts/" + name +
                      ".h\"\n\nnamespace config {\n\nconst std::array<uint8_t, 4097> " + name + " = {";
    for (size_t i = 0; i < font.size(); ++i) cpp += (i % 16 == 0 ? "\n    " : " ") + std::to_string(font[i]) + ",";
    WriteFile(args[3], cpp + "\n};\n\n}  // namespace config\n");
    return 0;
  }
  std::fprintf(stderr, "usage: psf2dff --dff FONT OUT.DFF | --cpp FONT OUT.h OUT.cpp NAME\n");
  return 2;
}
