// "What to Randomize??": which level slots a build randomizes.
#pragma once

#include <array>
#include <string>

#include "wad/randomizer.h"

namespace wad {

// Sets MissionSelected from the user's choice; false on Cancel.
bool SelectMissions(int16_t game, const SlotTable& slots,
                    const std::array<std::string, MissionCount>& names);

}  // namespace wad
