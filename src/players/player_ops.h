// The interactive player operations: the player list, the search by handle and deletion.
#pragma once

#include <cstdint>

namespace players {

int16_t PickPlayer();         // "Select a Player": a key-table index, or -1 when cancelled
int16_t FindPlayer();         // "Find Player" and the match picker: an index, or -1
void DeletePlayer(int16_t n);  // after confirmation; deleting the current player makes the one
                               // now at n (or the last) current

}  // namespace players
