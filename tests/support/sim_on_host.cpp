// The test and bench programs put the sim machine on the host's DOS drives (over the sim's temp
// directories) and, for hostExec, the host's child runner.
#include "platform/host/child.h"
#include "platform/host/drives.h"
#include "platform/sim/sim_machine.h"

namespace {

[[maybe_unused]] const bool kInstalled = [] {
  platform::sim::HostParts.drives = [](platform::emu::DosSetup setup) -> std::unique_ptr<platform::Dos> {
    return std::make_unique<platform::host::DriveDos>(std::move(setup));
  };
  platform::sim::HostParts.childRunner = [](platform::Dos& dos, std::vector<platform::emu::ProgramMap> programs)
      -> std::unique_ptr<platform::Exec> {
    return std::make_unique<platform::host::ChildRunner>(dos, std::move(programs));
  };
  return true;
}();

}  // namespace
