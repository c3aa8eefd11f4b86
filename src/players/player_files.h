// The player database on disk and in memory: QX.PDB (one PlayerRec per player), QX.PKF (the
// key table), the backups QX.PDK and QX.PKK, the key table itself and the current player.
// Files are opened by their bare names in the program's directory, which is current.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "players/player_rec.h"

namespace players {

inline constexpr char RecordFile[] = "QX.PDB";
inline constexpr char KeyFile[] = "QX.PKF";
inline constexpr char RecordBackup[] = "QX.PDK";
inline constexpr char KeyBackup[] = "QX.PKK";
// Where a first run puts a QX.PDB or QX.PKF that it cannot use.
inline constexpr char RecordAside[] = "QX.PDO";
inline constexpr char KeyAside[] = "QX.PKO";

inline constexpr int KeyTableSize = 200;  // 199 players and the sort's sentinel
inline constexpr int MaxPlayers = 199;

// Entries 1..KeyTableSize; entry 0 is not used.
extern std::array<PlayerKey, KeyTableSize + 1> KeyTable;
extern int16_t PlayerCount;   // 0 until QX.PKF is loaded, -1 while the first run builds it
extern int16_t CurrentIndex;  // key-table index of the current player
extern PlayerKey CurrentKey;
extern PlayerRec CurrentPlayer;

// QX.PKF when it exists, then sorted. A damaged table (two keys naming one record, or a key
// naming a record QX.PDB does not hold) is first kept as it is, with QX.PDB, as QX.PKO and
// QX.PDO, and its untrusted keys are left out; the count left out (0 for a sound table). A
// table whose default player is among them is left empty.
int LoadKeys();
void SortKeys();        // entries 2..PlayerCount by the configured SortOrder
void SaveKeys();        // QX.PKF replaced whole
void SaveKeysAtExit();  // the same, ending the program when the file could not be written
void ReloadKeys();      // QX.PKF again, unsorted

// True when the key table (LoadKeys) holds a player and QX.PDB exists. QX.CFG without them is
// an installation that did not get as far as its player files, or a lost file.
bool PlayerFilesUsable();
// What was found instead ("no QX.PKF", "QX.PKF holds no player", "no QX.PDB"); empty
// when the player files are usable.
std::string PlayerFilesFault();
// The first run's player files: the players already there are kept (a reinstall, a lost
// QX.CFG); otherwise any QX.PDB or QX.PKF is set aside and the default player created.
void InstallPlayerFiles();

void GetPlayer(int16_t n);  // -1: the player list chooses
void PutPlayer(int16_t n);
int16_t NextPlayer(int16_t n);
int16_t PrevPlayer(int16_t n);
int16_t AddPlayer();  // the new index, or -1 when 199 players exist
// After a key was removed from KeyTable: the handles of the keys left out because QX.PDB does
// not hold their records. CurrentIndex follows the current player's key (0 when it was left out).
std::vector<std::string> CompactPlayers();

// Clears the screen, prints the line and ends the program with exit code 1.
[[noreturn]] void FatalStop(const std::string& line);

}  // namespace players
