/*
 * Helpers that split and join paths, pad text, convert numbers and fill display pictures. They
 * share no state and report no errors: unreadable numbers come out as 0 and unreadable hex places
 * count as 0. FormatPicture is the involved one: it cuts the picture into prefix, body and suffix,
 * aligns the decimals and then fills the body from the right.
 */
#include "ui/strings.h"

#include <cstdio>

namespace ui {

void SplitPath(const std::string& path, std::string& dir, std::string& name, std::string& ext) {
  // A drive colon ends the directory too: "C:GAME.EXE" gives "C:", "GAME" and ".EXE".
  size_t cut = path.find_last_of("\\:");
  size_t start = cut == std::string::npos ? 0 : cut + 1;
  dir = path.substr(0, start);
  std::string rest = path.substr(start);
  size_t dot = rest.rfind('.');
  // Without a dot the count is npos, which takes the whole rest as the name.
  name = rest.substr(0, dot);
  ext = dot == std::string::npos ? "" : rest.substr(dot);
}

std::string FileNameOf(const std::string& path) {
  std::string dir, name, ext;
  SplitPath(path, dir, name, ext);
  return name + ext;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  std::string dir = directory;
  // Drops one trailing backslash, so "C:" and "C:\" give the same result.
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return dir + "\\" + name;
}

std::string CenterText(const std::string& text, int width) {
  int len = int(text.size());
  if (len > width) return text;
  // Each half is rounded down by itself: width 10 and 3 characters give 5 - 1 = 4 blanks. Nothing
  // is added on the right.
  return Spaces(width / 2 - len / 2) + text;
}

std::string Spaces(int n) { return std::string(size_t(n < 0 ? 0 : n), ' '); }

std::string TrimLeft(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : text.substr(i);
}

std::string UpperText(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

std::string IntToText(int16_t n) { return std::to_string(n); }
std::string ShortToText(int8_t n) { return std::to_string(n); }

std::string WordToText4(uint16_t n) {
  std::string s = std::to_string(n);
  return s.size() < 4 ? Spaces(int(4 - s.size())) + s : s;
}

std::string ByteToText4(uint8_t n) { return WordToText4(n); }

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Places are fixed from the left, and a missing one counts as 0, so "A" read as two places gives
// 0xA0, not 0x0A.
uint32_t HexPlaces(const std::string& text, size_t places) {
  uint32_t v = 0;
  for (size_t i = 0; i < places; ++i) {
    int d = i < text.size() ? HexDigit(text[i]) : -1;
    v = v * 16 + uint32_t(d < 0 ? 0 : d);
  }
  return v;
}

}  // namespace

// Accepts leading blanks, a sign and "$" for hex. One wrong character, even a trailing blank,
// makes the whole result 0.
int32_t TextToLong(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i >= text.size()) return 0;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    int d = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) return 0;
    v = v * (hex ? 16 : 10) + uint64_t(d);
    // Checked after each digit, so the 64-bit sum cannot overflow however long the text is.
    if (v > 0xFFFFFFFFull) return 0;
  }
  if (!hex && v > (negative ? 2147483648ull : 2147483647ull)) return 0;
  // Hex is taken as a 32-bit pattern, so "$FFFFFFFF" gives -1. Negating as unsigned lets
  // "-2147483648" through without signed overflow.
  auto value = int32_t(uint32_t(v));
  return negative ? int32_t(0u - uint32_t(value)) : value;
}

// Keeps the low 16 bits without a range check: "40000" gives -25536.
int16_t TextToInt(const std::string& text) { return int16_t(uint16_t(uint32_t(TextToLong(text)))); }
int8_t TextToShort(const std::string& text) { return int8_t(uint8_t(uint32_t(TextToLong(text)))); }

std::string HexByte(uint8_t b) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

std::string HexWord(uint16_t w) {
  char buf[5];
  std::snprintf(buf, sizeof buf, "%04X", w);
  return buf;
}

uint8_t HexToByte(const std::string& text) { return uint8_t(HexPlaces(text, 2)); }
uint16_t HexToWord(const std::string& text) { return uint16_t(HexPlaces(text, 4)); }

namespace {

bool IsBodyChar(char c) { return c == '#' || c == '\'' || c == ',' || c == '.' || c == '~'; }

// Decimal alignment: cut the value's decimals to the body's, or give the body's extra
// decimal places to the front of the suffix.
void AlignDecimals(std::string& value, std::string& body, std::string& suffix) {
  size_t vp = value.find('.');
  size_t bp = body.find('.');
  if (vp == std::string::npos || bp == std::string::npos) return;
  size_t v = value.size() - vp - 1;
  size_t b = body.size() - bp - 1;
  if (b < v) {
    // Cuts without rounding: "3.149" for the body "#.##" becomes "3.14".
    value.resize(vp + 1 + b);
  } else if (b > v) {
    for (size_t k = 0; k < b - v; ++k) {
      char place = body.back();
      body.pop_back();
      // For "1.5" in "##.##" the body shrinks to "##.#" and the suffix gains one blank, which
      // keeps the total width.
      suffix.insert(suffix.begin(), place == '~' ? '0' : ' ');
    }
  }
}

}  // namespace

std::string FormatPicture(const std::string& value, const std::string& picture) {
  if (picture.empty()) return value;
  // Blanks for an empty value make "~" places show blanks instead of zeros.
  std::string val = value.empty() ? Spaces(int(picture.size())) : TrimLeft(value);

  size_t start = picture.find_first_of("#~");
  if (start == std::string::npos) start = picture.size();
  size_t end = start;
  while (end < picture.size() && IsBodyChar(picture[end])) ++end;
  std::string prefix = picture.substr(0, start);
  std::string body = picture.substr(start, end - start);
  std::string suffix = picture.substr(end);

  AlignDecimals(val, body, suffix);

  std::string filled;  // built from the right
  size_t left = val.size();  // value characters not yet used
  // "1234" in "#,###" gives "1,234". "12" gives "12" and three blanks, because unused places go to
  // the end of the suffix; surplus characters on the value's left are dropped.
  for (size_t i = body.size(); i-- > 0;) {
    char place = body[i];
    switch (place) {
      case '#':
        if (left > 0) filled.insert(filled.begin(), val[--left]);
        else suffix.push_back(' ');
        break;
      case '~':
        filled.insert(filled.begin(), left > 0 ? val[--left] : '0');
        break;
      case ',':
        if (left > 0) filled.insert(filled.begin(), ',');
        else suffix.push_back(' ');
        break;
      case '.':
        // The value's own point is used up here, or it would be written again in the next place.
        if (left > 0 && val[left - 1] == '.') --left;
        filled.insert(filled.begin(), '.');
        break;
      default:
        filled.insert(filled.begin(), place);
        break;
    }
  }
  return prefix + filled + suffix;
}

bool HoldsWordBreak(const std::string& text) {
  // Unsigned, because codes from 128 up would be negative in a signed char and pass for control
  // characters.
  for (unsigned char c : text)
    if (c <= ' ' || c == 127 || c == '"' || c == '<' || c == '>' || c == '|') return true;
  return false;
}

bool IsOneWord(const std::string& text) {
  return !HoldsWordBreak(text) && (text.empty() || (text[0] != '-' && text[0] != '@'));
}

}  // namespace ui
