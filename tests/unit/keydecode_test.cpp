/*
 * Checks the decoder that turns a terminal's byte stream into PC keys (character and scan code)
 * and mouse reports. The tables give whole inputs to DecodeAll, while the later tests drive a
 * KeyDecoder by hand. Feed returns what is complete and keeps an unfinished tail, Pending and Held
 * tell of that tail, DueMs says when its wait runs out, and Flush settles it as a key or throws it
 * away. Decoded values are built with K and M and compared as vectors, so order and number count
 * as well as content.
 */
#include "platform/emu/keydecode.h"

#include <gtest/gtest.h>

// Readable failures.
namespace platform::emu {
// gtest finds PrintTo through the namespace of its argument, so it has to stand in platform::emu
// beside Decoded. The int casts matter because a uint8_t would be streamed as a raw character, and
// many of these are 0 or control codes.
void PrintTo(const Decoded& d, std::ostream* os) {
  if (d.isMouse)
    *os << "mouse(" << int(d.mouse.kind) << "," << d.mouse.button << "," << d.mouse.col << ","
        << d.mouse.row << ")";
  else
    *os << "key(" << int(d.key.ch) << "," << int(d.key.scan) << ")";
}
}  // namespace platform::emu

namespace {

using platform::Key;
using platform::emu::DecodeAll;
using platform::emu::Decoded;
using platform::emu::KeyDecoder;
using platform::emu::MouseReport;

// A key that has no character, such as an arrow or an Alt combination, has ch 0 and is told by its
// scan code alone. Text from outside ASCII is the reverse: a code page 437 character with scan 0.
Decoded K(uint8_t ch, uint8_t scan) {
  Decoded d;
  d.key = {ch, scan};
  return d;
}

// Columns and rows count from 1, as in the reports themselves. Button is -1 where the report names
// none.
Decoded M(MouseReport::Kind kind, int button, int col, int row) {
  Decoded d;
  d.isMouse = true;
  d.mouse = {kind, button, col, row};
  return d;
}

// `bytes` is a std::string so that an input may hold a NUL, as the ctrl-space case does.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<Decoded> want;
};

