// The machine the program runs on: one instance of every platform interface.
// main() installs the host machine; tests install the simulated one.
#pragma once

#include <string>
#include <vector>

#include "platform/cdrom.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/input.h"
#include "platform/serial.h"
#include "platform/timer.h"
#include "platform/video.h"

namespace platform {

class Machine {
 public:
  virtual ~Machine() = default;
  virtual Dos& dos() = 0;
  virtual Video& video() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual Mouse& mouse() = 0;
  virtual Timer& timer() = 0;
  virtual Speaker& speaker() = 0;
  virtual Exec& exec() = 0;
  virtual Serial& serial() = 0;
  virtual CdRom& cdrom() = 0;
  // End the program with the exit code, leaving the terminal as it was found; a report (the
  // run time's error line) then follows on a line of its own, below what the screen left.
  [[noreturn]] virtual void Terminate(int code, const std::string& report) = 0;
  // What the machine's own set-up has to say on the console at start-up (a shipped file it
  // could not copy into the program's directory), handed out once.
  virtual std::vector<std::string> TakeStartupNotes() { return {}; }
};

void Install(Machine* machine);
Machine& Current();

// Short forms used all over the program.
inline Dos& dos() { return Current().dos(); }
inline Video& video() { return Current().video(); }
inline Keyboard& keyboard() { return Current().keyboard(); }
inline Mouse& mouse() { return Current().mouse(); }
inline Timer& timer() { return Current().timer(); }
[[noreturn]] void Terminate(int code);
[[noreturn]] void Terminate(int code, const std::string& report);
inline void Delay(int ms) { Current().timer().Delay(ms); }

// The program's orderly end (its shutdown steps), installed once there is something to keep.
// It runs at most once: at the program's own end, or when the host is asked to end it (the
// terminal closed, SIGTERM), from a wait for input.
void SetShutdown(void (*shutdown)());
void RunShutdown();

}  // namespace platform
