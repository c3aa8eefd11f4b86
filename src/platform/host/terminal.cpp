#include "platform/host/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/emu/frame_encoder.h"
#include "platform/emu/keydecode.h"
#include "platform/emu/term_params.h"
#include "platform/host/clock.h"
#include "platform/host/term_console.h"
#include "platform/host/term_signals.h"
#include "platform/host/terminfo.h"

namespace platform::host {

namespace {

// The middle button, as interrupt 33h reports it (input.h names only left and right).
constexpr uint16_t kMiddleDown = 0x20, kMiddleUp = 0x40, kMiddleButton = 0x04;

// DAC entry behind each of the 16 text colours (the EGA palette registers' defaults).
constexpr std::array<int, 16> kTextDac = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Clicks, and every movement (any-event tracking) so that the pointer follows the mouse.
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
// DECSCUSR styles: the PC cursor blinks.
constexpr int kBlinkingBlock = 1, kBlinkingUnderline = 3;

// The keyboard buffer: room for a paste of a few KB, never more whatever arrives. A key that
// finds it full is dropped with a tone, as on the PC; a flood sounds it now and then, not per key.
constexpr size_t kKeyBufferMax = 4096;
constexpr int kFullToneHz = 880, kFullToneMs = 30;
constexpr uint64_t kFullToneEveryMs = 500;

void StandardDac(std::array<uint8_t, 768>& dac) {
  dac.fill(0);
  for (int i = 0; i < 64; ++i) {
    dac[size_t(i) * 3 + 0] = uint8_t(42 * ((i >> 2) & 1) + 21 * ((i >> 5) & 1));
    dac[size_t(i) * 3 + 1] = uint8_t(42 * ((i >> 1) & 1) + 21 * ((i >> 4) & 1));
    dac[size_t(i) * 3 + 2] = uint8_t(42 * (i & 1) + 21 * ((i >> 3) & 1));
  }
}

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

struct Terminal::Impl {
  explicit Impl(int fd) : givenTty(fd) {
    StandardDac(dac);
    ClearText();
    const char* term = std::getenv("TERM");
    const std::string t = term ? term : "";
    mouseCapable = !t.empty() && t != "dumb" && t.rfind("linux", 0) != 0;
  }

  // Video state, kept whether or not a terminal is attached.
  std::array<uint8_t, TextMemorySize> text{};
  int mode = 3;
  int cursorCol = 1, cursorRow = 1;
  uint8_t cursorStart = 6, cursorEnd = 7;
  std::array<uint8_t, 768> dac{};
  bool fontLoaded = false;
  ConsoleFont font;

  // The terminal.
  int givenTty = -1;  // the caller's terminal instead of /dev/tty
  int tty = -1;
  bool ownTty = false;
  termios original{};
  bool started = false, suspended = false, unavailable = false;
  uint64_t bytesSent = 0;
  TerminalDescription description;
  emu::TerminalCaps& caps = description.caps;
  emu::Shown shown;  // what the terminal shows
  bool tooSmall = false;
  bool linuxConsole = false;
  std::string cursorStyleReset;  // the user's own DECSCUSR style, where the terminal has Ss
  bool haveConsoleFont = false;
  ConsoleFont consoleFont;

  // Input.
  emu::KeyDecoder decoder;
  std::deque<Key> keys;  // at most kKeyBufferMax
  std::deque<emu::MouseReport> reports;  // as many
  uint64_t nextFullTone = 0;
  bool dispatching = false;
  int mouseEvents = 0;  // reports that reached the mouse, for WaitInput
  std::function<void(int)> onEnd;  // a request to end: SIGTERM, SIGHUP, the terminal gone
  bool ending = false;
  emu::WaitSource* source = nullptr;  // the serial lines
  int lineEvents = 0;            // interrupts they raised, for WaitInput

  // Mouse driver.
  bool mouseCapable = false;
  int showCount = -1;
  int mouseCol = 41, mouseRow = 13;
  uint16_t buttons = 0;
  MouseHandler handler;
  uint16_t mask = 0;
  int speedH = 50, speedV = 50, threshold = 50;

