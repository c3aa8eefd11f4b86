#include "platform/host/host_machine.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  platform::host::HostMachine machine(argc, argv);
  return shell::Main();
}
