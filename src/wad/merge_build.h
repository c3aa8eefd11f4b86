// Building the merged PWAD that a launch passes to DOOM with "-file ".
#pragma once

#include <array>
#include <optional>
#include <string>

#include "players/player_rec.h"
#include "wad/randomizer.h"

namespace wad {

// The launch is abandoned: cancelled, aborted, or unusable randomizer settings.
inline const std::string BadRand = "\\\\\\BADRAND";

// Everything one build reads, taken from the current player when the launcher builds.
struct BuildInput {
  RandomizerSettings Settings;
  SlotTable Slots;
  // Level names for the "What to Randomize??" list, one per level slot.
  std::array<std::string, MissionCount> MissionNames;
  // Given by a net game's offer instead of asked: the missions to randomize, and the
  // conversion script ("" asks for one).
  std::optional<std::array<bool, MissionCount>> Missions;
  std::string Script;
};

// The merged WAD's path, "" when there is nothing to merge (or no conversion script was
// chosen), or BadRand.
std::string BuildMergedWad(const BuildInput& input);

// What the last build that wrote a merged WAD read: its input with the missions and the
// conversion script it used, so that another machine can build the same WAD.
const BuildInput& LastBuildInput();

// The inputs of a build of the current player's slots.
BuildInput CurrentBuildInput(const SlotTable& slots, int16_t episode, bool prayToGod);

}  // namespace wad
