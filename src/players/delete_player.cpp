// Deleting a player: the refusals, the confirmation and the rebuilt database.
#include "config/message_box.h"
#include "players/player_files.h"
#include "players/player_ops.h"

namespace players {

void DeletePlayer(int16_t n) {
  if (n < 1 || n > PlayerCount)
    FatalStop("_DeletePlayer: Requested player out of range!  (Should never happen)");
  if (n == 1) {
    config::MessageBox("Why on earth would you want to delete the default player!");
    return;
  }
  if (!config::WarningDialog("", "You are about to delete this player.  ARE YOU SURE ",
                             "that you wish to do this?                          ", ""))
    return;
  // Deleting another player leaves the current one current, edits and all; compaction only
  // renumbers its record.
  const bool another = CurrentIndex >= 1 && CurrentIndex <= PlayerCount && CurrentIndex != n;
  for (int i = n; i < PlayerCount; ++i) KeyTable[size_t(i)] = KeyTable[size_t(i) + 1];
  --PlayerCount;
  if (another && CurrentIndex > n) --CurrentIndex;
  CompactPlayers();
  if (another) {
    CurrentKey.RecordNo = KeyTable[size_t(CurrentIndex)].RecordNo;
    return;
  }
  if (n > PlayerCount) n = PlayerCount;
  GetPlayer(n);
}

}  // namespace players
