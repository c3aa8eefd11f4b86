// DOOM's saved games (DOOMSAV?.DSG) and demo files as the launch asks for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace launch {

inline constexpr uint8_t NoSaveGame = 255;

struct SavedGame {
  uint8_t slot = 0;         // the eighth character of the name, as a digit
  std::string description;  // the first 24 bytes up to the first NUL
};

// Where the current player's game keeps its saved games.
std::string SaveGameDir();
// The first six DOOMSAV?.DSG found there, in directory order.
std::vector<SavedGame> FindSavedGames();
// The chosen slot, or NoSaveGame when there are none or the user declines.
uint8_t SaveGamePicker();

// "Record Demo" (replay false) or "Replay Demo": the demo's name without directory and
// extension, as DOOM wants it after "-record " or "-playdemo "; empty to abandon.
std::string AskDemoName(bool replay);

}  // namespace launch
