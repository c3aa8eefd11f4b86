// The terminal's signals: handlers only set a flag and wake the input wait through a pipe,
// except for what must happen at once (giving the terminal back before a stop or a crash),
// which uses plain data prepared beforehand.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>

namespace platform::host {

// What a signal handler needs to give the terminal back: written once at start; fd -1 while
// the terminal is not ours (a child program has it, or it was handed back).
struct EmergencyState {
  int fd = -1;
  termios modes{};
  char restore[512] = {};
  size_t restoreLength = 0;
};
extern EmergencyState emergency;

// Set by the handlers, cleared by the input wait that acts on them.
extern volatile sig_atomic_t resized, continued, endSignal;

// Async-signal-safe: the prepared reset string and the saved modes.
void EmergencyRelease();
// SIGWINCH (resized), SIGTSTP (the terminal handed back, then the stop), SIGCONT (continued),
// and the wake pipe; once per process.
void InstallTerminalSignals();
// Async-signal-safe: endSignal := sig, and the wait wakes.
void RequestEndFromSignal(int sig);
// The pipe's read end for poll (-1 before InstallTerminalSignals), and emptying it.
int WakeFd();
void DrainWake();

}  // namespace platform::host
