// The host's one monotonic millisecond clock: timeouts, redials, rings and key waits.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace platform::host {

inline uint64_t MonotonicMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Shortens a poll's wait (-1: none) so that it ends by `dueMs` on this clock.
inline void WaitNoLaterThan(uint64_t dueMs, int& timeoutMs) {
  const uint64_t now = MonotonicMs();
  const int left = dueMs > now ? int(dueMs - now) : 0;
  timeoutMs = timeoutMs < 0 ? left : std::min(timeoutMs, left);
}

}  // namespace platform::host
