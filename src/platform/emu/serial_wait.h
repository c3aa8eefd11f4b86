// What the host's input wait watches besides the terminal: the serial lines. A wait on the
// terminal also ends when a line has news, and the line's interrupt is delivered then.
#pragma once

#include <poll.h>

#include <vector>

namespace platform::emu {

class WaitSource {
 public:
  virtual ~WaitSource() = default;
  // The descriptors to watch; lowers timeoutMs (-1: none) to the next timer of a line.
  virtual void Watch(std::vector<pollfd>& fds, int& timeoutMs) = 0;
  // After the wait: true when an interrupt handler ran (the program has something to look at).
  virtual bool Serve() = 0;
};

}  // namespace platform::emu
