#include "players/player_files.h"

#include <algorithm>
#include <compare>
#include <string>
#include <utility>
#include <vector>

#include "config/config_rec.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "players/player_ops.h"
#include "ui/console.h"
#include "ui/controls.h"

namespace players {

std::array<PlayerKey, KeyTableSize + 1> KeyTable;
int16_t PlayerCount = 0;
int16_t CurrentIndex = 0;
PlayerKey CurrentKey;
PlayerRec CurrentPlayer;

namespace {

// The current player's game options that exclude each other. True when `flag` is one of them
// (its partners are then cleared).
bool ClearExclusivePartners(const bool& flag) {
  PlayerRec& p = CurrentPlayer;
  const struct {
    const bool* flag;
    std::array<bool*, 2> partners;
  } pairs[] = {
      {&p.Deathmatch, {&p.AltDeathmatch, nullptr}},
      {&p.AltDeathmatch, {&p.Deathmatch, nullptr}},
      {&p.FastMonsters, {&p.NoMonsters, nullptr}},
      {&p.Respawn, {&p.NoMonsters, nullptr}},
      {&p.NoMonsters, {&p.FastMonsters, &p.Respawn}},
  };
  for (const auto& pair : pairs) {
    if (pair.flag != &flag) continue;
    for (bool* partner : pair.partners) {
      if (partner != nullptr) *partner = false;
    }
    return true;
  }
  return false;
}

// A check box of the current player's options keeps them apart.
[[maybe_unused]] const bool kPartnersInstalled = [] {
  ui::ClearExclusivePartners = ClearExclusivePartners;
  return true;
}();

// Compaction builds the new database under these names. The new key table, written whole
// after the records and the backups, is the sign that the new database is complete: before it
// a failure or a crash leaves the old database, after it the new files are put in place, by
// the next start if the program did not get so far.
constexpr char CompactFile[] = "QX.PD$";
constexpr char CompactKeys[] = "QX.PK$";

struct Generation {
  const char* current;
  const char* backup;
  const char* next;
};
constexpr Generation Generations[] = {{RecordFile, RecordBackup, CompactFile},
                                      {KeyFile, KeyBackup, CompactKeys}};

using Record = std::vector<uint8_t>;

// A damaged RecordNo below 0 reads as a record far past the end: the read-error report.
uint32_t RecordIndex(int16_t recordNo) { return uint16_t(recordNo); }

Record ReadRecord(const char* name, int16_t recordNo) {
  Record bytes(PlayerRecSize);
  rtl::File f;
  rtl::Reset(f, name, PlayerRecSize, platform::OpenMode::Read);
  rtl::Seek(f, RecordIndex(recordNo));
  rtl::Read(f, bytes.data(), 1);
  rtl::Close(f);
  return bytes;
}

// On the disk before the key table that names it is saved: a power cut never leaves a key
// naming a record that did not get there.
void WriteRecord(const char* name, int16_t recordNo, const Record& bytes) {
  rtl::File f;
  rtl::Reset(f, name, PlayerRecSize);
  rtl::Seek(f, RecordIndex(recordNo));
  rtl::Write(f, bytes.data(), 1);
  rtl::Commit(f);
  rtl::Close(f);
}

void CreateEmpty(const char* name) {
  rtl::File f;
  rtl::Rewrite(f, name, PlayerRecSize);
  rtl::Close(f);
}

uint32_t RecordCount(const char* name) {
  rtl::File f;
  uint32_t records = 0;
  rtl::Reset(f, name, PlayerRecSize, platform::OpenMode::Read);
  rtl::FileSize(f, records);
  rtl::Close(f);
  return records;
}

void EraseIfPresent(const char* name) {
  if (rtl::Exists(name)) rtl::Erase(name);
}

// The file, when there is one, goes under the other name, in place of an earlier one.
void SetAside(const char* name, const char* aside) {
  if (!rtl::Exists(name)) return;
  EraseIfPresent(aside);
  rtl::Rename(name, aside);
}

// The file as it stands becomes the backup, a copy: the file itself keeps its place, so a
// link stays a link.
void BackUp(const Generation& g) {
  if (rtl::Exists(g.current))
    rtl::CopyWholeFile(g.current, g.backup);
  else
    EraseIfPresent(g.backup);
}

// The new file's bytes replace the current file's as a whole-file save does (through a link,
// to its target), then the new file goes; done again after a crash, it finishes what is left.
void PutInPlace(const Generation& g) {
  if (!rtl::Exists(g.next)) return;
  rtl::CopyWholeFile(g.next, g.current);
  rtl::Erase(g.next);
}

void FinishCompaction() {
  if (rtl::Exists(CompactKeys)) {
    for (const Generation& g : Generations) PutInPlace(g);
  } else {
    EraseIfPresent(CompactFile);
  }
}

int ClampedCount() { return std::clamp<int>(PlayerCount, 0, MaxPlayers); }

std::vector<uint8_t> KeyBytes() {
  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(ClampedCount()) * PlayerKeySize);
  for (int i = 1; i <= ClampedCount(); ++i) EncodeKey(KeyTable[size_t(i)], bytes);
  return bytes;
}

// A trailing fragment shorter than a key is not a player and is left out; more players than
// the table can hold cannot be dropped silently, so such a file stops the program.
void ReadKeyFile() {
  rtl::File f;
  uint32_t size = 0;
  rtl::Reset(f, KeyFile, 1, platform::OpenMode::Read);
  rtl::FileSize(f, size);
  const uint32_t count = size / PlayerKeySize;
  if (count > uint32_t(MaxPlayers)) {
    rtl::Close(f);
    FatalStop("_qxplayer: The player key file holds more than 199 players!");
  }
  std::vector<uint8_t> bytes(count * PlayerKeySize);
  if (!bytes.empty()) rtl::Read(f, bytes.data(), uint32_t(bytes.size()));
  rtl::Close(f);
  for (uint32_t i = 0; i < count; ++i) KeyTable[i + 1] = DecodeKey(bytes.data() + i * PlayerKeySize);
  PlayerCount = int16_t(count);
}

// Texts compare byte by byte as code page 437 bytes, case significant, a prefix first.
bool TextGreater(const std::string& a, const std::string& b) {
  return std::lexicographical_compare_three_way(
             a.begin(), a.end(), b.begin(), b.end(),
             [](char x, char y) { return uint8_t(x) <=> uint8_t(y); }) > 0;
}

bool Greater(const PlayerKey& a, const PlayerKey& b) {
  switch (config::ConfigRec.SortOrder) {
    case 1: return TextGreater(a.DataPhone, b.DataPhone);
    case 2: return a.Rating > b.Rating;
    default: return TextGreater(a.Handle, b.Handle);
  }
}

// Pivot first; the scans are bounded by the range as well as by the sentinel, so a key that
// equals the sentinel cannot carry the left scan out of the table.
void QuickSort(int l, int r) {
  if (l >= r) return;
  const PlayerKey pivot = KeyTable[size_t(l)];
  int i = l, j = r + 1;
  for (;;) {
    do ++i; while (i <= r && !Greater(KeyTable[size_t(i)], pivot));
    do --j; while (Greater(KeyTable[size_t(j)], pivot));
    if (i >= j) break;
    std::swap(KeyTable[size_t(i)], KeyTable[size_t(j)]);
  }
  std::swap(KeyTable[size_t(l)], KeyTable[size_t(j)]);
  QuickSort(l, j - 1);
  QuickSort(j + 1, r);
}

// A key that names a record an earlier key names, or one that QX.PDB does not hold, cannot
// be trusted: every Update or Delete through it would overwrite another player's record. Such
// a table is damaged: both files are first kept as they are (copies, as QX.PDO and QX.PKO), then
// the untrusted keys are left out of the table. The count left out.
int LeaveOutUntrustedKeys() {
  if (PlayerCount < 1 || !rtl::Exists(RecordFile)) return 0;
  const uint32_t records = RecordCount(RecordFile);
  std::vector<uint32_t> named;
  std::vector<PlayerKey> trusted;
  for (int i = 1; i <= PlayerCount; ++i) {
    const uint32_t r = RecordIndex(KeyTable[size_t(i)].RecordNo);
    if (r >= records || std::find(named.begin(), named.end(), r) != named.end()) continue;
    named.push_back(r);
    trusted.push_back(KeyTable[size_t(i)]);
  }
  const int leftOut = PlayerCount - int(trusted.size());
  if (leftOut == 0) return 0;
  rtl::CopyWholeFile(RecordFile, RecordAside);
  rtl::CopyWholeFile(KeyFile, KeyAside);
  // Without its default player the table is no usable one: start-up makes the files anew.
  if (RecordIndex(KeyTable[1].RecordNo) >= records) trusted.clear();
  std::copy(trusted.begin(), trusted.end(), KeyTable.begin() + 1);
  PlayerCount = int16_t(trusted.size());
  return leftOut;
}

void LoadPlayer(int16_t n) {
  CurrentKey = KeyTable[size_t(n)];
  CurrentPlayer = DecodePlayer(ReadRecord(RecordFile, CurrentKey.RecordNo));
}

// The first record from 1 on that is marked free and that no key names; else the first one
// past both the file's end and every record a key names, so no player's record is taken.
int16_t FreeRecord() {
  const uint32_t count = RecordCount(RecordFile);
  std::vector<bool> named(count, false);
  uint32_t next = count;
  for (int i = 1; i <= ClampedCount(); ++i) {
    const int16_t r = KeyTable[size_t(i)].RecordNo;
    if (r < 0) continue;
    if (uint32_t(r) < count) named[size_t(r)] = true;
    next = std::max(next, uint32_t(r) + 1);
  }
  for (uint32_t r = 1; r < count; ++r)
    if (!named[r] && ReadRecord(RecordFile, int16_t(r))[FreeMarkOffset] != 0) return int16_t(r);
  return int16_t(next);
}

}  // namespace

