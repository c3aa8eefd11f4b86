/*
 * Checks that EncodeFrame sends a terminal only the bytes that turn what it already shows into the
 * next frame, and that those bytes really draw it. Three sets of capability strings stand for a
 * rich, an eight-colour and a poor terminal. One group of tests compares exact byte strings; the
 * last one feeds random frames through Screen, a small decoder, and compares each cell with what
 * Expected derives from the frame. The Shown object is the encoder's memory of one terminal: it
 * starts empty, is updated by each call, and must be passed along in the order the bytes are sent.
 */
#include "platform/emu/frame_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/emu/term_params.h"

namespace {

using platform::emu::CursorView;
using platform::emu::EncodeFrame;
using platform::emu::ExpandCapability;
using platform::emu::Frame;
using platform::emu::Shown;
using platform::emu::TerminalCaps;
using platform::emu::TextPalette;

// xterm-256color's and the Linux console's descriptions, as terminfo has them.
TerminalCaps XtermCaps() {
  TerminalCaps c;
  c.colours = 16;
  c.changeColours = true;
  c.backColourErase = true;
  // The %i adds one to both parameters, so row and column are given from zero: 4 and 9 come out as
  // 5;10.
  c.cup = "\x1b[%i%p1%d;%p2%dH";
  c.hpa = "\x1b[%i%p1%dG";
  c.vpa = "\x1b[%i%p1%dd";
  c.cuf = "\x1b[%p1%dC";
  c.cub = "\x1b[%p1%dD";
  c.cuu = "\x1b[%p1%dA";
  c.cud = "\x1b[%p1%dB";
  c.cuf1 = "\x1b[C";
  c.cub1 = "\b";
  c.cuu1 = "\x1b[A";
  c.cud1 = "\n";
  c.cr = "\r";
  c.home = "\x1b[H";
  c.sgr0 = "\x1b(B\x1b[m";
  // Three ranges share one string: below 8 gives 3n, 8 to 15 gives 9 and n minus 8, and the rest
  // use the 38;5;n form. Colour 9 therefore becomes 91.
  c.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.rev = "\x1b[7m";
  // Colour parts arrive on a scale of 0 to 1000 and are brought to 0 to 255 with integer division:
  // 666 * 255 / 1000 is 169, sent as A9.
  c.initc =
      "\x1b]4;%p1%d;rgb:%p2%{255}%*%{1000}%/%2.2X/%p3%{255}%*%{1000}%/%2.2X/%p4%{255}%*%{1000}%/%2.2X\x1b\\";
  c.clear = "\x1b[H\x1b[2J";
  c.el = "\x1b[K";
  c.ed = "\x1b[J";
  // The character is printed once and then repeated one time less than the count, so 20 cells need
  // a repeat of 19.
  c.rep = "%p1%c\x1b[%p2%{1}%-%db";
  c.smam = "\x1b[?7h";
  c.rmam = "\x1b[?7l";
  c.civis = "\x1b[?25l";
  c.cnorm = "\x1b[?12l\x1b[?25h";
  c.cvvis = "\x1b[?12;25h";
  c.ss = "\x1b[%p1%d q";
  return c;
}

TerminalCaps LinuxCaps() {
  TerminalCaps c = XtermCaps();
  // With eight colours the bright half has no codes of its own; the encoder has to use bold for
  // it, and a reset to get rid of it.
  c.colours = 8;
  c.setaf = "\x1b[3%p1%dm";
  c.setab = "\x1b[4%p1%dm";
  c.sgr0 = "\x1b[m\x0f";
  // The index is a single hex digit followed by three pairs, with no terminator, so a reader must
  // count the seven digits.
  c.initc = "\x1b]P%p1%x%p2%{255}%*%{1000}%/%02x%p3%{255}%*%{1000}%/%02x%p4%{255}%*%{1000}%/%02x";
  c.clear = "\x1b[H\x1b[J";
  // An empty string means the terminal lacks the capability, and the encoder has to find another
  // way.
  c.rep.clear();
  c.cud.clear();
  c.civis = "\x1b[?25l\x1b[?1c";
  c.cnorm = "\x1b[?25h\x1b[?0c";
  c.cvvis = "\x1b[?25h\x1b[?8c";
  c.ss.clear();
  return c;
}

// A terminal with few capabilities: no clear, no repeat, no absolute row or column, no bce.
TerminalCaps SparseCaps() {
  TerminalCaps c = XtermCaps();
  // For moving the cursor this leaves cup, the carriage return and the one-step moves.
  for (std::string* s : {&c.clear, &c.rep, &c.hpa, &c.vpa, &c.cuf, &c.cub, &c.cuu, &c.cud, &c.home})
    s->clear();
  c.backColourErase = false;
  return c;
}

// A frame holds two bytes a cell, the character and then its attribute, row after row. 0x07 is
// light grey on black.
Frame Blank() {
  Frame f;
  for (size_t i = 0; i < f.size(); i += 2) {
    f[i] = ' ';
    f[i + 1] = 0x07;
  }
  return f;
}

// Column and row count from 1: column 5 of row 3 starts at byte (2 * 80 + 4) * 2 = 328. Text
// longer than the row runs on into the next one, which the blank screen case uses; it must end
// within the frame.
void Put(Frame& f, int col, int row, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t at = (size_t(row - 1) * 80 + size_t(col - 1) + i) * 2;
    f[at] = uint8_t(text[i]);
    f[at + 1] = attr;
  }
}