  void ClearText() {
    for (size_t i = 0; i < text.size(); i += 2) {
      text[i] = ' ';
      text[i + 1] = 0x07;
    }
  }

  // ---- output ----

  void WriteTty(const char* data, size_t length) {
    while (length > 0) {
      const ssize_t n = write(tty, data, length);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      bytesSent += uint64_t(n);
      data += n;
      length -= size_t(n);
    }
  }
  void WriteTty(const std::string& s) { WriteTty(s.data(), s.size()); }

  // ---- modes ----

  void EnterRawMode() {
    termios raw = original;
    raw.c_iflag &= ~tcflag_t(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    raw.c_oflag &= ~tcflag_t(OPOST);
    // No ISIG: Ctrl-C, Ctrl-\ and Ctrl-Z are keys, as on the PC's keyboard.
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(tty, TCSADRAIN, &raw);
  }

  void LeaveRawMode() { tcsetattr(tty, TCSADRAIN, &original); }

  void MouseReporting(bool on) {
    if (mouseCapable) WriteTty(on ? kMouseOn : kMouseOff);
  }

  bool OpenTty() {
    if (givenTty >= 0) {
      tty = givenTty;
      ownTty = false;
    } else {
      tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
      ownTty = tty >= 0;
      if (tty < 0 && isatty(STDIN_FILENO)) tty = STDIN_FILENO;
    }
    return tty >= 0 && isatty(tty) && tcgetattr(tty, &original) == 0;
  }

  void CloseTty() {
    if (ownTty) close(tty);
    tty = -1;
  }

  bool LoadDescription() { return ReadTerminfo(std::getenv("TERM"), tty, description); }

  void PrepareEmergency() {
    std::string s;
    if (mouseCapable) s += kMouseOff;
    s += caps.sgr0 + caps.cnorm + cursorStyleReset + description.leaveFullScreen + description.originalColours;
    emergency.fd = -1;
    const size_t n = std::min(s.size(), sizeof emergency.restore);
    std::memcpy(emergency.restore, s.data(), n);
    emergency.restoreLength = n;
    emergency.modes = original;
    emergency.fd = tty;
  }

  std::string Start() {
    if (started) return {};
    if (unavailable) return "the terminal is not usable";
    setlocale(LC_CTYPE, "");
    if (!Utf8Locale()) setlocale(LC_CTYPE, "C.UTF-8");
    std::string why;
    if (!OpenTty()) {
      why = "there is no terminal to run in (standard input is not a terminal)";
    } else if (!LoadDescription()) {
      why = "the terminal cannot be used";
    } else if (caps.cup.empty()) {
      const char* term = std::getenv("TERM");
      why = std::string("the terminal (TERM=") + (term ? term : "") +
            ") cannot place the cursor; QX needs one that can, such as xterm-256color";
    }
    if (!why.empty()) {
      CloseTty();
      unavailable = true;
      return why;
    }
    InstallTerminalSignals();
    // Style 0 is the user's own default; the descriptions' Se sets a steady block instead.
    if (!caps.ss.empty()) cursorStyleReset = "\x1b[0 q";
    linuxConsole = IsLinuxConsole(tty);
    if (linuxConsole) haveConsoleFont = GetConsoleFont(tty, consoleFont);
    PrepareEmergency();
    started = true;
    TakeTerminal();
    return {};
  }

  // Whoever gets the terminal next scrolls the whole of it, whatever region a program before
  // QX left. The region homes the cursor: it is saved and put back around it.
  void ResetScrollRegion() {
    if (description.scrollRegion.empty()) return;
    const TerminalDescription& d = description;
    WriteTty(d.saveCursor + emu::ExpandCapability(d.scrollRegion, {0, caps.rows - 1}) + d.restoreCursor);
  }

  // Everything that is ours while we run: modes, mouse, colours, font, a full redraw.
  void TakeTerminal() {
    EnterRawMode();
    MouseReporting(true);
    WriteTty(description.enterFullScreen);
    shown = emu::Shown{};  // nothing of ours on the screen, the palette not yet sent
    FollowSize();
    if (fontLoaded && linuxConsole) SetConsoleFont(tty, font);
  }

  // Gives the terminal back as it was found: attributes, the cursor on the bottom row (where a
  // terminal without a second screen goes on), the normal screen, modes.
  void ReleaseTerminal() {
    WriteTty(caps.sgr0 + emu::ExpandCapability(caps.cup, {caps.rows - 1, 0}) + caps.el + caps.cnorm +
             description.leaveFullScreen);
    MouseReporting(false);
    ResetScrollRegion();
    WriteTty(cursorStyleReset);
    WriteTty(description.originalColours);
    if (fontLoaded && haveConsoleFont) SetConsoleFont(tty, consoleFont);
    LeaveRawMode();
  }

  void Suspend() {
    if (!started || suspended) return;
    Pump(0);  // a mouse report already on its way is ours, not the child's input
    ReleaseTerminal();
    // The child finds what QX left above the cursor (a banner, a prompt line), as on DOS.
    LeaveRows(true);
    keys.clear();  // what waits in the keyboard buffer is the child's
    emergency.fd = -1;  // the child has the terminal; nothing of ours to undo
    suspended = true;
  }

  void Resume() {
    if (!started || !suspended) return;
    suspended = false;
    emergency.fd = tty;
    tcflush(tty, TCIFLUSH);  // what was typed for the child and left unread is not ours
    TakeTerminal();
    Present();
  }

  void Stop(bool leaveScreen) {
    if (!started) return;
    if (!suspended) ReleaseTerminal();
    emergency.fd = -1;
    if (leaveScreen) LeaveRows(description.enterFullScreen.empty());
    CloseTty();
    started = suspended = false;
  }

  // The rows above the cursor, as text on the normal screen.
  void LeaveRows(bool clearFirst) {
    std::string out = clearFirst ? "\x1b[H\x1b[2J" : "";
    for (int row = 1; row < cursorRow && row <= ScreenRows; ++row) {
      std::string line;
      for (int col = 1; col <= ScreenCols; ++col)
        AppendUtf8(line, Cp437ToUnicode(text[size_t((row - 1) * ScreenCols + col - 1) * 2]));
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    WriteTty(out);
  }

  // ---- drawing ----

  void FollowSize() {
    winsize ws{};
    if (ioctl(tty, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      caps.rows = ws.ws_row;
      caps.cols = ws.ws_col;
    }
    shown.valid = false;
  }

  // The handler's end, or else the signal's own: the terminal as it was found first.
  void End(int sig) {
    endSignal = 0;
    if (onEnd && !ending) {
      ending = true;  // a wait inside the handler's own end does not start it again
      onEnd(sig);
    }
    Stop(false);
    signal(sig, SIG_DFL);
    raise(sig);
    std::_Exit(128 + sig);
  }

  emu::TextPalette Palette() const {
    emu::TextPalette p{};
    for (size_t c = 0; c < p.size(); ++c)
      for (size_t i = 0; i < 3; ++i) p[c][i] = dac[size_t(kTextDac[c]) * 3 + i];
    return p;
  }

  int Visibility() const {
    if (cursorStart & 0x20) return 0;
    return (cursorEnd & 0x1F) - (cursorStart & 0x1F) >= 3 ? 2 : 1;
  }

  void ShowEnlargeRequest() {
    if (tooSmall) return;
    std::string msg = "Please enlarge the terminal to 80 x 25.";
    msg.resize(std::min(msg.size(), size_t(std::max(caps.cols, 0))));
    std::string out = caps.sgr0;
    if (caps.colours > 0)
      out += emu::ExpandCapability(caps.setaf, {emu::TerminalColour(7)}) +
             emu::ExpandCapability(caps.setab, {emu::TerminalColour(0)});
    WriteTty(out + caps.clear + msg + caps.civis);
    tooSmall = true;
    const emu::Shown was = shown;
    shown = emu::Shown{};  // all to be drawn again once the frame fits
    shown.palette = was.palette;
    shown.paletteSent = was.paletteSent;
  }

  void Present() {
    if (!started) Start();
    if (unavailable || suspended) return;
    DrainWake();
    if (continued) {  // back from a stop: take the terminal again and draw the whole frame
      continued = 0;
      resized = 0;
      Suspend();
      Resume();
      return;
    }
    if (resized) {
      resized = 0;
      FollowSize();
    }
    if (caps.rows < ScreenRows || caps.cols < ScreenCols) {
      ShowEnlargeRequest();
      return;
    }
    tooSmall = false;
    emu::Frame frame;
    std::copy(text.begin(), text.end(), frame.begin());
    if (mouseCapable && showCount >= 0) {
      const size_t at = size_t((mouseRow - 1) * ScreenCols + mouseCol - 1) * 2 + 1;
      frame[at] ^= 0x77;  // the text-mode pointer: colours inverted, character kept
    }
    const int v = Visibility();
    // Block for overwrite, underline for insert, where the terminal can show the difference.
    const emu::CursorView cursor{cursorCol, cursorRow, v, v == 2 ? kBlinkingBlock : kBlinkingUnderline};
    WriteTty(emu::EncodeFrame(shown, frame, cursor, Palette(), caps));
  }

  // ---- input ----

  void Take(const std::vector<emu::Decoded>& decoded) {
    if (tooSmall) return;  // nothing reaches a screen that is not shown
    for (const emu::Decoded& d : decoded) {
      if (!d.isMouse) {
        PutKey(d.key);
      } else if (reports.size() < kKeyBufferMax) {
        reports.push_back(d.mouse);
      }
    }
  }

  void PutKey(Key key) {
    if (keys.size() < kKeyBufferMax) {
      keys.push_back(key);
      return;
    }
    const uint64_t now = MonotonicMs();
    if (now < nextFullTone) return;
    nextFullTone = now + kFullToneEveryMs;
    Sound(kFullToneHz, kFullToneMs);
  }

  // A tone on the console's speaker, else the terminal's bell; it does not wait for its end.
  void Sound(int frequency, int ms) {
    const bool console = started && linuxConsole && ConsoleTone(tty, frequency, ms);
    if (console || frequency <= 0) return;
    if (started && !suspended) {
      WriteTty(description.bellBytes);
    } else if (tty >= 0) {
      WriteTty("\a");
    }
  }

  // Waits up to timeoutMs (-1: no limit) for terminal input and takes what arrives.
  void Pump(int timeoutMs) {
    if (unavailable || !started) {
      if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
      if (timeoutMs < 0) keys.push_back({27, 1});  // nothing will ever come
      return;
    }
    // A request to end is acted on when the program waits, never in a quick look between
    // the steps of a longer job.
    if (endSignal != 0 && timeoutMs != 0) End(endSignal);
    int wait = reports.empty() ? timeoutMs : 0;  // held-back mouse reports are due now
    if (decoder.Pending()) WaitNoLaterThan(decoder.DueMs(), wait);
    std::vector<pollfd> fds = {{tty, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    if (WakeFd() < 0) fds.pop_back();
    if (source != nullptr) source->Watch(fds, wait);
    const int ready = poll(fds.data(), nfds_t(fds.size()), wait);
    if (ready > 0 && WakeFd() >= 0 && (fds[1].revents & POLLIN)) Present();
    if (source != nullptr && source->Serve()) ++lineEvents;
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      const ssize_t n = read(tty, buffer, sizeof buffer);
      if (n > 0) {
        Take(decoder.Feed(std::string_view(buffer, size_t(n)), MonotonicMs()));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        endSignal = SIGHUP;  // the terminal is gone
      }
    }
    if (endSignal != 0 && timeoutMs != 0) End(endSignal);
    if (decoder.Pending() && MonotonicMs() >= decoder.DueMs()) Take(decoder.Flush());
    Deliver();
  }

  // Mouse reports become driver events for the handler, one at a time, and at most one
  // button change per look at the input: a terminal sends a click's press and release
  // together, and the program must see the button down before it comes up again.
  void Deliver() {
    if (dispatching) return;
    dispatching = true;
    bool moved = false;
    while (!reports.empty()) {
      const emu::MouseReport r = reports.front();
      reports.pop_front();
      const MouseEvent ev = Translate(r);
      if (ev.events == 0) continue;
      ++mouseEvents;
      moved = moved || (ev.events & mouseev::Move);
      if (handler && (ev.events & mask)) handler(ev);
      if (ev.events & ~mouseev::Move) break;
    }
    dispatching = false;
    if (moved && showCount >= 0) Present();
  }

  // Only the 80 x 25 frame has cells: a press or a movement outside it is dropped, a release
  // outside it lets the buttons go where the pointer is. The wheel and the buttons beyond the
  // three are no mouse events.
  MouseEvent Translate(const emu::MouseReport& r) {
    MouseEvent ev;
    if (r.kind == emu::MouseReport::Other) return ev;
    const bool inFrame = r.col >= 1 && r.col <= ScreenCols && r.row >= 1 && r.row <= ScreenRows;
    if (!inFrame && r.kind != emu::MouseReport::Release) return ev;
    if (inFrame && (r.col != mouseCol || r.row != mouseRow)) {
      ev.events |= mouseev::Move;
      mouseCol = r.col;
      mouseRow = r.row;
    }
    struct Button {
      uint16_t held, down, up;
    };
    static constexpr Button kButtons[3] = {{mousebtn::Left, mouseev::LeftDown, mouseev::LeftUp},
                                           {kMiddleButton, kMiddleDown, kMiddleUp},
                                           {mousebtn::Right, mouseev::RightDown, mouseev::RightUp}};
    if (r.kind == emu::MouseReport::Press && r.button >= 0) {
      const Button& b = kButtons[r.button];
      if (!(buttons & b.held)) ev.events |= b.down;
      buttons |= b.held;
    } else if (r.kind == emu::MouseReport::Release) {
      for (int i = 0; i < 3; ++i) {
        const Button& b = kButtons[i];
        if ((r.button < 0 || r.button == i) && (buttons & b.held)) {
          ev.events |= b.up;
          buttons &= uint16_t(~b.held);
        }
      }
    }
    ev.buttons = buttons;
    ev.col = mouseCol;
    ev.row = mouseRow;
    return ev;
  }
};

Terminal::Terminal(int ttyFd) : impl_(std::make_unique<Impl>(ttyFd)) {}

Terminal::~Terminal() { impl_->Stop(false); }

std::string Terminal::Start() { return impl_->Start(); }
void Terminal::Suspend() { impl_->Suspend(); }
void Terminal::Resume() { impl_->Resume(); }
void Terminal::Stop(bool leaveScreen) { impl_->Stop(leaveScreen); }

void Terminal::EmergencyRestore() { EmergencyRelease(); }

void Terminal::RequestEnd(int sig) { RequestEndFromSignal(sig); }

void Terminal::OnEndRequest(std::function<void(int)> handler) { impl_->onEnd = std::move(handler); }

uint8_t* Terminal::TextMemory() { return impl_->text.data(); }

void Terminal::SetMode(int mode) {
  Impl& t = *impl_;
  t.mode = mode;
  t.ClearText();
  t.cursorCol = t.cursorRow = 1;
  t.cursorStart = 6;
  t.cursorEnd = 7;
  StandardDac(t.dac);
  if (t.fontLoaded && t.haveConsoleFont && t.started && !t.suspended) SetConsoleFont(t.tty, t.consoleFont);
  t.fontLoaded = false;
}

int Terminal::Mode() { return impl_->mode; }

void Terminal::SetCursor(int col, int row) {
  impl_->cursorCol = std::clamp(col, 1, ScreenCols);
  impl_->cursorRow = std::clamp(row, 1, ScreenRows);
}

void Terminal::GetCursor(int& col, int& row) {
  col = impl_->cursorCol;
  row = impl_->cursorRow;
}

void Terminal::SetCursorShape(uint8_t start, uint8_t end) {
  impl_->cursorStart = start;
  impl_->cursorEnd = end;
}

void Terminal::GetCursorShape(uint8_t& start, uint8_t& end) {
  start = impl_->cursorStart;
  end = impl_->cursorEnd;
}

void Terminal::SetDac(int index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 255) return;
  const size_t at = size_t(index) * 3;
  impl_->dac[at] = red & 63;
  impl_->dac[at + 1] = green & 63;
  impl_->dac[at + 2] = blue & 63;
}

void Terminal::GetDac(int index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  const size_t at = size_t(std::clamp(index, 0, 255)) * 3;
  red = impl_->dac[at];
  green = impl_->dac[at + 1];
  blue = impl_->dac[at + 2];
}

void Terminal::LoadFont(const uint8_t* glyphs, int height) {
  Impl& t = *impl_;
  if (glyphs == nullptr || height <= 0 || height > MaxFontHeight) return;
  t.font = FontFromGlyphs(glyphs, height);
  t.fontLoaded = true;
  if (t.started && !t.suspended && t.linuxConsole) SetConsoleFont(t.tty, t.font);
}

void Terminal::Present() { impl_->Present(); }

bool Terminal::KeyPressed() {
  impl_->Present();
  impl_->Pump(0);
  return !impl_->keys.empty();
}

bool Terminal::KeyWaiting() { return !impl_->keys.empty(); }

Key Terminal::ReadKey() {
  impl_->Present();
  while (impl_->keys.empty()) impl_->Pump(-1);
  const Key key = impl_->keys.front();
  impl_->keys.pop_front();
  return key;
}

void Terminal::StuffKey(Key key) { impl_->PutKey(key); }

void Terminal::SetWaitSource(emu::WaitSource* source) { impl_->source = source; }

bool Terminal::WaitInput(int timeoutMs) {
  Impl& t = *impl_;
  t.Present();
  const uint64_t deadline = MonotonicMs() + uint64_t(std::max(timeoutMs, 0));
  const int before = t.mouseEvents, linesBefore = t.lineEvents;
  auto arrived = [&] { return !t.keys.empty() || t.mouseEvents != before || t.lineEvents != linesBefore; };
  for (;;) {
    if (arrived()) return true;
    const uint64_t now = MonotonicMs();
    if (now >= deadline) {
      t.Pump(0);
      return arrived();
    }
    t.Pump(int(deadline - now));
  }
}

int Terminal::Reset() {
  Impl& t = *impl_;
  if (!t.mouseCapable) return 0;
  t.showCount = -1;
  t.mouseCol = 41;
  t.mouseRow = 13;
  t.buttons = 0;
  t.handler = nullptr;
  t.mask = 0;
  t.speedH = t.speedV = t.threshold = 50;
  return 2;
}

void Terminal::Show() {
  if (impl_->mouseCapable && impl_->showCount < 0) ++impl_->showCount;
}

void Terminal::Hide() {
  if (impl_->mouseCapable) --impl_->showCount;
}

void Terminal::MoveTo(int col, int row) {
  impl_->mouseCol = std::clamp(col, 1, ScreenCols);
  impl_->mouseRow = std::clamp(row, 1, ScreenRows);
}

void Terminal::GetState(int& col, int& row, uint16_t& buttons) {
  col = impl_->mouseCol;
  row = impl_->mouseRow;
  buttons = impl_->buttons;
}

MouseHandler Terminal::SwapHandler(uint16_t mask, MouseHandler handler, uint16_t& previousMask) {
  previousMask = impl_->mask;
  impl_->mask = mask;
  std::swap(impl_->handler, handler);
  return handler;
}

void Terminal::GetSpeed(int& horizontal, int& vertical, int& threshold) {
  horizontal = impl_->speedH;
  vertical = impl_->speedV;
  threshold = impl_->threshold;
}

void Terminal::SetSpeed(int horizontal, int vertical, int threshold) {
  impl_->speedH = horizontal;
  impl_->speedV = vertical;
  impl_->threshold = threshold;
}

void Terminal::Tone(int frequency, int ms) {
  Impl& t = *impl_;
  if (t.started) t.Present();  // the tone belongs to what is on the screen
  t.Sound(frequency, ms);
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t Terminal::BytesSent() const { return impl_->bytesSent; }

}  // namespace platform::host
