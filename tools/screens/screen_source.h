// The readable screen source: a header, a colour legend, the characters as UTF-8 art and the
// attributes as a second layer of legend letters (docs/screens.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace screensrc {

struct ScreenSource {
  std::string name;         // C++ name of the image
  int width = 0, height = 0;
  int column = 0, row = 0;  // where the program draws it; 0 when not given
  std::vector<uint8_t> cells;  // row by row, (character, attribute) pairs
};

// On failure returns false with "FILE:LINE: message" in error.
bool ParseScreenSource(const std::string& text, const std::string& fileName, ScreenSource& out, std::string& error);

// Reads a whole file; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& bytes);

}  // namespace screensrc
