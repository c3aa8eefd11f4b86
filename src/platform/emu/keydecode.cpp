#include "platform/emu/keydecode.h"

#include <array>
#include <optional>

#include "platform/cp437.h"

namespace platform::emu {

namespace {

constexpr uint8_t Esc = 0x1B;

// Set-1 scan codes of the US layout, indexed by ASCII 0x20..0x7E.
constexpr std::array<uint8_t, 95> kPrintableScan = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  //  !"#$%&'()*+,-./
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10, 39, 39, 51, 13, 52, 53,  // 0-9:;<=>?
    3,  30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // @A-O
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 7,  12,  // P-Z[\]^_
    41, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // `a-o
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 41};     // p-z{|}~

// The keys that arrive as escape sequences, and what the PC gives for them plain, with
// Shift, Ctrl and Alt.
enum class Named { Up, Down, Right, Left, Home, End, Ins, Del, PgUp, PgDn, Center, F1 };

struct Scans {
  uint8_t plain, shift, ctrl, alt;
};

Scans ScansOf(Named k) {
  switch (k) {
    case Named::Home: return {71, 71, 119, 151};
    case Named::Up: return {72, 72, 141, 152};
    case Named::PgUp: return {73, 73, 132, 153};
    case Named::Left: return {75, 75, 115, 155};
    case Named::Center: return {76, 76, 143, 0};
    case Named::Right: return {77, 77, 116, 157};
    case Named::End: return {79, 79, 117, 159};
    case Named::Down: return {80, 80, 145, 160};
    case Named::PgDn: return {81, 81, 118, 161};
    case Named::Ins: return {82, 82, 146, 162};
    case Named::Del: return {83, 83, 147, 163};
    case Named::F1: break;
  }
  return {};
}

// Function key n (1..12).
Scans ScansOfF(int n) {
  if (n <= 10) {
    const auto s = uint8_t(58 + n);
    return {s, uint8_t(s + 25), uint8_t(s + 35), uint8_t(s + 45)};
  }
  const auto s = uint8_t(133 + (n - 11));
  return {s, uint8_t(s + 2), uint8_t(s + 4), uint8_t(s + 6)};
}

// xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
uint8_t Pick(const Scans& s, int modifier) {
  const int bits = modifier > 1 ? modifier - 1 : 0;
  if ((bits & 10) && s.alt) return s.alt;
  if (bits & 4) return s.ctrl;
  if (bits & 1) return s.shift;
  return s.plain;
}

Decoded KeyOf(uint8_t ch, uint8_t scan) {
  Decoded d;
  d.key = {ch, scan};
  return d;
}

Decoded Extended(uint8_t scan) { return KeyOf(0, scan); }

Decoded NamedKey(Named k, int modifier) { return Extended(Pick(ScansOf(k), modifier)); }
Decoded FKey(int n, int modifier) { return Extended(Pick(ScansOfF(n), modifier)); }

// Control characters and plain ASCII, as the BIOS reports them.
Decoded AsciiKey(uint8_t b) {
  switch (b) {
    case 0x00: return Extended(3);  // Ctrl-2 / Ctrl-Space
    case 0x08:
    case 0x7F: return KeyOf(8, 14);
    case 0x09: return KeyOf(9, 15);
    case 0x0A: return KeyOf(10, 28);  // Ctrl-Enter (Ctrl-J on every terminal)
    case 0x0D: return KeyOf(13, 28);
    case 0x1B: return KeyOf(27, 1);
    case 0x1C: return KeyOf(b, 43);
    case 0x1D: return KeyOf(b, 27);
    case 0x1E: return KeyOf(b, 7);
    case 0x1F: return KeyOf(b, 12);
    default: break;
  }
  if (b < 0x20) return KeyOf(b, ScanOf(uint8_t('a' + b - 1)));
  return KeyOf(b, ScanOf(b));
}

// Alt with an ASCII key (ESC prefix or meta bit); nullopt when the PC has no Alt form.
std::optional<Decoded> AltKey(uint8_t b) {
  if (b >= '1' && b <= '9') return Extended(uint8_t(120 + (b - '1')));
  switch (b) {
    case '0': return Extended(129);
    case '-': return Extended(130);
    case '=': return Extended(131);
    case 0x7F:
    case 0x08: return Extended(14);
    case 0x0D: return Extended(28);
    default: break;
  }
  const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
  const bool punct = b == '[' || b == ']' || b == ';' || b == '\'' || b == '`' || b == '\\' ||
                     b == ',' || b == '.' || b == '/';
  if (letter || punct) return Extended(ScanOf(b));
  return std::nullopt;
}

// Outcome of looking at the front of the input.
using Skip = KeyDecoder::Skip;

struct Step {
  size_t used = 0;  // 0: more bytes are needed
  std::optional<Decoded> out;
  Skip then = Skip::None;  // what the bytes after these are
};

Step Use(size_t n, std::optional<Decoded> d = std::nullopt) { return {n, d}; }

std::vector<int> Params(std::string_view s) {
  std::vector<int> p{0};
  for (char c : s) {
    if (c == ';') {
      p.push_back(0);
    } else if (c >= '0' && c <= '9') {
      p.back() = p.back() * 10 + (c - '0');
      if (p.back() > 100000) p.back() = 100000;
    }
  }
  return p;
}

Decoded MouseOf(MouseReport::Kind kind, int button, int col, int row) {
  Decoded d;
  d.isMouse = true;
  d.mouse = {kind, button, col, row};
  return d;
}

Decoded SgrMouse(const std::vector<int>& p, bool release) {
  const int b = p[0];
  const int col = p.size() > 1 ? p[1] : 1;
  const int row = p.size() > 2 ? p[2] : 1;
  MouseReport::Kind kind = release ? MouseReport::Release : MouseReport::Press;
  if (b & (64 | 128))
    kind = MouseReport::Other;
  else if (b & 32)
    kind = MouseReport::Motion;
  const int button = (b & 3) == 3 ? -1 : (b & 3);
  return MouseOf(kind, button, col, row);
}

Step X10Mouse(std::string_view s) {
  if (s.size() < 6) return {};
  const int b = uint8_t(s[3]) - 32;
  const int col = uint8_t(s[4]) - 32;
  const int row = uint8_t(s[5]) - 32;
  MouseReport::Kind kind = MouseReport::Press;
  int button = b & 3;
  if (b & (64 | 128)) {
    kind = MouseReport::Other;
  } else if (b & 32) {
    kind = MouseReport::Motion;
  } else if (button == 3) {
    kind = MouseReport::Release;
  }
  if (button == 3) button = -1;
  return Use(6, MouseOf(kind, button, col, row));
}

// The keys that CSI and SS3 sequences name by the same final letter; rxvt's lower-case
// arrows carry their modifier in the introducer (Shift after CSI, Ctrl after SS3).
std::optional<Decoded> LetterKey(char final, int mod, int rxvtMod) {
  switch (final) {
    case 'A': return NamedKey(Named::Up, mod);
    case 'B': return NamedKey(Named::Down, mod);
    case 'C': return NamedKey(Named::Right, mod);
    case 'D': return NamedKey(Named::Left, mod);
    case 'E': return NamedKey(Named::Center, mod);
    case 'H': return NamedKey(Named::Home, mod);
    case 'F': return NamedKey(Named::End, mod);
    case 'P': return FKey(1, mod);
    case 'Q': return FKey(2, mod);
    case 'R': return FKey(3, mod);
    case 'S': return FKey(4, mod);
    case 'a': return NamedKey(Named::Up, rxvtMod);
    case 'b': return NamedKey(Named::Down, rxvtMod);
    case 'c': return NamedKey(Named::Right, rxvtMod);
    case 'd': return NamedKey(Named::Left, rxvtMod);
    default: return std::nullopt;
  }
}

// The key of a CSI sequence with its parameters and final byte.
std::optional<Decoded> CsiKey(const std::vector<int>& p, char final) {
  const int first = p[0];
  const int mod = p.size() > 1 ? p[1] : (first > 1 ? first : 1);
  if (final == 'Z') return Extended(15);
  // A cursor position report (row; column R) is a terminal's reply, never a key; only the
  // form of a modified F3 (1; modifier R) is taken as one.
  if (final == 'R' && p.size() > 1 && (first != 1 || p[1] < 2 || p[1] > 16)) return std::nullopt;
  if (auto key = LetterKey(final, mod, 2)) return key;
  // ESC [ n ~ (xterm, linux) with an xterm modifier; rxvt puts ^ $ @ for Ctrl, Shift, both.
  int modifier = p.size() > 1 ? p[1] : 1;
  if (final == '^') modifier = 5;
  if (final == '$') modifier = 2;
  if (final == '@') modifier = 6;
  if (final != '~' && final != '^' && final != '$' && final != '@') return std::nullopt;
  switch (first) {
    case 1:
    case 7: return NamedKey(Named::Home, modifier);
    case 2: return NamedKey(Named::Ins, modifier);
    case 3: return NamedKey(Named::Del, modifier);
    case 4:
    case 8: return NamedKey(Named::End, modifier);
    case 5: return NamedKey(Named::PgUp, modifier);
    case 6: return NamedKey(Named::PgDn, modifier);
    default: break;
  }
  if (first >= 11 && first <= 15) return FKey(first - 10, modifier);
  if (first >= 17 && first <= 21) return FKey(first - 11, modifier);
  if (first == 23 || first == 24) return FKey(first - 12, modifier);
  return std::nullopt;
}

Step Csi(std::string_view s, bool paused) {
  // s starts with ESC [
  if (s.size() < 3) return paused ? Use(2, AltKey('[')) : Step{};
  if (s[2] == 'M') {
    const Step mouse = X10Mouse(s);
    return mouse.used == 0 && paused ? Use(s.size()) : mouse;
  }
  if (s[2] == '[') {  // linux console F1-F5: ESC [ [ A..E
    if (s.size() < 4) return paused ? Use(3) : Step{};
    if (s[3] >= 'A' && s[3] <= 'E') return Use(4, FKey(s[3] - 'A' + 1, 1));
    return Use(4);
  }
  // rxvt ends its Shift keys with '$'; in a terminal's private reply (ESC [ ? ... $ y) it is
  // an intermediate byte.
  const bool reply = s[2] == '?' || s[2] == '>' || s[2] == '=';
  size_t i = 2;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F && (s[i] != '$' || reply)) ++i;
  if (i == s.size()) return paused ? Use(i) : Step{};
  const char final = s[i];
  if (!(final >= 0x40 && final <= 0x7E) && final != '$') return Use(i);  // broken off: drop it
  const std::string_view body = s.substr(2, i - 2);
  if (!body.empty() && body[0] == '<') {
    if (final == 'M' || final == 'm') return Use(i + 1, SgrMouse(Params(body.substr(1)), final == 'm'));
    return Use(i + 1);
  }
  if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '=')) return Use(i + 1);
  return Use(i + 1, CsiKey(Params(body), final));
}

