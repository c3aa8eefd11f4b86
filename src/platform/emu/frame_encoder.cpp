#include "platform/emu/frame_encoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/emu/term_params.h"

namespace platform::emu {

namespace {

constexpr int kCells = FrameCols * FrameRows;
constexpr uint8_t kBlank = ' ', kBlankAttr = 0x07;  // what a cleared mode-3 screen holds

// A cell's look in the terminal's terms, packed into one number so that attributes that look
// the same (all of them on a terminal without colours) draw with the same pen.
struct Pen {
  int fg = -1, bg = -1;  // terminal colours, -1 none (no colours)
  bool bold = false, blink = false, reverse = false;
  int Packed() const { return ((fg + 1) << 8) | ((bg + 1) << 3) | (bold << 2) | (blink << 1) | int(reverse); }
  static Pen Unpack(int v) {
    Pen p;
    p.fg = (v >> 8) - 1;
    p.bg = ((v >> 3) & 0x1F) - 1;
    p.bold = v & 4;
    p.blink = v & 2;
    p.reverse = v & 1;
    return p;
  }
};

Pen PenOf(uint8_t attr, const TerminalCaps& caps) {
  Pen p;
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  p.blink = attr & 0x80;
  if (caps.colours >= 16) {
    p.fg = TerminalColour(fg);
    p.bg = TerminalColour(bg);
  } else if (caps.colours >= 8) {
    p.fg = TerminalColour(fg & 7);
    p.bg = TerminalColour(bg);
    p.bold = fg & 8;
  } else {
    p.reverse = bg != 0;
    p.bold = fg & 8;
  }
  return p;
}

class Encoder {
 public:
  Encoder(Shown& shown, const Frame& frame, const TerminalCaps& caps) : s_(shown), f_(frame), caps_(caps) {}

  std::string Run(const CursorView& cursor, const TextPalette& palette) {
    if (!s_.valid) Clear();
    Palette(palette);
    Visibility(cursor);
    for (int at = 0; at < kCells;) at = Cell(at);
    if (cursor.visibility != 0) {
      MoveTo(cursor.row, cursor.col);
      if (!caps_.ss.empty() && cursor.style != s_.style) {
        out_ += ExpandCapability(caps_.ss, {cursor.style});
        s_.style = cursor.style;
      }
    }
    return std::move(out_);
  }

 private:
  uint8_t Ch(int at) const { return f_[size_t(at) * 2]; }
  uint8_t Attr(int at) const { return f_[size_t(at) * 2 + 1]; }
  bool Changed(int at) const {
    return drawAll_ || f_[size_t(at) * 2] != s_.frame[size_t(at) * 2] ||
           f_[size_t(at) * 2 + 1] != s_.frame[size_t(at) * 2 + 1];
  }
  int PenAt(int at) const { return PenOf(Attr(at), caps_).Packed(); }
  static std::string Glyph(uint8_t ch) {
    std::string g;
    AppendUtf8(g, Cp437ToUnicode(ch));
    return g;
  }

  // A fresh start: the screen cleared in the blank's colours, everything else to be sent.
  void Clear() {
    Shown fresh;
    fresh.palette = s_.palette;
    fresh.paletteSent = s_.paletteSent;
    s_ = fresh;
    s_.valid = true;
    if (caps_.clear.empty()) {  // what the screen holds is not known: every cell is sent
      drawAll_ = true;
      return;
    }
    SetPen(PenOf(kBlankAttr, caps_).Packed());
    out_ += caps_.clear;
    for (int at = 0; at < kCells; ++at) {
      s_.frame[size_t(at) * 2] = kBlank;
      s_.frame[size_t(at) * 2 + 1] = kBlankAttr;
    }
    s_.row = s_.col = 1;
  }

  void Palette(const TextPalette& palette) {
    if (!caps_.changeColours || caps_.initc.empty()) return;
    const int n = std::min(caps_.colours, 16);
    for (int c = 0; c < n; ++c) {
      const auto& rgb = palette[size_t(c)];
      if (s_.paletteSent[size_t(c)] && s_.palette[size_t(c)] == rgb) continue;
      out_ += ExpandCapability(
          caps_.initc, {TerminalColour(c), rgb[0] * 1000 / 63, rgb[1] * 1000 / 63, rgb[2] * 1000 / 63});
      s_.palette[size_t(c)] = rgb;
      s_.paletteSent[size_t(c)] = true;
    }
  }