TextPalette Vga() {
  TextPalette p{};
  const int dac[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (size_t c = 0; c < 16; ++c) {
    // The low three bits of the number add 42 to red, green and blue, the high three add 21.
    // Number 20 has bits 4 and 2 set, which gives red 42, green 21 and blue 0: brown, not dark
    // yellow. 63 gives the full 63 for each.
    const int i = dac[c];
    p[c] = {uint8_t(42 * ((i >> 2) & 1) + 21 * ((i >> 5) & 1)),
            uint8_t(42 * ((i >> 1) & 1) + 21 * ((i >> 4) & 1)), uint8_t(42 * (i & 1) + 21 * ((i >> 3) & 1))};
  }
  return p;
}

TEST(TermParams, ExpandsTheParameterLanguage) {
  struct Case {
    std::string cap;
    std::vector<int> params;
    std::string want;
  } const cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", {4, 9}, "\x1b[5;10H"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", {3}, "\x1b[33m"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", {12}, "\x1b[94m"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", {200}, "\x1b[38;5;200m"},
      {"%p1%c\x1b[%p2%{1}%-%db", {'X', 20}, "X\x1b[19b"},
      {"rgb:%p1%{255}%*%{1000}%/%2.2X", {666}, "rgb:A9"},
      {"\x1b]P%p1%x%p2%02x", {12, 5}, "\x1b]Pc05"},
      {"%p1%Pa%ga%ga%+%d %'A'%c %%", {21}, "42 A %"},
      {"%?%p1%t%?%p2%tboth%eone%;%enone%;", {1, 0}, "one"},
  };
  for (const Case& c : cases) {
    std::string got;
    // A braced list has a length fixed in the source, so the number of parameters picks the call.
    // The cases here have one or two.
    switch (c.params.size()) {
      case 1: got = ExpandCapability(c.cap, {c.params[0]}); break;
      case 2: got = ExpandCapability(c.cap, {c.params[0], c.params[1]}); break;
      default: got = ExpandCapability(c.cap); break;
    }
    EXPECT_EQ(got, c.want) << c.cap;
  }
}

// Each case starts from a terminal that shows `before` (drawn once from nothing), the cursor
// at `from`; the next frame must cost exactly `want`.
struct Case {
  const char* name;
  bool linux;
  // The second function edits a copy of what the first one left, so a case states only its
  // difference.
  std::function<void(Frame&)> before, after;
  // After column and row come the visibility (0 hidden, 1 normal, 2 the block) and the number sent
  // in the cursor shape sequence.
  CursorView from, to;
  std::function<void(TextPalette&)> palette;
  std::string want;
};

TEST(FrameEncoder, SendsOnlyWhatChangedTheCheapestWay) {
  const auto none = [](Frame&) {};
  const CursorView home{1, 1, 1, 3};
  const Case cases[] = {
      {"nothing changed", false, none, none, home, home, nullptr, ""},
      {"one cell", false, none, [](Frame& f) { Put(f, 5, 3, "A", 0x1F); }, home, home, nullptr,
       "\x1b[3;5H\x1b[97m\x1b[44mA\x1b[H"},
      {"a run of one character is repeated",
       false,
       none,
       [](Frame& f) { Put(f, 11, 6, std::string(20, 'X'), 0x70); },
       home,
       {11, 6, 1, 3},
       nullptr,
       "\x1b[6;11H\x1b[30m\x1b[47mX\x1b[19b\x1b[11G"},
      {"line drawing goes as UTF-8",
       false,
       none,
       [](Frame& f) { Put(f, 1, 2, "\xC4\xC4\xC4", 0x07); },
       home,
       {4, 2, 1, 3},
       nullptr,
       "\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"},
      {"an attribute only",
       false,
       [](Frame& f) { Put(f, 1, 1, "A", 0x1F); },
       [](Frame& f) { Put(f, 1, 1, "A", 0x4E); },
       {2, 1, 1, 3},
       {2, 1, 1, 3},
       nullptr,
       "\r\x1b[93m\x1b[41mA"},
      {"blink off needs a reset", false, [](Frame& f) { Put(f, 1, 1, "AB", 0x9F); },
       [](Frame& f) { Put(f, 1, 1, "AB", 0x1F); }, home, home, nullptr, "\x1b(B\x1b[m\x1b[97m\x1b[44mAB\r"},
      {"a cursor move only", false, none, none, home, {40, 20, 1, 3}, nullptr, "\x1b[20;40H"},
      {"a short move over blanks of the pen writes them",
       false,
       none,
       none,
       {10, 5, 1, 3},
       {12, 5, 1, 3},
       nullptr,
       "  "},
      {"one back is a backspace", false, none, none, {10, 5, 1, 3}, {9, 5, 1, 3}, nullptr, "\b"},
      {"the cursor hidden, then the block", false, none, none, home, {1, 1, 0, 3}, nullptr, "\x1b[?25l"},
      {"the block cursor", false, none, none, home, {1, 1, 2, 1}, nullptr, "\x1b[?12;25h\x1b[1 q"},
      {"a palette entry", false, none, none, home, home,
       [](TextPalette& p) {
         // The PC's colour 1 is blue, which is 4 in the terminal's order, hence the 4 in the
         // expected bytes. The levels go from 0..63 to 0..255: 10 becomes 40, hex 28.
         p[1] = {10, 20, 30};
       },
       "\x1b]4;4;rgb:28/50/79\x1b\\"},
      {"blanks to the row's end", false, none, [](Frame& f) { Put(f, 1, 4, std::string(80, ' '), 0x17); },
       home, home, nullptr, "\n\n\n\x1b[44m\x1b[K\x1b[H"},
      {"a blank screen", false, none, [](Frame& f) { Put(f, 1, 1, std::string(2000, ' '), 0x17); }, home,
       home, nullptr, "\x1b[44m\x1b[J"},
      {"the bottom right cell never scrolls", false, none, [](Frame& f) { Put(f, 80, 25, "\xDB", 0x8A); },
       home, home, nullptr, "\x1b[25;80H\x1b[5m\x1b[92m\x1b[?7l\xE2\x96\x88\x1b[?7h\x1b[H"},
      {"linux: bright is bold", true, none, [](Frame& f) { Put(f, 1, 1, "A", 0x1F); }, home, home, nullptr,
       "\x1b[1m\x1b[44mA\r"},
      {"linux: bold off resets", true, [](Frame& f) { Put(f, 1, 1, "A", 0x1F); },
       [](Frame& f) { Put(f, 1, 1, "A", 0x17); }, home, home, nullptr, "\x1b[m\x0f\x1b[37m\x1b[44mA\r"},
      {"linux: no repeat", true, none, [](Frame& f) { Put(f, 1, 1, "XXXXX", 0x07); }, home, home, nullptr,
       "XXXXX\r"},
      {"linux: a palette entry", true, none, none, home, home,
       [](TextPalette& p) {
         // The same swap the other way: the PC's red is 4, the console's is 1, and 63 becomes ff.
         p[4] = {63, 0, 0};
       },
       "\x1b]P1ff0000"},
  };
  for (const Case& c : cases) {
    const TerminalCaps caps = c.linux ? LinuxCaps() : XtermCaps();
    Frame before = Blank();
    c.before(before);
    TextPalette palette = Vga();
    Shown shown;
    // The bytes of this first drawing are not looked at; the call is there to fill shown with the
    // starting picture, cursor and palette.
    EncodeFrame(shown, before, c.from, palette, caps);
    Frame after = before;
    c.after(after);
    if (c.palette) c.palette(palette);
    EXPECT_EQ(EncodeFrame(shown, after, c.to, palette, caps), c.want) << c.name;
    // The same frame again must cost nothing, which proves that the call before recorded all it
    // had sent.
    EXPECT_EQ(EncodeFrame(shown, after, c.to, palette, caps), "") << c.name << ": sent twice";
  }
}

TEST(FrameEncoder, AFullScreenFromNothing) {
  Frame f = Blank();
  Put(f, 1, 1, std::string(80, '\xCD'), 0x1F);
  Put(f, 30, 12, "Hello", 0x0E);
  Shown shown;
  const std::string bytes = EncodeFrame(shown, f, {1, 1, 1, 3}, Vga(), XtermCaps());
  // Cleared in the blank's colours first, the palette, the cursor, then only the cells that differ.
  EXPECT_EQ(bytes.rfind("\x1b(B\x1b[m\x1b[37m\x1b[40m\x1b[H\x1b[2J\x1b]4;0;rgb:00/00/00\x1b\\", 0), 0u);
  std::string line;
  for (int i = 0; i < 80; ++i) line += "\xE2\x95\x90";
  const std::string cells =
      "\x1b[?12l\x1b[?25h\x1b[97m\x1b[44m" + line + "\x1b[12;30H\x1b[93m\x1b[40mHello\x1b[H\x1b[3 q";
  // Without this stop, a shorter output would make the subtraction below wrap around and substr
  // throw.
  ASSERT_GE(bytes.size(), cells.size());
  EXPECT_EQ(bytes.substr(bytes.size() - cells.size()), cells);
  const std::string lastColour = "\x1b]4;15;rgb:FF/FF/FF\x1b\\";
  // The last palette entry has to end exactly where the cells' part begins, with nothing between
  // them.
  EXPECT_EQ(bytes.find(lastColour), bytes.size() - cells.size() - lastColour.size());
}

// A terminal that understands exactly the fixed descriptions' sequences, xenl included.
class Screen {
 public:
  struct Cell {
    char32_t ch = ' ';
    // -1 is the terminal's default colour, which differs from black (0), so a cell drawn without a
    // colour set is noticed.
    int fg = -1, bg = -1;
    bool bold = false, blink = false;
    bool operator==(const Cell&) const = default;
  };
  explicit Screen(int cols = 80, int rows = 25) : cols_(cols), rows_(rows), cells_(size_t(cols * rows)) {}

  void Feed(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
      const unsigned char c = uint8_t(s[i]);
      if (c == 0x1b) {
        i = Escape(s, i + 1);
      } else if (c == '\r') {
        col_ = 0, wrap_ = false, ++i;
      } else if (c == '\n') {
        // A line feed keeps the column and stops at the last row; nothing scrolls.
        row_ = std::min(row_ + 1, rows_ - 1), ++i;
      } else if (c == '\b') {
        col_ = std::max(col_ - 1, 0), wrap_ = false, ++i;
      } else if (c == 0x0f) {
        ++i;
      } else if (c < 0x20) {
        ADD_FAILURE() << "control " << int(c);
        ++i;
      } else {
        char32_t cp = c;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The lead byte keeps fewer bits the longer the sequence is. E2 94 80 starts as 2, then
        // becomes 0x94 and 0x2500, a horizontal line.
        if (more) cp = c & (0x3F >> more);
        for (++i; more > 0 && i < s.size(); --more, ++i) cp = (cp << 6) | (uint8_t(s[i]) & 0x3F);
        Print(cp);
      }
    }
  }
  const Cell& At(int col, int row) const { return cells_[size_t((row - 1) * cols_ + col - 1)]; }
  int Col() const { return col_ + 1; }
  int Row() const { return row_ + 1; }

 private:
  // Printing in the last column leaves the cursor there with a wrap pending, and only the next
  // character moves to a new row. With wrapping switched off that character overwrites the last
  // column instead.
  void Print(char32_t cp) {
    if (wrap_ && autoWrap_) {
      col_ = 0;
      row_ = std::min(row_ + 1, rows_ - 1);  // (a scroll would be wrong anyway: checked below)
      wrap_ = false;
    }
    cells_[size_t(row_ * cols_ + col_)] = {cp, fg_, bg_, bold_, blink_};
    last_ = cp;
    if (col_ == cols_ - 1)
      wrap_ = true;
    else
      ++col_;
  }
  // Takes cells from the first index up to but not including the second, and fills them with the
  // pen's background, as a terminal with back colour erase does.
  void Erase(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) cells_[i] = {' ', fg_, bg_, false, false};
  }
  // Takes the index just after the ESC and returns the one just after the whole sequence. A
  // sequence it does not know fails the test.
  size_t Escape(const std::string& s, size_t i) {
    if (i >= s.size()) return i;
    if (s[i] == '(') return i + 2;  // ESC ( B
    if (s[i] == ']') {              // OSC, to ST or BEL; also the console's ESC ] P nrrggbb
      size_t end = i + 1;
      // The P and its seven hex digits are skipped by length, since nothing marks their end.
      if (s[end] == 'P') return end + 8;
      while (end < s.size() && s[end] != '\a' && !(s[end] == 0x1b && s[end + 1] == '\\')) ++end;
      return s[end] == '\a' ? end + 1 : end + 2;
    }
    if (s[i] != '[') {
      ADD_FAILURE() << "ESC " << s[i];
      return i + 1;
    }
    ++i;
    std::string params;
    while (i < s.size() && (std::isdigit(uint8_t(s[i])) || s[i] == ';' || s[i] == '?' || s[i] == ' '))
      params += s[i++];
    const char final = s[i++];
    std::vector<int> n;
    for (size_t at = params.find_first_of("0123456789"), p = 0; at != std::string::npos && p < 8; ++p) {
      n.push_back(std::atoi(params.c_str() + at));
      const size_t semi = params.find(';', at);
      at = semi == std::string::npos ? std::string::npos : semi + 1;
    }
    // A missing or zero first number counts as 1, as cursor moves want it; the erase and colour
    // cases look at n itself.
    const int a = n.empty() ? 1 : std::max(n[0], 1);
    if (params.rfind('?', 0) == 0) {
      // Of the private modes only automatic wrap changes how characters land; cursor visibility is
      // read and dropped.
      if (params == "?7") autoWrap_ = final == 'h';
      return i;
    }
    if (!params.empty() && params.back() == ' ') return i;  // DECSCUSR
    switch (final) {
      case 'H': row_ = a - 1, col_ = (n.size() > 1 ? std::max(n[1], 1) : 1) - 1; break;
      case 'G': col_ = a - 1; break;
      case 'd': row_ = a - 1; break;
      case 'C': col_ = std::min(col_ + a, cols_ - 1); break;
      case 'D': col_ = std::max(col_ - a, 0); break;
      case 'A': row_ = std::max(row_ - a, 0); break;
      case 'B': row_ = std::min(row_ + a, rows_ - 1); break;
      case 'K': Erase(size_t(row_ * cols_ + col_), size_t((row_ + 1) * cols_)); break;
      // Without a number the erase runs from the cursor to the end, with one it takes the whole
      // screen.
      case 'J': Erase(size_t(n.empty() ? row_ * cols_ + col_ : 0), cells_.size()); break;
      case 'b':
        for (int k = 0; k < a; ++k) Print(last_);
        break;
      case 'm':
        // A bare ESC [ m is a reset, the same as a 0.
        if (n.empty()) n.push_back(0);
        for (int v : n) {
          if (v == 0)
            fg_ = bg_ = -1, bold_ = blink_ = false;
          else if (v == 1)
            bold_ = true;
          else if (v == 5)
            blink_ = true;
          else if (v >= 30 && v <= 37)
            fg_ = v - 30;
          else if (v >= 40 && v <= 47)
            bg_ = v - 40;
          else if (v >= 90 && v <= 97)
            fg_ = v - 90 + 8;
          else
            ADD_FAILURE() << "SGR " << v;
        }
        break;
      default: ADD_FAILURE() << "CSI " << params << final;
    }
    // Sequences that get this far drop a pending wrap, colour changes included, so after one in
    // the last column the next character lands on that column again.
    wrap_ = false;
    return i;
  }

  int cols_, rows_;
  std::vector<Cell> cells_;
  // Held from zero, while At, Col and Row speak in positions from 1 like the frame's cursor.
  int col_ = 0, row_ = 0;
  bool wrap_ = false, autoWrap_ = true;
  int fg_ = -1, bg_ = -1;
  bool bold_ = false, blink_ = false;
  char32_t last_ = ' ';
};

