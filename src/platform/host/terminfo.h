// The terminal's description from the terminfo database, as plain strings and numbers.
#pragma once

#include <string>

#include "platform/emu/frame_encoder.h"

namespace platform::host {

struct TerminalDescription {
  emu::TerminalCaps caps;  // what the frame encoder uses
  // What the backend sends itself.
  std::string enterFullScreen, leaveFullScreen;         // smcup, rmcup
  std::string originalColours;                          // oc, where the colours can be changed
  std::string bellBytes;                                // bel
  std::string scrollRegion, saveCursor, restoreCursor;  // csr, sc, rc
};

// The description of `term` (xterm's when there is none of that name); false when the
// database has neither.
bool ReadTerminfo(const char* term, int fd, TerminalDescription& out);

}  // namespace platform::host
