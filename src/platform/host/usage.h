// The Linux program's own switches, --help and --version: answered before the machine starts,
// so they touch neither the terminal nor a file.
#pragma once

#include <optional>

namespace platform::host {

// The exit code when the arguments ask for the help or the version (printed on the standard
// output); nothing when QX is to start.
std::optional<int> AnswerUsage(int argc, const char* const* argv);

}  // namespace platform::host
