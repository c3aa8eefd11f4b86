#include "players/player_ops.h"

namespace players {

// Until the screen library lands the list cannot be shown; leaving it is "no choice".
int16_t PickPlayer() { return -1; }

}  // namespace players