// What a cell of the frame must look like on the screen.
Screen::Cell Expected(uint8_t ch, uint8_t attr, bool eightColours) {
  // The background has three bits because the attribute's top bit means blink.
  const int fg = platform::emu::TerminalColour(attr & 0x0F),
            bg = platform::emu::TerminalColour((attr >> 4) & 7);
  return {platform::Cp437ToUnicode(ch), eightColours ? fg & 7 : fg, bg, eightColours && (attr & 0x08),
          bool(attr & 0x80)};
}

// Whatever the frames, the screen that decodes the bytes shows each of them, and the cursor
// where it was asked to be.
TEST(FrameEncoder, TheTerminalShowsEveryFrame) {
  // The fixed seed gives the same frames on every run, so a failing step can be repeated.
  std::mt19937 random(25);
  struct Terminal {
    const char* name;
    TerminalCaps caps;
    bool eightColours;
  } const terminals[] = {
      {"xterm", XtermCaps(), false}, {"linux", LinuxCaps(), true}, {"sparse", SparseCaps(), false}};
  for (const Terminal& t : terminals) {
    const TerminalCaps& caps = t.caps;
    Screen screen;
    screen.Feed(std::string(80 * 24, 'Z'));  // left over from before: cleared or overwritten
    Shown shown;
    Frame frame = Blank();
    Put(frame, 1, 1, std::string(80, '\0'), 0x00);  // the value of a cell not yet known
    for (int step = 0; step < 150; ++step) {
      // Sparse edits, runs of one cell, blank rows, or a new screen.
      const int kind = int(random() % 4);
      // Step 0 makes no edits: the first frame is the blank one with its row of zero bytes, drawn
      // over the leftover text.
      const int edits = step == 0   ? 0
                        : kind == 0 ? 1 + int(random() % 5)
                        : kind == 3 ? 2000
                                    : 1 + int(random() % 3);
      for (int e = 0; e < edits; ++e) {
        const int at = kind == 3 ? e : int(random() % 2000);
        // Kind 1 writes a run of up to 40 cells that may cross into the next row, kind 2 blanks
        // the rest of the row: from cell 165, column 5 from zero, that is 75 cells.
        const int len = kind == 1 ? 1 + int(random() % 40) : kind == 2 ? 80 - at % 80 : 1;
        // Drawing often from three letters makes equal neighbours and unchanged cells likely,
        // which pure chance would rarely give.
        const uint8_t ch = kind == 2 ? ' ' : uint8_t(random() % 3 == 0 ? 'A' + random() % 3 : random() % 256);
        const uint8_t attr = uint8_t(random() % 4 == 0 ? 0x07 : random() % 256);
        for (int k = 0; k < len && at + k < 2000; ++k) {
          frame[size_t(at + k) * 2] = ch;
          frame[size_t(at + k) * 2 + 1] = attr;
        }
      }
      const CursorView cursor{1 + int(random() % 80), 1 + int(random() % 25), 1, 3};
      screen.Feed(EncodeFrame(shown, frame, cursor, Vga(), caps));
      for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
          const size_t at = size_t((row - 1) * 80 + col - 1) * 2;
          const Screen::Cell want = Expected(frame[at], frame[at + 1], t.eightColours);
          Screen::Cell got = screen.At(col, row);
          // For a blank only the background has to be right, which leaves the encoder free to
          // erase or to skip colour changes.
          if (want.ch == ' ') {  // a blank's foreground, bold and blink do not show
            got.fg = want.fg;
            got.bold = want.bold;
            got.blink = want.blink;
          }
          ASSERT_EQ(got, want) << t.name << " step " << step << " at " << col << "," << row;
        }
      // The cursor is compared after the cells, so drawing must not leave it where the last change
      // was.
      ASSERT_EQ(screen.Col(), cursor.col) << "step " << step;
      ASSERT_EQ(screen.Row(), cursor.row) << "step " << step;
    }
  }
}

}  // namespace
