// Terminal input bytes -> PC keystrokes (character, scan code) and mouse reports.
// Pure: no terminal, no clock. The caller decides when input has paused long enough to
// take a pending ESC as the Esc key (Flush).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace platform::host {

struct MouseReport {
  enum Kind : uint8_t { Press, Release, Motion, Wheel };
  Kind kind = Press;
  int button = 0;  // 0 left, 1 middle, 2 right; -1 when a legacy report does not say
  int col = 1;     // 1-based terminal cell
  int row = 1;
  bool operator==(const MouseReport&) const = default;
};

struct Decoded {
  bool isMouse = false;
  Key key;
  MouseReport mouse;
  bool operator==(const Decoded&) const = default;
};

class KeyDecoder {
 public:
  // Decodes everything complete; an unfinished escape sequence or UTF-8 character waits.
  std::vector<Decoded> Feed(std::string_view bytes);
  // Input has paused: what waits is taken as it stands (a lone ESC is the Esc key).
  std::vector<Decoded> Flush();
  bool Pending() const { return !pending_.empty(); }

 private:
  std::vector<Decoded> Run(bool paused);
  std::string pending_;
};

// Feed and Flush in one go.
std::vector<Decoded> DecodeAll(std::string_view bytes);

// Scan code of a printable ASCII character on the US keyboard (0 when it has none).
uint8_t ScanOf(uint8_t ch);

}  // namespace platform::host
