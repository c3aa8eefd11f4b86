// DOS paths as DOS reads them: a drive letter or the current drive, the drive's current
// directory unless the path starts at the root, "." and ".." (which stops at the root), each
// component as DOS keeps it (8.3, capitals). Nothing here looks at a host directory.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace platform::emu {

struct DosPath {
  int drive = 0;                   // 0 is A:
  std::vector<std::string> parts;  // components from the root
};

// The current directory of each drive that exists (components from the root), null for the
// drives that do not.
using DriveDirs = std::array<const std::vector<std::string>*, 26>;

// With `pattern` the last component may hold wildcards. A DOS error code (0: parsed).
int ParseDosPath(const std::string& path, bool pattern, int currentDrive, const DriveDirs& dirs, DosPath& out);

// "C:\GAMES\DOOM" from a drive and its components.
std::string DosDir(int drive, const std::vector<std::string>& parts);

}  // namespace platform::emu
