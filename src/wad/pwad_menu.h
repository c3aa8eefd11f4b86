// The PWAD slot menu: fills the player's 50 slots from the PWADs of a directory.
#pragma once

#include "wad/randomizer.h"

namespace wad {

// OK replaces `slots` with the menu's working copy; Cancel leaves them.
void PwadSlotMenu(SlotTable& slots, int slotTop, int slotCursor);

}  // namespace wad
