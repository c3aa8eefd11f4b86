// The terminal's machine state without a terminal attached, then on a real pseudo-terminal:
// what it sends, and what it makes of what arrives.
#include "platform/host/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/host/term_console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TermEnv {
  explicit TermEnv(const char* term) {
    const char* old = std::getenv("TERM");
    saved = old ? old : "";
    had = old != nullptr;
    setenv("TERM", term, 1);
  }
  ~TermEnv() {
    if (had)
      setenv("TERM", saved.c_str(), 1);
    else
      unsetenv("TERM");
  }
  std::string saved;
  bool had;
};

TEST(Terminal, StartsWithTheStandardVgaPalette) {
  platform::host::Terminal t;
  struct Want {
    int index;
    uint8_t r, g, b;
  } const wants[] = {{0, 0, 0, 0}, {1, 0, 0, 42}, {7, 42, 42, 42}, {20, 42, 21, 0},
                     {56, 21, 21, 21}, {62, 63, 63, 21}, {63, 63, 63, 63}};
  for (const Want& w : wants) {
    uint8_t r, g, b;
    t.GetDac(w.index, r, g, b);
    EXPECT_EQ(r, w.r) << w.index;
    EXPECT_EQ(g, w.g) << w.index;
    EXPECT_EQ(b, w.b) << w.index;
  }
}

TEST(Terminal, ModeThreeResetsScreenCursorAndPalette) {
  platform::host::Terminal t;
  t.TextMemory()[0] = 'A';
  t.TextMemory()[3999] = 0x4F;
  t.SetCursor(10, 5);
  t.SetCursorShape(0x20, 0);
  t.SetDac(7, 1, 2, 3);
  t.SetMode(3);
  EXPECT_EQ(t.TextMemory()[0], ' ');
  EXPECT_EQ(t.TextMemory()[3999], 0x07);
  int col, row;
  t.GetCursor(col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 1);
  uint8_t start, end, r, g, b;
  t.GetCursorShape(start, end);
  EXPECT_EQ(start & 0x20, 0);
  t.GetDac(7, r, g, b);
  EXPECT_EQ(r, 42);
  EXPECT_EQ(b, 42);
}

TEST(Terminal, MouseAnswersOnXtermButNotOnTheBareLinuxConsole) {
  {
    TermEnv env("xterm-256color");
    platform::host::Terminal t;
    EXPECT_EQ(t.Reset(), 2);
    int h, v, threshold;
    t.SetSpeed(10, 20, 30);
    t.Reset();
    t.GetSpeed(h, v, threshold);
    EXPECT_EQ(h, 50);  // a reset brings back the driver's defaults
    uint16_t mask = 0xFFFF;
    int calls = 0;
    EXPECT_FALSE(t.SwapHandler(0x7F, [&](const platform::MouseEvent&) { ++calls; }, mask));
    EXPECT_EQ(mask, 0);
    EXPECT_TRUE(t.SwapHandler(0, nullptr, mask));
    EXPECT_EQ(mask, 0x7F);
  }
  {
    TermEnv env("linux");
    platform::host::Terminal t;
    EXPECT_EQ(t.Reset(), 0);
  }
}

// The glyphs of the 4097-byte font buffer, exactly: whatever height a font claims, nothing
// reads past them (the sanitizer sees any byte beyond).
TEST(Terminal, FontsNeverReadPastTheFontBuffer) {
  const std::vector<uint8_t> glyphs(4096, 0x55);
  for (int height : {17, 32, 200, 255}) {
    platform::host::Terminal t;
    t.LoadFont(glyphs.data(), height);
    const platform::host::ConsoleFont font = platform::host::FontFromGlyphs(glyphs.data(), height);
    EXPECT_EQ(font.height, 16u) << height;
  }
  const platform::host::ConsoleFont eight = platform::host::FontFromGlyphs(glyphs.data(), 8);
  EXPECT_EQ(eight.height, 8u);
  EXPECT_EQ(eight.data[32 * 255 + 7], 0x55);  // glyph 255's last line
  EXPECT_EQ(eight.data[32 * 255 + 8], 0);
}

// ---- on a pseudo-terminal ----

using platform::Key;
using platform::MouseEvent;