std::optional<Decoded> Ss3Key(char final, int mod) {
  if (final == 'M') return AsciiKey(0x0D);  // keypad Enter
  if (auto key = LetterKey(final, mod, 5)) return key;
  // Application keypad: ESC O p..y are the digits, then . + - * / =.
  if (final >= 'p' && final <= 'y') return AsciiKey(uint8_t('0' + (final - 'p')));
  static constexpr std::string_view kPad = "n.k+m-j*o/X=";
  for (size_t i = 0; i + 1 < kPad.size(); i += 2)
    if (kPad[i] == final) return AsciiKey(uint8_t(kPad[i + 1]));
  return std::nullopt;
}

Step Ss3(std::string_view s, bool paused) {
  // s starts with ESC O; some terminals put a modifier digit in between (ESC O 5 P).
  size_t i = 2;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == s.size()) return paused ? Use(i, i == 2 ? AltKey('O') : std::nullopt) : Step{};
  // Not a final byte (an ESC, a control): no SS3 sequence; the byte stands on its own.
  if (s[i] < 0x40 || s[i] > 0x7E) return Use(i, i == 2 ? AltKey('O') : std::nullopt);
  const int mod = i > 2 ? Params(s.substr(2, i - 2))[0] : 1;
  return Use(i + 1, Ss3Key(s[i], mod));
}