  void Visibility(const CursorView& cursor) {
    if (cursor.visibility == s_.visibility) return;
    const std::string* caps[] = {&caps_.civis, &caps_.cnorm, &caps_.cvvis};
    out_ += *caps[std::clamp(cursor.visibility, 0, 2)];
    s_.visibility = cursor.visibility;
  }

  // Only what differs from the pen in use: a reset where an attribute must go off.
  std::string PenBytes(int fromPacked, int toPacked) const {
    if (fromPacked == toPacked) return {};
    const Pen to = Pen::Unpack(toPacked);
    Pen from = Pen::Unpack(fromPacked);
    std::string s;
    if (fromPacked < 0 || (from.bold && !to.bold) || (from.blink && !to.blink) ||
        (from.reverse && !to.reverse)) {
      s += caps_.sgr0;
      from = Pen{};
      from.fg = from.bg = -2;  // the terminal's own colours: both must be set
    }
    if (to.blink && !from.blink) s += caps_.blink;
    if (to.bold && !from.bold) s += caps_.bold;
    if (to.reverse && !from.reverse) s += caps_.rev;
    if (to.fg >= 0 && to.fg != from.fg) s += ExpandCapability(caps_.setaf, {to.fg});
    if (to.bg >= 0 && to.bg != from.bg) s += ExpandCapability(caps_.setab, {to.bg});
    return s;
  }
  void SetPen(int packed) {
    out_ += PenBytes(s_.pen, packed);
    s_.pen = packed;
  }

  static void Cheapest(std::string& best, const std::string& candidate, bool usable = true) {
    if (usable && (best.empty() || candidate.size() < best.size())) best = candidate;
  }
  static std::string Times(const std::string& one, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += one;
    return s;
  }
  // The cheapest way along one axis by relative steps: n single steps or one counted step.
  static std::string Steps(const std::string& one, const std::string& counted, int n) {
    std::string best;
    Cheapest(best, Times(one, n), !one.empty());
    Cheapest(best, ExpandCapability(counted, {n}), !counted.empty());
    return best;
  }

  std::string Vertical(int row) const {
    if (s_.row == row) return {};
    std::string best;
    Cheapest(best, ExpandCapability(caps_.vpa, {row - 1}), !caps_.vpa.empty());
    if (row > s_.row) Cheapest(best, Steps(caps_.cud1, caps_.cud, row - s_.row));
    if (row < s_.row) Cheapest(best, Steps(caps_.cuu1, caps_.cuu, s_.row - row));
    return best;
  }

  std::string Horizontal(int row, int col, bool sameRow) const {
    if (s_.col == col) return {};
    std::string best;
    Cheapest(best, ExpandCapability(caps_.hpa, {col - 1}), !caps_.hpa.empty());
    if (!caps_.cr.empty()) Cheapest(best, caps_.cr + (col > 1 ? Steps(caps_.cuf1, caps_.cuf, col - 1) : ""));
    if (s_.col > 0 && col > s_.col) {
      Cheapest(best, Steps(caps_.cuf1, caps_.cuf, col - s_.col));
      if (sameRow) Cheapest(best, Rewrite(row, col));
    }
    if (s_.col > 0 && col < s_.col) Cheapest(best, Steps(caps_.cub1, caps_.cub, s_.col - col));
    return best;
  }

  // Writing the cells in between again, when they draw with the pen in use.
  std::string Rewrite(int row, int col) const {
    std::string s;
    for (int c = s_.col; c < col; ++c) {
      const int at = (row - 1) * FrameCols + c - 1;
      if (PenAt(at) != s_.pen) return {};
      s += Glyph(Ch(at));
    }
    return s;
  }

  void MoveTo(int row, int col) {
    if (s_.row == row && s_.col == col) return;
    std::string best = ExpandCapability(caps_.cup, {row - 1, col - 1});
    if (row == 1 && col == 1) Cheapest(best, caps_.home, !caps_.home.empty());
    if (s_.row > 0) {
      const std::string v = Vertical(row), h = Horizontal(row, col, v.empty() && s_.row == row);
      const bool reachable = (v.empty() == (s_.row == row)) && (h.empty() == (s_.col == col));
      Cheapest(best, v + h, reachable);
    }
    out_ += best;
    s_.row = row;
    s_.col = col;
  }

  // The cursor went past the terminal's last column: where it is now depends on the terminal.
  void AfterLastColumn() {
    s_.col = 0;
    if (!caps_.lateWrap) s_.row = 0;
  }