// A pty pair: the terminal gets the slave; the test reads all output from the master on a
// thread (so that the terminal's writes never block) and types into it.
class Pty {
 public:
  Pty(int cols, int rows) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) std::abort();
    Resize(cols, rows);
    reader_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(buffer, size_t(n));
        grew_.notify_all();
      }
    });
  }
  ~Pty() {
    close(slave_);
    reader_.join();
    close(master_);
  }
  int Slave() const { return slave_; }
  void Type(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
  void Resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = uint16_t(cols);
    ws.ws_row = uint16_t(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  // Everything sent so far; Take also forgets it. A marker written on the terminal's side comes
  // out behind all that the terminal wrote before it, so once it is here nothing is missed.
  std::string Output() {
    static constexpr char kMarker[] = "\x1b_fence\x1b\\";
    (void)!write(slave_, kMarker, sizeof kMarker - 1);
    std::unique_lock<std::mutex> lock(mutex_);
    size_t at = std::string::npos;
    grew_.wait_for(lock, std::chrono::seconds(30), [&] { return (at = output_.find(kMarker)) != std::string::npos; });
    if (at != std::string::npos) output_.erase(at, sizeof kMarker - 1);
    return output_;
  }
  std::string Take() {
    std::string s = Output();
    std::lock_guard<std::mutex> lock(mutex_);
    output_.clear();
    return s;
  }
  termios Modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable grew_;
  std::string output_;
};

class TerminalOnPty : public ::testing::Test {
 protected:
  explicit TerminalOnPty(int cols = 80, int rows = 25) : pty(cols, rows), term(pty.Slave()) {}
  void SetUp() override { ASSERT_EQ(term.Start(), ""); }
  void TearDown() override { term.Stop(false); }

  // The next key, or {255, 255} when none comes within the time.
  Key NextKey(int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!term.KeyPressed()) {
      if (std::chrono::steady_clock::now() >= end) return {255, 255};
      term.WaitInput(20);
    }
    return term.ReadKey();
  }
  // Lets the terminal read and deliver all that was typed: a Ctrl-A typed behind it arrives
  // after it, then a look at the input for each mouse report that may be held back.
  void Settle() {
    pty.Type("\x01");
    EXPECT_EQ(NextKey(), (Key{1, 30}));
    for (int i = 0; i < 16; ++i) term.WaitInput(0);
  }

  TermEnv env{"xterm-256color"};
  Pty pty;
  platform::host::Terminal term;
};


// No ISIG: the line discipline leaves them alone and they come as the PC gives them.
TEST_F(TerminalOnPty, CtrlCCtrlBackslashAndCtrlZAreKeys) {
  EXPECT_EQ(pty.Modes().c_lflag & ISIG, 0u);
  pty.Type("\x03\x1c\x1a");
  EXPECT_EQ(NextKey(), (Key{3, 46}));
  EXPECT_EQ(NextKey(), (Key{0x1C, 43}));
  EXPECT_EQ(NextKey(), (Key{0x1A, 44}));
}

// A lone Esc comes by itself: one long wait for input ends with it, before a nudge that is
// typed only if the Esc is still held; a sequence split over a slow link still arrives whole.
TEST_F(TerminalOnPty, EscIsPromptAndSplitSequencesAreWaitedFor) {
  pty.Type("\x1b");
  std::mutex mutex;
  std::condition_variable done;
  bool returned = false, nudged = false;
  std::thread nudge([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (done.wait_for(lock, std::chrono::seconds(20), [&] { return returned; })) return;
    nudged = true;
    pty.Type("z");
  });
  const bool arrived = term.WaitInput(60000);
  {
    std::lock_guard<std::mutex> lock(mutex);
    returned = true;
  }
  done.notify_one();
  nudge.join();
  EXPECT_TRUE(arrived);
  EXPECT_FALSE(nudged) << "the lone Esc waited for more input";
  EXPECT_EQ(NextKey(), (Key{27, 1}));
  EXPECT_FALSE(term.KeyWaiting());

  pty.Type("\x1b[1;");
  term.WaitInput(20);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));  // longer than the Esc's wait
  pty.Type("5H");
  EXPECT_EQ(NextKey(), (Key{0, 119}));
  Settle();  // nothing of it typed: the next key is the one typed behind it
}

// Any-event tracking is asked for, the pointer follows movement, and only the frame's cells
// and the three buttons count.
class MouseOnLargePty : public TerminalOnPty {
 protected:
  MouseOnLargePty() : TerminalOnPty(100, 30) {}
};

TEST_F(MouseOnLargePty, MotionIsFollowedAndClicksOutsideTheFrameAreDropped) {
  EXPECT_NE(pty.Output().find("\x1b[?1003h"), std::string::npos);
  ASSERT_EQ(term.Reset(), 2);
  term.Show();
  std::vector<MouseEvent> events;
  uint16_t previous = 0;
  term.SwapHandler(0x7F, [&](const MouseEvent& ev) { events.push_back(ev); }, previous);

  pty.Type("\x1b[<35;12;7M");  // movement with no button held
  Settle();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].events, platform::mouseev::Move);
  EXPECT_EQ(events[0].col, 12);
  EXPECT_EQ(events[0].row, 7);

  events.clear();
  pty.Type("\x1b[<0;90;5M\x1b[<0;90;5m\x1b[<2;10;28M\x1b[<2;10;28m\x1b[<35;95;29M");
  pty.Type("\x1b[<128;10;5M\x1b[<129;11;5M\x1b[<64;10;5M");  // button 8, button 9, the wheel
  Settle();
  EXPECT_TRUE(events.empty());
  int col = 0, row = 0;
  uint16_t buttons = 0;
  term.GetState(col, row, buttons);
  EXPECT_EQ(col, 12);  // not moved onto the edge
  EXPECT_EQ(row, 7);

  // A drag out of the frame: the release still lets the button go, where the pointer is.
  pty.Type("\x1b[<0;20;10M");
  Settle();
  pty.Type("\x1b[<0;95;10m");
  Settle();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].events, platform::mouseev::LeftUp);
  EXPECT_EQ(events[1].col, 20);
  EXPECT_EQ(events[1].buttons, 0);
}

