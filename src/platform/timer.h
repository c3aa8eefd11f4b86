// Time and the PC speaker.
#pragma once

#include <cstdint>

namespace platform {

class Timer {
 public:
  virtual ~Timer() = default;
  virtual void Delay(int ms) = 0;           // a pause of about that length
  virtual uint32_t TickCount() = 0;         // BIOS ticks (18.2 per second) since midnight
  virtual uint64_t Milliseconds() = 0;      // a monotonic clock
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Shows the frame first (the tone belongs to what is on the screen), then lasts `ms`.
  virtual void Tone(int frequency, int ms) = 0;
};

}  // namespace platform
