// The randomizer: the object table with its weight columns, the build's pseudo-random
// generator (the only source of random numbers for a build), the item lottery, and the
// changes to things, sectors and level order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "players/player_rec.h"

namespace wad {

inline constexpr int ObjectClassCount = 53;
inline constexpr int LotteryCells = 1000;
inline constexpr int MissionCount = 32;
inline constexpr uint32_t ThingSize = 10;
inline constexpr uint32_t SectorSize = 26;

struct ObjectClass {
  const char* Name;
  int16_t Type;       // DOOM thing type written into THINGS
  bool Doom2Only;
  int16_t Default;    // weights of the three built-in columns
  int16_t PrayDoom;
  int16_t PrayDoom2;
};
extern const std::array<ObjectClass, ObjectClassCount> ObjectClasses;

// The player's randomizer settings as one build reads them.
struct RandomizerSettings {
  int16_t Game = 2;     // 1 DOOM, 2 DOOM 2
  int16_t Episode = 1;  // DOOM episode of the target levels
  bool RandomLevels = false, RandomItems = false, RandomLights = false;
  bool RandomLightFx = false, RandomFloors = false;
  int16_t LightMin = 100, LightMax = 255;
  std::array<int16_t, ObjectClassCount> RandomWeights{};
  bool PrayToGod = false;
};

// Whether a build with these settings randomizes at all.
bool Randomizes(const RandomizerSettings& s);

// Generator: state := state * 134775813 + 1 (mod 2^32); Random(n) = state * n div 2^32.
void SeedRandom(int16_t seed);  // sign-extended to 32 bits
uint32_t RandomState();
uint16_t Random(uint16_t n);

// The item lottery: 1000 cells of thing types, -1 for empty.
extern std::array<int16_t, LotteryCells> ItemLottery;
// Which level slots are randomized in this build.
extern std::array<bool, MissionCount> MissionSelected;

void SelectAllMissions();
// Fills the lottery from the weights (or the Pray to God column of the game). Refuses, with
// the message box, DOOM 2 objects weighted in a DOOM game. Weights beyond 100 in total are
// cut where the lottery is full.
bool BuildItemLottery(const RandomizerSettings& s);
// Changes n THINGS records in place (the chunk of the level written to `slot`, 1-based).
// Things the level cannot be finished without (the boss brain and its parts, the monsters
// whose deaths open the exit of E1M8, E2M8, E3M8, E4M6, E4M8, MAP07, MAP32) stay as they
// are; their draws are still made.
void RandomizeThings(const RandomizerSettings& s, uint8_t* things, uint32_t n, int slot);
void RandomizeSectors(const RandomizerSettings& s, uint8_t* sectors, uint32_t n, int slot);
// Whether those two change (and draw for) the level written to `slot` at all.
bool RandomizesThings(const RandomizerSettings& s, int slot);
bool RandomizesSectors(const RandomizerSettings& s, int slot);


using SlotTable = std::array<players::SlotRec, players::SlotCount>;

// 9 level slots for DOOM, 32 for DOOM 2.
int LevelSlotCount(int16_t game);
// The IWAD of the game in its directory: DOOM.WAD or DOOM2.WAD.
std::string IwadPath(int16_t game);
// Fills every empty level slot with the IWAD's own level and permutes the level slots;
// selects every mission.
void ShuffleLevels(const RandomizerSettings& s, SlotTable& slots);

}  // namespace wad