// Block for overwrite, underline for insert; the terminal's own style comes back at the end.
TEST_F(TerminalOnPty, CursorShapesBecomeDecscusrStyles) {
  term.SetCursorShape(6, 7);
  term.Present();
  EXPECT_NE(pty.Take().find("\x1b[3 q"), std::string::npos);
  term.SetCursorShape(0, 7);
  term.Present();
  EXPECT_NE(pty.Take().find("\x1b[1 q"), std::string::npos);
  term.Present();
  EXPECT_EQ(pty.Take().find(" q"), std::string::npos);  // sent once, not on every present
  term.Stop(false);
  EXPECT_NE(pty.Take().find("\x1b[0 q"), std::string::npos);  // the user's own style
}

// The keyboard buffer takes a paste of a few KB whole and in order; a flood that the program
// does not read fills it and no further, the keys beyond dropped with the bell.
TEST_F(TerminalOnPty, TheKeyBufferTakesAPasteAndBoundsAFlood) {
  // Types from a thread (the pty holds only a few KB) while the terminal takes what comes, then
  // a mouse movement (never dropped with the keys): once the pointer is there, all before it was
  // taken.
  int cell = 2;
  auto typeAll = [&](const std::string& bytes) {
    ++cell;
    const std::string move = "\x1b[<35;" + std::to_string(cell) + ";" + std::to_string(cell) + "M";
    std::atomic<bool> done = false;
    std::thread typist([&] {
      for (size_t at = 0; at < bytes.size(); at += 1024) pty.Type(bytes.substr(at, 1024));
      pty.Type(move);
      done = true;
    });
    while (!done) term.KeyPressed();
    typist.join();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int col = 0, row = 0;
    uint16_t buttons = 0;
    while (std::chrono::steady_clock::now() < end && (col != cell || row != cell)) {
      term.KeyPressed();
      term.GetState(col, row, buttons);
    }
    EXPECT_EQ(col, cell);
  };
  auto takeAll = [&] {
    std::string keys;
    while (term.KeyPressed()) keys.push_back(char(term.ReadKey().ch));
    return keys;
  };
  std::string paste;
  for (int i = 0; i < 3000; ++i) paste.push_back(char('a' + i % 26));
  typeAll(paste);
  EXPECT_EQ(takeAll(), paste);

  pty.Take();
  typeAll(std::string(10000, 'x'));
  EXPECT_EQ(takeAll(), std::string(4096, 'x'));
  EXPECT_NE(pty.Output().find('\a'), std::string::npos);
}

// While the request to enlarge the terminal is shown, input reaches nothing.
class SmallPty : public TerminalOnPty {
 protected:
  SmallPty() : TerminalOnPty(60, 20) {}
};

TEST_F(SmallPty, InputToTheHiddenScreenDoesNothing) {
  term.Present();
  EXPECT_NE(pty.Output().find("Please enlarge the terminal to 80 x 25."), std::string::npos);
  std::vector<MouseEvent> events;
  uint16_t previous = 0;
  term.Reset();
  term.SwapHandler(0x7F, [&](const MouseEvent& ev) { events.push_back(ev); }, previous);
  pty.Type("a\r\x1b[<0;10;5M\x1b[<0;10;5m");
  EXPECT_EQ(NextKey(300), (Key{255, 255}));
  EXPECT_TRUE(events.empty());

  pty.Resize(80, 25);
  raise(SIGWINCH);
  term.Present();
  pty.Type("b");
  EXPECT_EQ(NextKey(), (Key{'b', 48}));
}

// No terminal at all, or one that cannot place the cursor: Start says why, nothing waits.
TEST(TerminalStart, RefusesWhatIsNoUsableTerminal) {
  {
    const int null = open("/dev/null", O_RDWR);
    platform::host::Terminal t(null);
    EXPECT_NE(t.Start().find("no terminal"), std::string::npos);
    close(null);
  }
  {
    TermEnv env("dumb");
    Pty pty(80, 25);
    platform::host::Terminal t(pty.Slave());
    EXPECT_NE(t.Start().find("cannot place the cursor"), std::string::npos);
  }
}

}  // namespace