// Literals such as "\x1b" "1" are split because a hex escape would swallow the digit after it. A
// modifier parameter of 2 is Shift, 3 Alt and 5 Ctrl, so ESC [1;5H is Ctrl-Home, scan 119. In the
// older mouse form each byte is offset by 32: after ESC [M, the blank is button 0, "*" (42) column
// 10 and "%" (37) row 5, while "#" (35) gives 3, a release that names no button.
TEST(KeyDecode, TurnsTerminalBytesIntoPcKeys) {
  const Case cases[] = {
      {"letters and digits", "aZ1 ", {K('a', 30), K('Z', 44), K('1', 2), K(' ', 57)}},
      {"punctuation", "-=[];'`\\,./", {K('-', 12), K('=', 13), K('[', 26), K(']', 27), K(';', 39),
                                       K('\'', 40), K('`', 41), K('\\', 43), K(',', 51),
                                       K('.', 52), K('/', 53)}},
      {"shifted punctuation", "!@?~", {K('!', 2), K('@', 3), K('?', 53), K('~', 41)}},
      {"enter, ctrl-j, tab, backspaces", "\r\n\t\x7f\b",
       {K(13, 28), K(10, 28), K(9, 15), K(8, 14), K(8, 14)}},
      {"control letters", "\x01\x1a", {K(1, 30), K(26, 44)}},
      {"ctrl-space is ctrl-2", std::string(1, '\0'), {K(0, 3)}},
      {"lone esc", "\x1b", {K(27, 1)}},
      {"esc esc", "\x1b\x1b", {K(27, 1), K(27, 1)}},
      {"alt-j by esc prefix", "\x1bj", {K(0, 36)}},
      {"alt-shift-j", "\x1bJ", {K(0, 36)}},
      {"alt-1..3", "\x1b" "1\x1b" "2\x1b" "3", {K(0, 120), K(0, 121), K(0, 122)}},
      {"esc then a non-alt byte", "\x1b\x01", {K(27, 1), K(1, 30)}},
      {"shift-tab", "\x1b[Z", {K(0, 15)}},
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {K(0, 59), K(0, 60), K(0, 61), K(0, 62)}},
      {"xterm F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {K(0, 63), K(0, 64), K(0, 65), K(0, 66), K(0, 67), K(0, 68)}},
      {"rxvt F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {K(0, 59), K(0, 60), K(0, 61), K(0, 62)}},
      {"linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[E", {K(0, 59), K(0, 60), K(0, 63)}},
      {"shift-F1 ctrl-F2 alt-F10", "\x1b[1;2P\x1b[1;5Q\x1b[21;3~", {K(0, 84), K(0, 95), K(0, 113)}},
      {"F11 F12", "\x1b[23~\x1b[24~", {K(0, 133), K(0, 134)}},
      {"arrows normal and application", "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOD",
       {K(0, 72), K(0, 80), K(0, 77), K(0, 75), K(0, 72), K(0, 75)}},
      {"xterm home end", "\x1b[H\x1b[F\x1bOH\x1bOF", {K(0, 71), K(0, 79), K(0, 71), K(0, 79)}},
      {"linux and rxvt home end", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {K(0, 71), K(0, 79), K(0, 71), K(0, 79)}},
      {"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {K(0, 82), K(0, 83), K(0, 73), K(0, 81)}},
      {"ctrl-home ctrl-end xterm", "\x1b[1;5H\x1b[1;5F", {K(0, 119), K(0, 117)}},
      {"ctrl-home ctrl-end rxvt", "\x1b[7^\x1b[8^", {K(0, 119), K(0, 117)}},
      {"ctrl-pgup ctrl-left", "\x1b[5;5~\x1b[1;5D", {K(0, 132), K(0, 115)}},
      {"alt-up", "\x1b[1;3A", {K(0, 152)}},
      {"utf-8 text in code page 437", "\xc3\xa9\xe2\x96\x91", {K(0x82, 0), K(0xB0, 0)}},
      {"utf-8 outside code page 437 is dropped", "\xe2\x82\xac" "a", {K('a', 30)}},
      {"unknown sequence is dropped whole", "\x1b[99~x\x1b[?1;2cy", {K('x', 45), K('y', 21)}},
      {"sgr mouse press and release", "\x1b[<0;10;5M\x1b[<0;10;5m",
       {M(MouseReport::Press, 0, 10, 5), M(MouseReport::Release, 0, 10, 5)}},
      {"sgr mouse right, drag, wheel", "\x1b[<2;1;1M\x1b[<32;3;4M\x1b[<64;3;4M",
       {M(MouseReport::Press, 2, 1, 1), M(MouseReport::Motion, 0, 3, 4),
        M(MouseReport::Other, 0, 3, 4)}},
      {"sgr mouse beyond column 223", "\x1b[<0;300;2M", {M(MouseReport::Press, 0, 300, 2)}},
      {"x10 mouse press and release", "\x1b[M *%\x1b[M#*%",
       {M(MouseReport::Press, 0, 10, 5), M(MouseReport::Release, -1, 10, 5)}},
      {"key after mouse", "\x1b[<0;2;2Mq", {M(MouseReport::Press, 0, 2, 2), K('q', 16)}},
  };
  // DecodeAll also settles what is left at the end, or the lone Esc case would yield nothing.
  for (const Case& c : cases) EXPECT_EQ(DecodeAll(c.bytes), c.want) << c.name;
}

// However the bytes are cut, Feed must return nothing until the sequence is whole and then return
// it once. The same decoder is used throughout, so each part also shows that the one before left
// nothing behind.
TEST(KeyDecode, WaitsForTheRestOfASplitSequence) {
  KeyDecoder d;
  EXPECT_TRUE(d.Feed("\x1b").empty());
  EXPECT_TRUE(d.Pending());
  EXPECT_TRUE(d.Feed("[1;").empty());
  // The three reads join to ESC [1;5H, which is Ctrl-Home.
  EXPECT_EQ(d.Feed("5H"), (std::vector<Decoded>{K(0, 119)}));
  EXPECT_FALSE(d.Pending());

  EXPECT_TRUE(d.Feed("\x1b[<0;1").empty());
  EXPECT_EQ(d.Feed("2;7m"), (std::vector<Decoded>{M(MouseReport::Release, 0, 12, 7)}));

  EXPECT_TRUE(d.Feed("\xc3").empty());
  EXPECT_EQ(d.Feed("\xa9"), (std::vector<Decoded>{K(0x82, 0)}));
}

// Flush stands for the pause after which no more bytes are expected. What it does depends on what
// waits: a lone ESC becomes the Esc key, while a begun sequence or character yields nothing. The
// decoder must be ready for fresh input afterwards.
TEST(KeyDecode, APauseSettlesWhatWaits) {
  KeyDecoder d;
  EXPECT_TRUE(d.Feed("\x1b").empty());
  EXPECT_EQ(d.Flush(), (std::vector<Decoded>{K(27, 1)}));
  EXPECT_FALSE(d.Pending());

  // A sequence cut off for good is thrown away rather than typed.
  EXPECT_TRUE(d.Feed("\x1b[1;").empty());
  EXPECT_TRUE(d.Flush().empty());
  EXPECT_EQ(d.Feed("a"), (std::vector<Decoded>{K('a', 30)}));

  // A UTF-8 lead byte that nothing followed is no key.
  EXPECT_TRUE(d.Feed("\xe1").empty());
  EXPECT_TRUE(d.Flush().empty());
  EXPECT_FALSE(d.Pending());
}

// What terminals send besides keys, and bytes that must never become Enter, Esc or an Alt
// hotkey: the raw bytes and what comes of them.
TEST(KeyDecode, RepliesControlsAndStrayBytesAreNoKeys) {
  // Some forms differ by a number only: ESC [1;2R is Shift-F3, but ESC [1;1R is a cursor report,
  // as 1 stands for no modifier. ESC P followed by x opens no reply, so it is Alt-Shift-P and then
  // x. In mouse codes the low two bits are the button and 32 marks motion, so 35 is motion with 3,
  // no button held, given as -1. Codes from 64 up are Other with the low bits kept: 65 gives 1 and
  // 130 gives 2. An sgr report ending in "m" is still Other there, not a release.
  const Case cases[] = {
      {"osc reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07" "a", {K('a', 30)}},
      {"osc reply ended by ST", "\x1b]4;1;rgb:ff/00/00\x1b\\" "b", {K('b', 48)}},
      {"dcs reply", "\x1bP1$r0m\x1b\\" "c", {K('c', 46)}},
      {"dcs version reply", "\x1bP>|xterm(379)\x1b\\" "d", {K('d', 32)}},
      {"a string cut short by the next sequence", "\x1b]11;rgb:00\x1b[A", {K(0, 72)}},
      {"alt-shift-p and alt-] are still keys", "\x1bPx\x1b]", {K(0, 25), K('x', 45), K(0, 27)}},
      {"cursor position reports", "\x1b[24;80R\x1b[5;1R\x1b[1;1R" "e", {K('e', 18)}},
      {"shift-F3 in the same form", "\x1b[1;2R", {K(0, 86)}},
      {"private mode report with $", "\x1b[?1000;2$y" "f", {K('f', 33)}},
      {"rxvt shift-ins keeps its $", "\x1b[2$", {K(0, 82)}},
      {"ss3 prefix before an esc", "\x1bO\x1b[A", {K(0, 24), K(0, 72)}},
      {"ss3 digits before an esc", "\x1bO5\x1b", {K(27, 1)}},
      {"utf-8 of control positions: music note, arrow, smiley, house", "\xe2\x99\xaa\xe2\x86\x90\xe2\x98\xba\xe2\x8c\x82", {}},
      {"stray continuation and meta bytes", "\x80\xbf\xea\xe1\xc0\xaf" "g", {K('g', 34)}},
      {"a lead byte broken off by ascii", "\xc3(", {K('(', 10)}},
      {"wheel and buttons beyond three", "\x1b[<65;5;5M\x1b[<128;5;5M\x1b[<130;5;5m\x1b[M\xa0%%",
       {M(MouseReport::Other, 1, 5, 5), M(MouseReport::Other, 0, 5, 5), M(MouseReport::Other, 2, 5, 5),
        M(MouseReport::Other, 0, 5, 5)}},
      {"motion with no button held (any-event mode)", "\x1b[<35;7;8M", {M(MouseReport::Motion, -1, 7, 8)}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeAll(c.bytes), c.want) << c.name;
}

// A string reply split over reads is passed over wherever the split falls.
TEST(KeyDecode, SplitRepliesArePassedOverWhole) {
  KeyDecoder d;
  EXPECT_TRUE(d.Feed("\x1b]11;rgb:ffff/").empty());
  // This read ends between the two bytes of the terminator ESC \. The ESC must not be taken for a
  // key, nor the backslash in the next read be typed.
  EXPECT_TRUE(d.Feed("0000/0000\x1b").empty());
  EXPECT_EQ(d.Feed("\\q"), (std::vector<Decoded>{K('q', 16)}));
  EXPECT_FALSE(d.Pending());
}

// ESC [ and megabytes of digits: a bounded amount is kept, the rest is passed over to its
// final byte, and what follows is a key again.
TEST(KeyDecode, AnEndlessSequenceIsNotKept) {
  // 512 reads of 4096 digits make 2 MiB, all of one sequence that has not ended.
  KeyDecoder d;
  EXPECT_TRUE(d.Feed("\x1b[").empty());
  const std::string digits(4096, '7');
  for (int i = 0; i < 512; ++i) {
    EXPECT_TRUE(d.Feed(digits).empty());
    // During the loop one whole read may be held on top of the limit. ASSERT stops at the first
    // overrun instead of repeating it hundreds of times.
    ASSERT_LE(d.Held(), KeyDecoder::MaxPending + digits.size());
  }
  EXPECT_LE(d.Held(), KeyDecoder::MaxPending);
  // The tail ;5H would read as Ctrl-Home in a short sequence, but this one is past keeping, so its
  // final byte only ends it and z is the first key.
  EXPECT_EQ(d.Feed(";5Hz"), (std::vector<Decoded>{K('z', 44)}));
  EXPECT_FALSE(d.Pending());
}

// A sequence too long to keep decodes the same whether it comes in one read or is passed over
// in parts: CSI with parameters, CSI with intermediates after them, SS3 with digits, each with
// what follows it.
TEST(KeyDecode, ALongSequenceDecodesTheSameHoweverItIsSplit) {
  const std::string many(80, '6');
  const std::string inputs[] = {"\x1b[" + many + "~q", "\x1b[24" + std::string(70, '"') + "~q",
                                "\x1b[" + std::string(70, '%') + "=Iq", "\x1bO" + many + "Pq",
                                "\x1bO" + many + "\x01q"};
  for (const std::string& in : inputs) {
    const std::vector<Decoded> whole = platform::emu::DecodeAll(in);
    // Cuts run from 0 to the full size inclusive, so an empty first read and an empty second read
    // are tried too.
    for (size_t cut = 0; cut <= in.size(); ++cut) {
      KeyDecoder d;
      std::vector<Decoded> split = d.Feed(in.substr(0, cut));
      for (const Decoded& k : d.Feed(in.substr(cut))) split.push_back(k);
      // The flush comes last to match DecodeAll, which leaves nothing waiting. The three results
      // are joined in the order the bytes came.
      for (const Decoded& k : d.Flush()) split.push_back(k);
      ASSERT_EQ(split, whole) << "cut at " << cut << " of " << in.size();
    }
  }
}

// A lone ESC is due EscWaitMs after the ESC byte came; a begun sequence SequenceWaitMs after
// its latest byte.
TEST(KeyDecode, WaitsAreMeasuredFromTheRightByte) {
  // The second argument is the time of the read in milliseconds. The figures follow from waits of
  // 50 for a lone ESC and 300 for a sequence: 1000 + 50 = 1050, then 1030 + 300 = 1330 once "["
  // has made a sequence of the ESC.
  KeyDecoder d;
  d.Feed("\x1b", 1000);
  EXPECT_EQ(d.DueMs(), 1050u);
  d.Feed("[", 1030);
  EXPECT_EQ(d.DueMs(), 1330u);
  d.Feed("1;5", 1200);
  EXPECT_EQ(d.DueMs(), 1500u);
  // 1450 is before the due time of 1500, so the final byte still completes Ctrl-Home.
  EXPECT_EQ(d.Feed("H", 1450), (std::vector<Decoded>{K(0, 119)}));

  d.Feed("\x1b[<0;1", 2000);
  // One read both ends the mouse report and begins something new, so the wait starts afresh from
  // this read and not from 2000.
  EXPECT_EQ(d.Feed("0;5M\x1b", 2040), (std::vector<Decoded>{M(MouseReport::Press, 0, 10, 5)}));
  EXPECT_EQ(d.DueMs(), 2090u);  // the ESC came at 2040
  EXPECT_EQ(d.Flush(), (std::vector<Decoded>{K(27, 1)}));

  d.Feed("ab\x1b", 3000);
  EXPECT_EQ(d.DueMs(), 3050u);
}

}  // namespace