// ESC P (DCS) and ESC ] (OSC) with a parameter byte after them: a terminal's string reply,
// passed over up to its end. Without one they are Alt-P and Alt-].
Step StringIntroducer(std::string_view s, bool paused) {
  if (s.size() < 3) return paused ? Use(2, AltKey(uint8_t(s[1]))) : Step{};
  if (s[2] >= 0x30 && s[2] <= 0x3F) return {2, std::nullopt, Skip::String};
  return Use(2, AltKey(uint8_t(s[1])));
}

Step EscapeSequence(std::string_view s, bool paused) {
  if (s.size() < 2) return paused ? Use(1, AsciiKey(Esc)) : Step{};
  const auto next = uint8_t(s[1]);
  if (next == '[') return Csi(s, paused);
  if (next == 'O') return Ss3(s, paused);
  if (next == 'P' || next == ']') return StringIntroducer(s, paused);
  if (auto alt = AltKey(next)) return Use(2, alt);
  return Use(1, AsciiKey(Esc));  // Esc, and the next byte stands on its own
}

// A byte of 80h or more: a UTF-8 character. A stray byte is dropped, and so is a character
// whose code page 437 code is a control code (a pasted "♪" is not Enter): neither is a key.
// (The meta-bit form of Alt cannot be told from UTF-8; Alt comes as an ESC prefix.)
Step HighByte(std::string_view s, bool paused) {
  const auto b = uint8_t(s[0]);
  const size_t len = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (len == 0) return Use(1);
  char32_t cp = b & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if (i == s.size()) return paused ? Use(i) : Step{};
    const auto c = uint8_t(s[i]);
    if ((c & 0xC0) != 0x80) return Use(i);
    cp = (cp << 6) | (c & 0x3F);
  }
  const uint8_t ch = UnicodeToCp437(cp);
  if (ch < 0x20 || ch == 0x7F) return Use(len);
  return Use(len, KeyOf(ch, 0));
}

