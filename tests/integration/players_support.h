// Shared set-up for the player database tests: a clean state and small databases on C:\QX.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"
#include "players/player_rec.h"

namespace players_test {

// Configuration and player globals back to a program's start.
void ResetDatabase();
// QX.PDB and QX.PKF with the default player and these keys, in this order; record i belongs
// to key i + 1 and carries RealName "real " + handle. The table is loaded unsorted.
void MakeDatabase(const std::vector<players::PlayerKey>& keys);
void WriteKeyFile(const std::string& dir, const std::vector<players::PlayerKey>& keys);
std::vector<uint8_t> ReadHostFile(const std::string& path);
void SetHostByte(const std::string& path, size_t offset, uint8_t value);
std::string RealNameOfRecord(const std::string& dir, int record);
// A screen row without its trailing blanks.
std::string RowText(const platform::sim::SimMachine& sim, int row);

}  // namespace players_test
