// The list behind a game button: the engines this machine has for that game, the one in use
// marked, the one picked kept for later starts.
#pragma once

namespace launch {

// The engine list of game 1 (DOOM) or 2 (DOOM 2): Ctrl-Enter or a right click on its button.
void EngineList(int game);

}  // namespace launch