Step Next(std::string_view s, bool paused) {
  const auto b = uint8_t(s[0]);
  if (b == Esc) return EscapeSequence(s, paused);
  if (b >= 0x80) return HighByte(s, paused);
  return Use(1, AsciiKey(b));
}

}  // namespace

uint8_t ScanOf(uint8_t ch) {
  if (ch < 0x20 || ch > 0x7E) return 0;
  return kPrintableScan[ch - 0x20];
}

// Passes over the bytes of what skip_ names from `at`; returns where it stopped. The skip
// ends at the sequence's final byte, or at a string's BEL or ST (ESC \); an ESC that starts
// something else ends a string and stays.
size_t KeyDecoder::SkipFrom(size_t at, bool paused) {
  while (at < pending_.size() && skip_ != Skip::None) {
    const auto b = uint8_t(pending_[at]);
    if (skip_ == Skip::Ss3Digits) {
      // The grammar that Ss3 reads: digits, then a final byte, or a byte that stands alone.
      if (b >= '0' && b <= '9') {
        ++at;
        continue;
      }
      if (b >= 0x40 && b <= 0x7E) ++at;
      skip_ = Skip::None;
    } else if (skip_ == Skip::Sequence || skip_ == Skip::SequenceTail) {
      // The grammar that Csi reads: parameters, then intermediates, then the final byte.
      if (skip_ == Skip::Sequence && b >= 0x30 && b <= 0x3F) {
        ++at;
        continue;
      }
      if (b >= 0x20 && b <= 0x2F && (b != '$' || skipReply_)) {
        skip_ = Skip::SequenceTail;
        ++at;
        continue;
      }
      if ((b >= 0x40 && b <= 0x7E) || b == '$') ++at;
      skip_ = Skip::None;
    } else if (b == Esc) {
      if (at + 1 == pending_.size()) {
        if (!paused) break;  // the rest of ST may be on its way
        ++at;                // broken off: it goes with the string
      } else if (pending_[at + 1] == '\\') {
        at += 2;
      }
      skip_ = Skip::None;
    } else {
      ++at;
      if (b == 0x07 || b == 0x18 || b == 0x1A) skip_ = Skip::None;  // BEL ends, CAN, SUB cancel
    }
  }
  return at;
}

std::vector<Decoded> KeyDecoder::Run(bool paused) {
  std::vector<Decoded> out;
  size_t at = 0;
  while (at < pending_.size()) {
    if (skip_ != Skip::None) {
      at = SkipFrom(at, paused);
      if (skip_ != Skip::None) break;
      continue;
    }
    const Step step = Next(std::string_view(pending_).substr(at), paused);
    if (step.used == 0) {
      // Unfinished and already too long: no terminal sends such a thing; pass over the rest.
      if (pending_.size() - at > MaxPending) {
        // What waits is a valid beginning of a CSI or SS3 sequence; the skip goes on where it
        // stands.
        const char third = pending_[at + 2], last = pending_.back();
        skipReply_ = third == '?' || third == '>' || third == '=';
        if (pending_[at + 1] == 'O') skip_ = Skip::Ss3Digits;
        else skip_ = last >= 0x20 && last <= 0x2F ? Skip::SequenceTail : Skip::Sequence;
        at = pending_.size();
      }
      break;
    }
    // Longer than what may wait: dropped whether it came in one read or was passed over in parts.
    if (step.out && step.used <= MaxPending) out.push_back(*step.out);
    skip_ = step.then;
    at += step.used;
  }
  pending_.erase(0, at);
  if (paused) skip_ = Skip::None;  // a sequence or string broken off for good
  return out;
}

std::vector<Decoded> KeyDecoder::Feed(std::string_view bytes, uint64_t nowMs) {
  if (!Pending()) startMs_ = nowMs;
  lastMs_ = nowMs;
  pending_.append(bytes);
  const size_t fed = pending_.size();
  std::vector<Decoded> out = Run(false);
  // The old unfinished front was settled: what waits now came with these bytes.
  if (pending_.size() < fed) startMs_ = nowMs;
  return out;
}

std::vector<Decoded> KeyDecoder::Flush() { return Run(true); }

uint64_t KeyDecoder::DueMs() const {
  return pending_ == "\x1b" && skip_ == Skip::None ? startMs_ + EscWaitMs : lastMs_ + SequenceWaitMs;
}

std::vector<Decoded> DecodeAll(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<Decoded> out = decoder.Feed(bytes);
  for (const Decoded& d : decoder.Flush()) out.push_back(d);
  return out;
}

}  // namespace platform::emu