  // Blanks of one attribute from `at` to the end of its row (or of the screen) that an erase
  // sends cheaper than the characters; answers the cell after them, or 0 when not erased.
  // Erasing also clears what lies outside the frame on a larger terminal: only with a black
  // background there.
  int Erase(int at) {
    if (!caps_.backColourErase || Ch(at) != kBlank) return 0;
    const uint8_t attr = Attr(at);
    const Pen pen = PenOf(attr, caps_);
    // An erase clears with the colours only; bold and blink do not show on a blank, reverse does.
    if (pen.reverse) return 0;
    const bool blackBack = pen.bg <= 0;
    auto blank = [&](int i) { return Ch(i) == kBlank && Attr(i) == attr; };
    const int rowEnd = (at / FrameCols + 1) * FrameCols;
    int end = at;
    while (end < kCells && blank(end)) ++end;
    int lastChanged = at;
    for (int i = at; i < end; ++i)
      if (Changed(i)) lastChanged = i;
    const int direct = lastChanged - at + 1;
    const bool toScreenEnd = end == kCells && !caps_.ed.empty() &&
                             (blackBack || (caps_.cols == FrameCols && caps_.rows == FrameRows));
    const bool toRowEnd = end >= rowEnd && !caps_.el.empty() && (blackBack || caps_.cols == FrameCols);
    const std::string* cap = toScreenEnd ? &caps_.ed : toRowEnd ? &caps_.el : nullptr;
    if (toScreenEnd && toRowEnd && lastChanged < rowEnd && caps_.el.size() < caps_.ed.size()) cap = &caps_.el;
    if (cap == nullptr || int(cap->size()) >= direct) return 0;
    MoveTo(at / FrameCols + 1, at % FrameCols + 1);
    SetPen(PenOf(attr, caps_).Packed());
    out_ += *cap;
    const int cleared = cap == &caps_.ed ? kCells : rowEnd;
    for (int i = at; i < cleared; ++i) {
      s_.frame[size_t(i) * 2] = kBlank;
      s_.frame[size_t(i) * 2 + 1] = attr;
    }
    return cleared;
  }

  // Sends the cell at `at` if it changed (with a run of the same cell after it where the
  // terminal can repeat a character); answers the next cell to look at.
  int Cell(int at) {
    if (!Changed(at)) return at + 1;
    if (const int next = Erase(at)) return next;
    const int row = at / FrameCols + 1, col = at % FrameCols + 1;
    const int rowEnd = row * FrameCols;
    MoveTo(row, col);
    SetPen(PenAt(at));
    int run = 1;
    const std::string glyph = Glyph(Ch(at));
    if (!caps_.rep.empty() && Ch(at) >= 0x20 && Ch(at) < 0x7F) {
      int end = at + 1, lastChanged = at;
      while (end < rowEnd && Ch(end) == Ch(at) && Attr(end) == Attr(at)) {
        if (Changed(end)) lastChanged = end;
        ++end;
      }
      run = lastChanged - at + 1;
      if (run > 1 && int(ExpandCapability(caps_.rep, {Ch(at), run}).size()) >= run) run = 1;
    }
    const bool lastColumn = col + run - 1 == caps_.cols;
    const bool bottomRight = lastColumn && row == caps_.rows && caps_.autoMargin;
    if (bottomRight) out_ += caps_.rmam;
    out_ += run > 1 ? ExpandCapability(caps_.rep, {Ch(at), run}) : glyph;
    if (bottomRight) out_ += caps_.smam;
    for (int i = at; i < at + run; ++i) {
      s_.frame[size_t(i) * 2] = Ch(i);
      s_.frame[size_t(i) * 2 + 1] = Attr(i);
    }
    s_.col = col + run;
    if (lastColumn) AfterLastColumn();
    return at + run;
  }

  Shown& s_;
  const Frame& f_;
  const TerminalCaps& caps_;
  std::string out_;
  bool drawAll_ = false;
};

}  // namespace

int TerminalColour(int pc) {
  static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // black blue green cyan red magenta brown white
  return kOrder[pc & 7] + (pc & 8);
}

std::string EncodeFrame(Shown& shown, const Frame& frame, const CursorView& cursor,
                        const TextPalette& palette, const TerminalCaps& caps) {
  return Encoder(shown, frame, caps).Run(cursor, palette);
}

}  // namespace platform::emu
