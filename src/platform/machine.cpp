/*
 * Holds the two process-wide pointers behind the platform: the installed machine, which Current
 * hands out, and the shutdown procedure. Install has to come before any use of Current, which
 * otherwise aborts.
 */
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Machine* installed = nullptr;
void (*shutdownProc)() = nullptr;
}  // namespace

void Install(Machine* machine) { installed = machine; }

Machine& Current() {
  if (installed == nullptr) {
    std::fputs("qx: no machine installed\n", stderr);
    std::abort();
  }
  return *installed;
}

}  // namespace platform

namespace platform {

void SetShutdown(void (*shutdown)()) { shutdownProc = shutdown; }

void RunShutdown() {
  void (*proc)() = shutdownProc;
  // Cleared before the call, so a RunShutdown reached from within the procedure does nothing.
  shutdownProc = nullptr;
  if (proc != nullptr) proc();
}

void Terminate(int code) { Terminate(code, {}); }

void Terminate(int code, const std::string& report) {
  Current().Terminate(code, report);
  std::abort();  // a machine's Terminate never returns
}

}  // namespace platform
