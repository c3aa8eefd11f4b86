// The names of DOOM's and DOOM 2's levels as the level list and the build's captions show them.
#pragma once

#include <array>
#include <string>

namespace wad {

inline constexpr int LevelNameCount = 59;
inline constexpr int LevelNameWidth = 28;

// Entries 1..27: DOOM E1M1..E3M9 at (episode - 1) * 9 + level; 28..59: DOOM 2 MAP01..MAP32 at
// 27 + map. Each is the name, blanks, and the level's number in parentheses ending in column 28.
// Entry 0 is empty.
extern const std::array<std::string, LevelNameCount + 1> LevelNames;

const std::string& DoomLevelName(int episode, int level);
const std::string& Doom2LevelName(int map);

}  // namespace wad
