#include "platform/host/term_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::host {

EmergencyState emergency;
volatile sig_atomic_t resized = 0, continued = 0, endSignal = 0;

namespace {

int wakePipe[2] = {-1, -1};

void Wake() {
  const int saved = errno;
  const char c = 1;
  if (wakePipe[1] >= 0) (void)!write(wakePipe[1], &c, 1);
  errno = saved;
}

void OnWinch(int) {
  resized = 1;
  Wake();
}

void OnContinue(int) {
  continued = 1;
  Wake();
}

void Handle(int sig, void (*handler)(int)) {
  struct sigaction sa{};
  sa.sa_handler = handler;
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

// The terminal goes back as it was found, then the stop happens; once going again the input
// wait takes it again and draws the frame.
void OnStop(int) {
  const int saved = errno;
  EmergencyRelease();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stopped here until continued (an orphaned process group is not stopped)
  Handle(SIGTSTP, OnStop);
  continued = 1;
  Wake();
  errno = saved;
}

}  // namespace

void EmergencyRelease() {
  if (emergency.fd < 0) return;
  (void)!write(emergency.fd, emergency.restore, emergency.restoreLength);
  tcsetattr(emergency.fd, TCSANOW, &emergency.modes);
}

void InstallTerminalSignals() {
  if (wakePipe[0] >= 0 || pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  Handle(SIGWINCH, OnWinch);
  Handle(SIGCONT, OnContinue);
  Handle(SIGTSTP, OnStop);
}

void RequestEndFromSignal(int sig) {
  endSignal = sig;
  Wake();
}

int WakeFd() { return wakePipe[0]; }

void DrainWake() {
  char buffer[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace platform::host