void FatalStop(const std::string& line) {
  ui::TextViewport = ui::Viewport{};
  ui::CurrentAttr = 0x07;
  ui::ClearViewport();
  ui::WriteLine(line);
  platform::Terminate(1);
}

int LoadKeys() {
  FinishCompaction();
  if (!rtl::Exists(KeyFile)) return 0;
  ReadKeyFile();
  const int leftOut = LeaveOutUntrustedKeys();
  SortKeys();
  return leftOut;
}

void ReloadKeys() { ReadKeyFile(); }

// The current player keeps being current through the sort: CurrentIndex follows its record.
void SortKeys() {
  if (PlayerCount < 2) return;
  const bool follow = CurrentIndex >= 1 && CurrentIndex <= PlayerCount;
  const int16_t current = follow ? KeyTable[size_t(CurrentIndex)].RecordNo : 0;
  PlayerKey& sentinel = KeyTable[size_t(PlayerCount) + 1];
  sentinel.Handle = sentinel.DataPhone = std::string(23, char(254));
  sentinel.Rating = 127;
  QuickSort(2, PlayerCount);
  if (config::ConfigRec.SortOrder == 2)
    std::reverse(KeyTable.begin() + 2, KeyTable.begin() + PlayerCount + 1);
  for (int i = 1; follow && i <= PlayerCount; ++i)
    if (KeyTable[size_t(i)].RecordNo == current) {
      CurrentIndex = int16_t(i);
      break;
    }
}

