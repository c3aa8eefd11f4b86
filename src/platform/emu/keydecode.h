// Terminal input bytes -> PC keystrokes (character, scan code) and mouse reports.
// Pure: no terminal; the caller tells when bytes came and flushes what waits once it is due.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace platform::emu {

struct MouseReport {
  enum Kind : uint8_t { Press, Release, Motion, Other };  // Other: wheel, buttons beyond three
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
  // A lone ESC is the Esc key this long after it came, unless more follows.
  static constexpr uint64_t EscWaitMs = 50;
  // A begun sequence (ESC [, a UTF-8 lead byte, ...) waits this long after its latest byte,
  // so one split over a slow link still arrives whole.
  static constexpr uint64_t SequenceWaitMs = 300;
  // An unfinished sequence keeps no more than this; beyond it the rest is passed over.
  static constexpr size_t MaxPending = 64;

  // Decodes everything complete; an unfinished sequence waits. `nowMs`: when the bytes came.
  std::vector<Decoded> Feed(std::string_view bytes, uint64_t nowMs = 0);
  // Input has paused: what waits is taken as it stands (a lone ESC is the Esc key).
  std::vector<Decoded> Flush();
  bool Pending() const { return !pending_.empty() || skip_ != Skip::None; }
  // When what waits is due for Flush (while Pending).
  uint64_t DueMs() const;
  // Bytes kept of an unfinished sequence (never much more than MaxPending).
  size_t Held() const { return pending_.size(); }

  // What is being passed over: a sequence that grew too long (a CSI sequence in its parameters
  // or in its intermediate bytes, an SS3 sequence in its digits), or a terminal's string reply.
  enum class Skip : uint8_t { None, Sequence, SequenceTail, Ss3Digits, String };

 private:
  std::vector<Decoded> Run(bool paused);
  size_t SkipFrom(size_t at, bool paused);
  std::string pending_;
  Skip skip_ = Skip::None;
  bool skipReply_ = false;  // the sequence passed over is a terminal's private reply
  uint64_t startMs_ = 0, lastMs_ = 0;
};

// Feed and Flush in one go.
std::vector<Decoded> DecodeAll(std::string_view bytes);

// Scan code of a printable ASCII character on the US keyboard (0 when it has none).
uint8_t ScanOf(uint8_t ch);

}  // namespace platform::emu
