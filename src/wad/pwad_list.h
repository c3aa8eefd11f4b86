// What the PWAD menu knows of a directory: the sorted list of its WAD files, kept in the
// shared directory buffer, and the classification of one WAD (its levels, type and size).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace wad {

inline constexpr int MaxWadNames = 2046;
inline constexpr int MaxLevelEntries = 32;

// True when the path names a directory or a drive's root; a trailing "\" is allowed.
bool DirectoryExists(const std::string& path);

// Lists the 8.3 names of the directory's *.WAD files (directories left out), at most
// MaxWadNames in directory order, then sorts them by character codes, showing
// "Sorting PWAD filenames..." while it does so.
void ReadWadList(const std::string& directory);
int WadNameCount();
std::string WadName(int index);  // 1-based
void RemoveWadName(int index);    // the later names move up

struct WadSpecs {
  bool HasLevels = false;            // any lump belongs to a level
  std::vector<std::string> Levels;   // level markers, at most MaxLevelEntries: E1M3, MAP07
  std::string TypeText;              // "Levels   " or "Music/GFX"
  std::string SizeText;              // kilobytes and "k"
  std::array<std::string, 3> Missions;  // episode x: digit m at position 2m - 1 for ExMm
};
WadSpecs EmptySpecs();  // blank texts and rows

// Reads the WAD's directory into `specs`. Returns "" when it could be read, otherwise the
// line that names the failure and its error number (shown in debug mode).
std::string InspectWad(const std::string& path, WadSpecs& specs);

// The source level of a level list entry: episode 1..3 with map y for ExMy, 4 with map xx for
// MAPxx.
void LevelOfEntry(const std::string& entry, uint8_t& episode, uint8_t& map);

}  // namespace wad
