// screen-preview FILE [COLUMN ROW] [--attrs]: draws a crunched image file (raw bytes) or a
// screen source (*.scr) at the cell (default 1 1) on an empty screen and prints the 25 rows
// as UTF-8; with --attrs the 25 rows of attributes follow, two hex digits per cell.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "screen_source.h"
#include "ui/image_codec.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: screen-preview FILE [COLUMN ROW] [--attrs]\n");
  return 2;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool ToCell(const std::string& s, int max, int& value) {
  if (s.empty() || s.size() > 2 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(s);
  return value >= 1 && value <= max;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  bool attrs = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--attrs") {
      attrs = true;
    } else {
      args.emplace_back(argv[i]);
    }
  }
  int column = 1, row = 1;
  if (args.size() != 1 && args.size() != 3) return Usage();
  if (args.size() == 3 && (!ToCell(args[1], 80, column) || !ToCell(args[2], 25, row))) return Usage();

  std::string bytes, error;
  if (!screensrc::ReadFile(args[0], bytes)) {
    std::fprintf(stderr, "%s: cannot read the file\n", args[0].c_str());
    return 1;
  }
  std::vector<uint8_t> image(bytes.begin(), bytes.end());
  if (EndsWith(args[0], ".scr")) {
    screensrc::ScreenSource src;
    if (!screensrc::ParseScreenSource(bytes, args[0], src, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    image = ui::CrunchImage(src.cells, src.width, src.height);
  }

  // An empty screen as text mode 3 leaves it: blanks on light grey.
  std::vector<uint8_t> screen(4000);
  for (size_t i = 0; i < screen.size(); i += 2) {
    screen[i] = ' ';
    screen[i + 1] = 0x07;
  }
  ui::UncrunchImage(image.data(), image.size(), screen, ((row - 1) * 80 + column - 1) * 2);

  for (int r = 0; r < 25; ++r) {
    std::string line;
    for (int c = 0; c < 80; ++c) line.push_back(char(screen[size_t(r * 160 + c * 2)]));
    std::printf("%s\n", platform::Cp437ToUtf8(line).c_str());
  }
  if (attrs) {
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) std::printf("%02X", screen[size_t(r * 160 + c * 2 + 1)]);
      std::printf("\n");
    }
  }
  return 0;
}
