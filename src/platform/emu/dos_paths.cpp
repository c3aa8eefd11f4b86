/*
 * Resolves a DOS path to a drive number and a list of components from the root, and writes such a
 * list back as text. ParseDosPath picks the drive, starts from its current directory or the root,
 * then applies the components one by one. It may have changed `out` already when it returns an
 * error.
 */
#include "platform/emu/dos_paths.h"

#include "platform/dos.h"
#include "platform/emu/dos_names.h"

namespace platform::emu {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

int ParseDosPath(const std::string& path, bool pattern, int currentDrive, const DriveDirs& dirs, DosPath& out) {
  if (path.empty() || path.find('\0') != std::string::npos) return doserr::PathNotFound;
  std::string rest = path;
  out.drive = currentDrive;
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = names::Upper(rest[0]);
    if (letter < 'A' || letter > 'Z') return doserr::PathNotFound;
    out.drive = letter - 'A';
    rest.erase(0, 2);
  }
  if (out.drive < 0 || out.drive >= 26 || dirs[size_t(out.drive)] == nullptr) return doserr::PathNotFound;
  out.parts.clear();
  // "C:DOOM" starts in C:'s current directory, "C:\DOOM" at the root.
  if (rest.empty() || !IsSeparator(rest[0])) out.parts = *dirs[size_t(out.drive)];
  std::vector<std::string> comps;
  for (size_t i = 0; i < rest.size();) {
    size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    // Empty pieces are dropped, so doubled and trailing separators do not count.
    if (j > i) comps.push_back(rest.substr(i, j - i));
    i = j + 1;
  }
  for (size_t i = 0; i < comps.size(); ++i) {
    if (comps[i] == ".") continue;
    if (comps[i] == "..") {
      if (!out.parts.empty()) out.parts.pop_back();  // ".." stops at the root
      continue;
    }
    // Wildcards are refused in any component but the last, even for a pattern.
    std::string name = names::NormalizeComponent(comps[i], pattern && i + 1 == comps.size());
    if (name.empty()) return doserr::PathNotFound;
    out.parts.push_back(name);
  }
  return doserr::None;
}

std::string DosDir(int drive, const std::vector<std::string>& parts) {
  std::string s = std::string(1, char('A' + drive)) + ":\\";
  // The root already ends in a backslash, so the first component gets none.
  for (size_t i = 0; i < parts.size(); ++i) s += (i ? "\\" : "") + parts[i];
  return s;
}

}  // namespace platform::emu