void SaveKeys() { rtl::SaveWholeFile(KeyFile, KeyBytes()); }

void SaveKeysAtExit() {
  const std::vector<uint8_t> bytes = KeyBytes();
  int error = 0;
  {
    rtl::IoCheckOff unchecked;
    rtl::SaveWholeFile(KeyFile, bytes);
    error = rtl::IoResult();
  }
  if (error != 0 || bytes.size() != size_t(std::max<int>(PlayerCount, 0)) * PlayerKeySize)
    FatalStop("_qxplayer: Could not unload the player key file!");
}

std::string PlayerFilesFault() {
  if (!rtl::Exists(KeyFile)) return "no QX.PKF";
  if (PlayerCount < 1) return "QX.PKF holds no player";
  if (!rtl::Exists(RecordFile)) return "no QX.PDB";
  return "";
}

bool PlayerFilesUsable() { return PlayerFilesFault().empty(); }

void InstallPlayerFiles() {
  if (PlayerFilesUsable()) {
    ui::WriteLine("_install: Keeping the players of QX.PDB and QX.PKF. **");
    return;
  }
  if (rtl::Exists(RecordFile) || rtl::Exists(KeyFile)) {
    SetAside(RecordFile, RecordAside);
    SetAside(KeyFile, KeyAside);
    ui::WriteLine("_install: Unusable player files kept as QX.PDO and QX.PKO. **");
  }
  PlayerCount = -1;
  AddPlayer();
}

