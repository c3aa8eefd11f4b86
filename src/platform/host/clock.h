// The host's one monotonic millisecond clock: timeouts, redials, rings and key waits.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform::host {

inline uint64_t MonotonicMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace platform::host
