// Shows what the terminal backend makes of keys and clicks: every key and mouse event is
// appended to a log file and shown on screen. 'q' quits; 'f' rewrites a 20-cell field and
// logs what that cost in bytes sent to the terminal; 's' runs a child program in between.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/terminal.h"

namespace {

void Put(platform::host::Terminal& t, int col, int row, const std::string& text, uint8_t attr) {
  uint8_t* mem = t.TextMemory();
  for (size_t i = 0; i < text.size() && col + int(i) <= platform::ScreenCols; ++i) {
    const size_t at = size_t((row - 1) * platform::ScreenCols + col - 1 + int(i)) * 2;
    mem[at] = uint8_t(text[i]);
    mem[at + 1] = attr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: keytest LOGFILE\n", stderr);
    return 2;
  }
  std::FILE* log = std::fopen(argv[1], "w");
  if (log == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  platform::host::Terminal term;
  if (const std::string why = term.Start(); !why.empty()) {
    std::fprintf(stderr, "keytest: %s.\n", why.c_str());
    return 1;
  }
  term.SetMode(3);
  Put(term, 1, 1, "keytest: press keys, click; q quits", 0x1F);
  int line = 3;
  auto note = [&](const std::string& text) {
    std::fprintf(log, "%s\n", text.c_str());
    std::fflush(log);
    Put(term, 1, line, text + std::string(40, ' '), 0x07);
    line = line >= platform::ScreenRows ? 3 : line + 1;
  };
  term.Reset();
  term.Show();
  uint16_t previous = 0;
  term.SwapHandler(0x7F, [&](const platform::MouseEvent& ev) {
    note("mouse ev=" + std::to_string(ev.events) + " btn=" + std::to_string(ev.buttons) +
         " col=" + std::to_string(ev.col) + " row=" + std::to_string(ev.row));
  }, previous);
  note("ready");
  bool field = false;
  for (;;) {
    const platform::Key key = term.ReadKey();
    note("key ch=" + std::to_string(key.ch) + " scan=" + std::to_string(key.scan));
    if (key.ch == 'q') break;
    if (key.ch == 's') {  // a child program gets the terminal and gives it back
      term.Suspend();
      if (std::system("echo child ran; sleep 0.5") != 0) note("child failed");
      term.Resume();
    }
    if (key.ch == 'f') {
      term.Present();
      const uint64_t before = term.BytesSent();
      field = !field;
      Put(term, 30, 2, std::string(20, field ? 'X' : 'Y'), 0x1E);
      term.Present();
      note("field bytes=" + std::to_string(term.BytesSent() - before));
    }
  }
  term.SetMode(3);
  Put(term, 1, 1, "keytest done", 0x07);
  term.SetCursor(1, 2);
  term.Stop(true);
  std::fclose(log);
  return 0;
}