void GetPlayer(int16_t n) {
  if (n == -1) {
    // The list may re-sort or delete; what was edited is stored before it opens.
    if (config::ConfigRec.AutoUpdate) PutPlayer(CurrentIndex);
    n = PickPlayer();
    if (n == -1) n = CurrentIndex;
  }
  // Below 1 is as impossible as past the end and gets the same stop.
  if (n > PlayerCount || n < 1)
    FatalStop("_GetPlayer: Requested player > # of player!  (Should never happen)");
  LoadPlayer(n);
  CurrentIndex = n;
}

void PutPlayer(int16_t n) {
  if (PlayerCount == -1 || n < 1 || n > PlayerCount) return;
  KeyTable[size_t(n)] = CurrentKey;
  WriteRecord(RecordFile, KeyTable[size_t(n)].RecordNo, EncodePlayer(CurrentPlayer));
  SaveKeys();
}

int16_t NextPlayer(int16_t n) {
  if (PlayerCount <= 1) return n;
  if (config::ConfigRec.AutoUpdate) PutPlayer(n);
  n = (n >= PlayerCount || n < 1) ? 1 : int16_t(n + 1);
  LoadPlayer(n);
  return n;
}

int16_t PrevPlayer(int16_t n) {
  if (PlayerCount <= 1) return n;
  if (config::ConfigRec.AutoUpdate) PutPlayer(n);
  n = (n <= 1 || n > PlayerCount) ? PlayerCount : int16_t(n - 1);
  LoadPlayer(n);
  return n;
}

int16_t AddPlayer() {
  if (config::ConfigRec.AutoUpdate) PutPlayer(CurrentIndex);
  if (PlayerCount >= MaxPlayers) return -1;
  int16_t r = 0;
  if (PlayerCount == -1)
    CreateEmpty(RecordFile);
  else
    r = FreeRecord();
  CurrentPlayer = NewPlayerRec();
  CurrentKey = NewPlayerKey(r);
  ++PlayerCount;
  if (PlayerCount == 0) {
    MakeDefaultPlayer(CurrentPlayer, CurrentKey);
    PlayerCount = 1;
  }
  KeyTable[size_t(PlayerCount)] = CurrentKey;
  WriteRecord(RecordFile, r, EncodePlayer(CurrentPlayer));
  SaveKeys();
  return PlayerCount;
}

// A key whose record QX.PDB does not hold cannot be carried over: it is left out (it stays in
// the backup QX.PKK), so that one bad key does not stop every deletion.
std::vector<std::string> CompactPlayers() {
  const int count = ClampedCount();
  const uint32_t records = RecordCount(RecordFile);
  std::vector<std::string> leftOut;
  int kept = 0;
  rtl::File f;
  rtl::Rewrite(f, CompactFile, PlayerRecSize);
  for (int i = 1; i <= count; ++i) {
    const PlayerKey key = KeyTable[size_t(i)];
    const int at = i - int(leftOut.size());  // the key's index once those before are left out
    if (RecordIndex(key.RecordNo) >= records) {
      leftOut.push_back(key.Handle);
      if (CurrentIndex == at) CurrentIndex = 0;
      else if (CurrentIndex > at) --CurrentIndex;
      continue;
    }
    rtl::Write(f, ReadRecord(RecordFile, key.RecordNo).data(), 1);
    KeyTable[size_t(++kept)] = key;
    KeyTable[size_t(kept)].RecordNo = int16_t(kept - 1);
  }
  rtl::Commit(f);
  rtl::Close(f);
  PlayerCount = int16_t(kept);
  // The backups go before the new database stands, so that nothing after it can fail on them.
  for (const Generation& g : Generations) BackUp(g);
  rtl::SaveWholeFile(CompactKeys, KeyBytes());
  for (const Generation& g : Generations) PutInPlace(g);
  ReloadKeys();
  return leftOut;
}

}  // namespace players
