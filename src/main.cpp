/*
 * Answers a usage request before any machine exists; otherwise runs the shell on one.
 */
#include "platform/host/host_machine.h"
#include "platform/host/usage.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  if (const auto code = platform::host::AnswerUsage(argc, argv)) return *code;
  platform::host::HostMachine machine(argc, argv);
  return shell::Main();
}
