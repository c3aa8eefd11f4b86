#include "platform/sim/sim_machine.h"

namespace platform::sim {

int RunProgram(const std::function<void()>& body) {
  try {
    body();
  } catch (const Terminated& t) {
    return t.code;
  }
  return -1;
}

}  // namespace platform::sim
