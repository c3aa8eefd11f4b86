// Where QX's short-lived host files go (a shell's start-up file, a DOSBox run's set-up).
#pragma once

#include <cstdlib>
#include <string>

namespace platform::host {

// $TMPDIR, else /tmp.
inline std::string TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

}  // namespace platform::host
