// The text frame to terminal bytes: what must be sent so that a terminal showing one frame
// shows the next. Pure: the terminal's capabilities come in as strings (terminfo's, with their
// parameters still in them), the terminal's state as a value; nothing is read or written here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform::emu {

constexpr int FrameCols = 80, FrameRows = 25;
// (character of code page 437, attribute) per cell, row by row: the layout of video memory.
using Frame = std::array<uint8_t, FrameCols * FrameRows * 2>;
// The 16 text colours as red, green, blue of 0..63 (the DAC entries behind them).
using TextPalette = std::array<std::array<uint8_t, 3>, 16>;

struct TerminalCaps {
  int cols = FrameCols, rows = FrameRows;                            // the terminal's size
  int colours = 16;                                                  // 16, 8, or 0 for none
  bool changeColours = false;                                        // initc works (ccc)
  bool autoMargin = true, lateWrap = true, backColourErase = false;  // am, xenl, bce
  // Cursor motion.
  std::string cup, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cuu1, cud1, cr, home;
  // Attributes and colours.
  std::string sgr0, setaf, setab, bold, blink, rev, initc;
  // Clearing and repeating.
  std::string clear, el, ed, rep, smam, rmam;
  // The cursor: hidden, normal, very visible; the style (DECSCUSR, Ss).
  std::string civis, cnorm, cvvis, ss;
};

// How the terminal's cursor should look: visibility 0 hidden, 1 normal, 2 very visible; the
// style is the DECSCUSR number where the terminal has Ss.
struct CursorView {
  int col = 1, row = 1;  // 1-based, in the frame
  int visibility = 1;
  int style = 0;
};

// What the terminal shows, as far as the encoder knows. A fresh value knows nothing: the next
// encoding clears the screen and draws everything.
struct Shown {
  bool valid = false;
  Frame frame{};
  TextPalette palette{};
  std::array<bool, 16> paletteSent{};
  int col = 0, row = 0;  // the terminal cursor, 1-based; 0 when not known
  int pen = -1;          // the attribute the terminal draws with; -1 not known
  int visibility = -1, style = -1;
};

// The bytes that bring the terminal from `shown` to the new frame, cursor and palette;
// `shown` becomes what the terminal then shows.
std::string EncodeFrame(Shown& shown, const Frame& frame, const CursorView& cursor,
                        const TextPalette& palette, const TerminalCaps& caps);

// The terminal's colour number for text colour 0..15 (the PC orders blue = 1, red = 4).
int TerminalColour(int pc);

}  // namespace platform::emu
