/*
 * Turns the text of a screen source into a ScreenSource of character and attribute pairs, or into
 * one error message that names the file and line. The text is first cut into numbered lines, and a
 * single cursor, next_, then moves forward through them as the header, the character layer and the
 * attribute layer are read in that order. The order matters: the header supplies the size that
 * shapes the cell buffer and the legend that the attribute letters are looked up in. The first
 * failure stops the parse.
 */
#include "screen_source.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/cp437.h"

namespace screensrc {

namespace {

// Keeps the 1-based number from the source text, so that a message can name the right line after
// others have been skipped.
struct Line {
  int number;
  std::string text;
};

// Empty lines are kept, because a blank line inside the chars layer is a row of the picture. A
// newline at the very end adds no extra line: "a\n\nb\n" gives "a", "" and "b", numbered 1 to 3.
std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::string current;
  int number = 1;
  for (char c : text) {
    if (c == '\n') {
      if (!current.empty() && current.back() == '\r') current.pop_back();
      lines.push_back({number++, current});
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) lines.push_back({number, current});
  return lines;
}

// Any white space counts: a line of only a form feed or a stray carriage return is blank.
bool IsBlankOrComment(const std::string& s) {
  size_t i = s.find_first_not_of(" \t\v\f\r");
  return i == std::string::npos || s[i] == '#';
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool ToInt(const std::string& s, int lo, int hi, int& value) {
  // Three characters at most keeps std::stoi far from overflow; leading zeros pass, so "080" is
  // 80.
  if (s.empty() || s.size() > 3) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  value = std::stoi(s);
  return value >= lo && value <= hi;
}

bool ToHexByte(const std::string& s, uint8_t& value) {
  // Both characters are checked first because std::stoi would throw on a non-digit and would
  // accept a sign; "1F" gives 31.
  if (s.size() != 2 || !std::isxdigit(static_cast<unsigned char>(s[0])) ||
      !std::isxdigit(static_cast<unsigned char>(s[1]))) {
    return false;
  }
  value = uint8_t(std::stoi(s, nullptr, 16));
  return true;
}

// One code point from UTF-8 at s[i]; false on a malformed sequence.
bool NextCodePoint(const std::string& s, size_t& i, char32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  int extra = 0;
  if (lead < 0x80) {
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    cp = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    cp = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    cp = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  // The last continuation byte sits at i + extra, so a sequence cut off by the end of the line is
  // refused before it is read.
  if (i + size_t(extra) >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    if ((b(i + size_t(k)) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b(i + size_t(k)) & 0x3F);
  }
  i += size_t(extra) + 1;
  return true;
}

class Parser {
 public:
  Parser(const std::string& text, const std::string& fileName) : lines_(SplitLines(text)), file_(fileName) {}

  bool Run(ScreenSource& out) {
    if (!Header(out) || !Chars(out) || !Attrs(out)) return false;
    // Only blank lines and comments may follow the last attribute row.
    for (; next_ < lines_.size(); ++next_) {
      if (!IsBlankOrComment(lines_[next_].text)) return Fail(lines_[next_].number, "text after the attribute layer");
    }
    return true;
  }

  std::string error;

 private:
  bool Fail(int line, const std::string& message) {
    error = file_ + ":" + std::to_string(line) + ": " + message;
    return false;
  }

  int LastLine() const { return lines_.empty() ? 1 : lines_.back().number; }

  // Skips blank and comment lines; false at the end of the file.
  bool NextStatement() {
    while (next_ < lines_.size() && IsBlankOrComment(lines_[next_].text)) ++next_;
    return next_ < lines_.size();
  }

  bool Header(ScreenSource& out) {
    bool inLegend = false;
    while (NextStatement()) {
      const Line& line = lines_[next_];
      const std::vector<std::string> w = Words(line.text);
      // Leaves next_ on the chars line, so the checks after the loop can report its number. w[0]
      // exists because NextStatement has skipped the lines without words.
      if (w[0] == "chars" && w.size() == 1) break;
      ++next_;
      if (w[0] == "screen" && w.size() == 2) {
        out.name = w[1];
        if (!std::isalpha(static_cast<unsigned char>(out.name[0]))) return Fail(line.number, "the screen name must be a C++ name");
        for (char c : out.name) {
          if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return Fail(line.number, "the screen name must be a C++ name");
        }
      } else if (w[0] == "size" && w.size() == 3) {
        if (!ToInt(w[1], 1, 80, out.width) || !ToInt(w[2], 1, 25, out.height)) {
          return Fail(line.number, "size wants a width 1-80 and a height 1-25");
        }
      } else if (w[0] == "at" && w.size() == 3) {
        if (!ToInt(w[1], 1, 80, out.column) || !ToInt(w[2], 1, 25, out.row)) {
          return Fail(line.number, "at wants a column 1-80 and a row 1-25");
        }
      } else if ((w[0] == "colours" || w[0] == "colors") && w.size() == 1) {
        inLegend = true;
      } else if (inLegend && w[0].size() == 1 && w.size() >= 2) {
        uint8_t attr = 0;
        const char letter = w[0][0];
        if (letter == '"') return Fail(line.number, "\" is the ditto mark and cannot name a colour");
        if (!ToHexByte(w[1], attr)) return Fail(line.number, "a colour wants two hexadecimal digits");
        if (legend_.count(letter)) return Fail(line.number, std::string("colour ") + letter + " is named twice");
        legend_[letter] = attr;
      } else {
        return Fail(line.number, "unknown line: " + line.text);
      }
    }
    if (next_ >= lines_.size()) return Fail(LastLine(), "no chars layer");
    if (out.name.empty()) return Fail(lines_[next_].number, "no screen name before the chars layer");
    if (out.width == 0) return Fail(lines_[next_].number, "no size before the chars layer");
    if (legend_.empty()) return Fail(lines_[next_].number, "no colours before the chars layer");
    ++next_;
    return true;
  }

  bool Chars(ScreenSource& out) {
    out.cells.assign(size_t(out.width) * size_t(out.height) * 2, 0);
    // Rows are taken as they stand, without NextStatement: here a blank line is a row of spaces
    // and a leading '#' is part of the picture.
    for (int r = 0; r < out.height; ++r, ++next_) {
      if (next_ >= lines_.size()) return Fail(LastLine(), "the chars layer wants " + std::to_string(out.height) + " lines");
      const Line& line = lines_[next_];
      int col = 0;
      for (size_t i = 0; i < line.text.size();) {
        char32_t cp = 0;
        if (!NextCodePoint(line.text, i, cp)) return Fail(line.number, "malformed UTF-8");
        const uint8_t ch = platform::UnicodeToCp437(cp);
        if (ch == 0) {
          return Fail(line.number, "column " + std::to_string(col + 1) + ": this character has no place in code page 437");
        }
        if (col >= out.width) return Fail(line.number, "line longer than the width " + std::to_string(out.width));
        // Columns count code points, not bytes. With width 80, row 1 and column 2 (both from 0)
        // land at (80 + 2) * 2 = 164; the odd byte after it waits for Attrs.
        out.cells[(size_t(r) * size_t(out.width) + size_t(col)) * 2] = ch;
        ++col;
      }
      for (; col < out.width; ++col) out.cells[(size_t(r) * size_t(out.width) + size_t(col)) * 2] = ' ';
    }
    return true;
  }

  bool Attrs(ScreenSource& out) {
    if (!NextStatement() || Words(lines_[next_].text) != std::vector<std::string>{"attrs"}) {
      return Fail(next_ < lines_.size() ? lines_[next_].number : LastLine(), "attrs expected after the chars layer");
    }
    ++next_;
    for (int r = 0; r < out.height; ++r, ++next_) {
      if (next_ >= lines_.size()) return Fail(LastLine(), "the attrs layer wants " + std::to_string(out.height) + " lines");
      const Line& line = lines_[next_];
      std::string letters = line.text;
      while (!letters.empty() && letters.back() == ' ') letters.pop_back();
      uint8_t* row = out.cells.data() + size_t(r) * size_t(out.width) * 2;
      if (letters == "\"") {
        if (r == 0) return Fail(line.number, "the first attribute line has nothing to repeat");
        // Steps back one row of cells to the same column. That row is already complete, so several
        // ditto lines in a row all repeat the last one spelled out.
        for (int c = 0; c < out.width; ++c) row[c * 2 + 1] = row[c * 2 + 1 - out.width * 2];
        continue;
      }
      if (letters.empty()) return Fail(line.number, "empty attribute line (\" repeats the line above)");
      if (int(letters.size()) > out.width) return Fail(line.number, "line longer than the width " + std::to_string(out.width));
      uint8_t attr = 0;
      for (int c = 0; c < out.width; ++c) {
        if (c < int(letters.size())) {
          auto it = legend_.find(letters[size_t(c)]);
          if (it == legend_.end()) {
            return Fail(line.number, "column " + std::to_string(c + 1) + ": colour " + letters[size_t(c)] + " is not in the legend");
          }
          attr = it->second;
        }
        // Past the last letter attr keeps its value, so "ab" at width 5 colours the row a b b b b.
        // The check for an empty line ensures there is a letter to carry on.
        row[c * 2 + 1] = attr;
      }
    }
    return true;
  }

  std::vector<Line> lines_;
  std::string file_;
  size_t next_ = 0;
  std::map<char, uint8_t> legend_;
};

}  // namespace

bool ParseScreenSource(const std::string& text, const std::string& fileName, ScreenSource& out, std::string& error) {
  Parser parser(text, fileName);
  // Header relies on this reset: a width of 0 or an empty name means that the line was not given.
  // After a failure out may be partly filled.
  out = ScreenSource{};
  if (parser.Run(out)) return true;
  error = parser.error;
  return false;
}

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // An empty file still succeeds with empty bytes; only a failed open returns false.
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

}  // namespace screensrc
