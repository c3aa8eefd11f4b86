/*
 * Builds a table of fixed-width level captions once at start-up, then answers lookups with
 * references into it, so callers share the strings and nothing is formatted per call.
 */
#include "wad/level_names.h"

namespace wad {

namespace {

// Order is the index. Keep names within 24 characters: "(32)" takes four of the 28 columns, and
// the unsigned blank count would wrap.
constexpr const char* Names[LevelNameCount] = {
    "Hangar", "Nuclear Plant", "Toxin Refinery", "Command Control", "Phobos Lab",
    "Central Processing", "Computer Station", "Phobos Anomaly", "Military Base",
    "Deimos Anomaly", "Containment Area", "Definery", "Deimos Lab", "Command Center",
    "Halls of the Damned", "Spawning Vats", "Tower of Babel", "Fortress of Mystery",
    "Hell Keep", "Slough of Despair", "Pandemonium", "House of Pain", "Unholy Cathedral",
    "Mt. Erebus", "Gate to Limbo", "Dis", "Warrnes",
    "Entryway", "Underhalls", "The Gantlet", "The Focus", "The Waste Tunnels", "The Crusher",
    "Dead Simple", "Tricks and Traps", "The Pit", "Refueling Base", "'O' of Destruction",
    "The Factory", "Downtown", "The Inmost Dens", "Industrial Zone", "Suburbs", "Tenements",
    "The Courtyard", "The Citadel", "Gotcha!", "Nirvana", "The Catacombs", "Barrels O' Fun",
    "The Chasm", "Bloodfalls", "The Abandoned Mines", "Monster Condo", "The Spirit World",
    "The Living End", "Icon Of Sin", "Wolfenstein", "Grosse"};

// DOOM's levels carry their number within the episode, DOOM 2's their map number.
std::string Entry(int i) {
  // Entry 12 gives 11 % 9 + 1 = 3, for E2M3; entry 28 gives 1, for MAP01.
  int number = i <= 27 ? (i - 1) % 9 + 1 : i - 27;
  std::string tail = "(" + std::to_string(number) + ")";
  std::string name = Names[i - 1];
  return name + std::string(LevelNameWidth - name.size() - tail.size(), ' ') + tail;
}

// Starts at 1, leaving entry 0 as the empty string that failed lookups return.
std::array<std::string, LevelNameCount + 1> Build() {
  std::array<std::string, LevelNameCount + 1> t;
  for (int i = 1; i <= LevelNameCount; ++i) t[size_t(i)] = Entry(i);
  return t;
}

}  // namespace

// Filled during dynamic initialisation, so static initialisers in other source files must not rely
// on it.
const std::array<std::string, LevelNameCount + 1> LevelNames = Build();

// A damaged record may hold any episode or map: those get the empty entry.
const std::string& DoomLevelName(int episode, int level) {
  bool valid = episode >= 1 && episode <= 3 && level >= 1 && level <= 9;
  return LevelNames[valid ? size_t((episode - 1) * 9 + level) : 0];
}

// Map 32 reaches 59, the last entry.
const std::string& Doom2LevelName(int map) { return LevelNames[map >= 1 && map <= 32 ? size_t(27 + map) : 0]; }

}  // namespace wad
