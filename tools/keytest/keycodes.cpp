// The program's own input stream through a real terminal: every KeyCode that ReadInput
// delivers is appended to a log file ("code=N ch=C"), with the hotkey table holding the scan
// code of J (Alt-J arrives as the first hotkey, 200) and the mouse layer installed. 'q' quits.
#include <cstdio>
#include <string>

#include "platform/host/host_machine.h"
#include "ui/console.h"
#include "ui/input.h"
#include "ui/mouse.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: keycodes LOGFILE\n", stderr);
    return 2;
  }
  std::FILE* log = std::fopen(argv[1], "w");
  if (log == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  char* none[] = {argv[0]};
  platform::host::HostMachine machine(1, none);
  ui::MouseInit();
  ui::VideoInit();
  ui::MouseReset();
  ui::MouseInstall();
  ui::HotkeyTable = std::string(1, char(36));  // J
  ui::WriteLine("keycodes: press keys, click; q quits");
  std::fputs("ready\n", log);
  std::fflush(log);
  for (;;) {
    ui::ClearClicks();
    uint8_t ch = 0;
    const ui::KeyCode code = ui::ReadInput(ch);
    const std::string line = "code=" + std::to_string(code) + " ch=" + std::to_string(ch);
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
    ui::WriteLine(line);
    if (ch == 'q') break;
  }
  ui::MouseRemove();
  std::fclose(log);
  return 0;
}
