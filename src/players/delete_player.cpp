// Deleting a player: the refusals, the confirmation and the rebuilt database.
#include "config/message_box.h"
#include "players/player_files.h"
#include "players/player_ops.h"

namespace players {

namespace {

constexpr size_t kLineWidth = 76;

// The players a compaction could not carry over, by handle, on one line of the message box.
void ReportLeftOut(const std::vector<std::string>& handles) {
  std::string names;
  for (const std::string& h : handles) names += (names.empty() ? "" : ", ") + h;
  if (names.size() > kLineWidth) names = names.substr(0, kLineWidth - 3) + "...";
  config::TwoLineMessageBox(handles.size() == 1 ? "QX.PDB lacks the record of this player; it was left out:"
                                                : "QX.PDB lacks the records of these players; they were left out:",
                            names);
}

}  // namespace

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
  if (const std::vector<std::string> leftOut = CompactPlayers(); !leftOut.empty()) ReportLeftOut(leftOut);
  if (another && CurrentIndex >= 1) {
    CurrentKey.RecordNo = KeyTable[size_t(CurrentIndex)].RecordNo;
    return;
  }
  if (n > PlayerCount) n = PlayerCount;
  GetPlayer(n);
}

}  // namespace players
