#include "wad/mission_select.h"

namespace wad {

bool SelectMissions(int16_t, const SlotTable&, const std::array<std::string, MissionCount>&) {
  return true;
}

}  // namespace wad
