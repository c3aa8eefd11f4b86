// The DOS names of host files: 8.3 names as themselves, aliases for the rest, and the
// components of DOS paths the way DOS keeps them. Used by the drive layer only.
#pragma once

#include <string>
#include <vector>

namespace platform::emu::names {

char Upper(char c);
std::string Upper(std::string s);
bool IsNameChar(unsigned char c);

// One component of a DOS path as DOS keeps it: capitals, the name cut to 8 characters and
// the extension to 3. Empty when it cannot be a DOS name.
std::string NormalizeComponent(const std::string& comp, bool wildcards);

// The DOS names of one directory's entries, given their host names in byte order.
std::vector<std::string> DosNames(const std::vector<std::string>& hostNames);

}  // namespace platform::emu::names

namespace platform::emu {

// True when the name is a valid DOS 8.3 name (after upper-casing).
bool IsValidShortName(const std::string& name);
// "*" and "?" matching of an 8.3 name the way DOS matches it (name and extension separately).
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace platform::emu
