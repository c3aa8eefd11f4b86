// Turning the current player's settings into DOOM's arguments: the response file QXRESP.LST
// in the program's directory and the command line that names it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "players/player_rec.h"

namespace launch {

inline constexpr size_t MaxCommandLine = 255;

// The argument string of the program that is run; empty after an abandoned launch.
extern std::string CommandLine;
// Skill 6 ("Pray to God"): DOOM gets skill 5 and the build its own weights.
extern bool PrayToGod;
// The merged WAD that the last launch built (its path); "" for none.
extern std::string MergedWad;

// Stores the current player, asks for the seed, the saved game and the demo names as the
// options want, has the merged WAD built and writes QXRESP.LST. Any of the questions can
// abandon the launch (CommandLine empty, nothing written).
void BuildLaunch();
// The same for a net game that the host offered: `p` is the current player given the host's
// game, switches and seed (no seed is asked), `buildWad` gives the merged WAD as
// BuildMergedWad does. The current player is stored first as always and not changed.
void BuildOfferedLaunch(players::PlayerRec p, const std::function<std::string()>& buildWad);

// The settings the last launch that was not abandoned was built from: the current player's,
// or those of the host's game.
const players::PlayerRec& LaunchedPlayer();

// "Get Randomizer Seed": true to go on with the (edited) seed, false to abandon.
bool SeedDialog(int16_t& seed);

}  // namespace launch
