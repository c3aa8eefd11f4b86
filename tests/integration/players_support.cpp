/*
 * Builds small player databases for the tests and reads back what a test left of them.
 * MakeDatabase writes both files through the program's own file layer and then reloads the key
 * table; WriteKeyFile, ReadHostFile, SetHostByte and RealNameOfRecord go straight to host paths.
 * The player globals are shared by every test, so ResetDatabase comes before MakeDatabase.
 */
#include "integration/players_support.h"

#include <fstream>
#include <iterator>

#include "config/config_rec.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "players/player_files.h"

namespace players_test {

using namespace players;

void ResetDatabase() {
  config::ConfigRec = config::ConfigRecord{};
  KeyTable.fill(PlayerKey{});
  PlayerCount = 0;
  CurrentIndex = 0;
  CurrentKey = PlayerKey{};
  CurrentPlayer = PlayerRec{};
}

void MakeDatabase(const std::vector<PlayerKey>& keys) {
  // The default key goes first, so with the table counted from 1 the caller's first key is
  // KeyTable[2], with record 1.
  std::vector<PlayerKey> all = {NewPlayerKey(0)};
  PlayerRec defaultRec = NewPlayerRec();
  MakeDefaultPlayer(defaultRec, all[0]);
  all.insert(all.end(), keys.begin(), keys.end());
  std::vector<uint8_t> pdb;
  for (size_t i = 0; i < all.size(); ++i) {
    // Overwrites the caller's number, because a record is found by its position in the file.
    all[i].RecordNo = int16_t(i);
    PlayerRec rec = NewPlayerRec();
    rec.RealName = "real " + all[i].Handle;
    std::vector<uint8_t> bytes = EncodePlayer(rec);
    pdb.insert(pdb.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> pkf;
  for (const PlayerKey& key : all) EncodeKey(key, pkf);
  rtl::SaveWholeFile(RecordFile, pdb);
  rtl::SaveWholeFile(KeyFile, pkf);
  ReloadKeys();
}

void WriteKeyFile(const std::string& dir, const std::vector<PlayerKey>& keys) {
  std::vector<uint8_t> pkf;
  for (const PlayerKey& key : keys) EncodeKey(key, pkf);
  std::ofstream(dir + "QX.PKF", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(pkf.data()), std::streamsize(pkf.size()));
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SetHostByte(const std::string& path, size_t offset, uint8_t value) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(std::streamoff(offset));
  f.put(char(value));
}

std::string RealNameOfRecord(const std::string& dir, int record) {
  std::vector<uint8_t> pdb = ReadHostFile(dir + "QX.PDB");
  // Records count from 0, and the file must hold the whole record: nothing here checks the range.
  auto start = pdb.begin() + std::ptrdiff_t(size_t(record) * PlayerRecSize);
  return DecodePlayer({start, start + std::ptrdiff_t(PlayerRecSize)}).RealName;
}

std::string RowText(const platform::sim::SimMachine& sim, int row) {
  std::string text = sim.Row(row);
  // On a blank row the search gives npos, which wraps to 0 when 1 is added, so the whole text is
  // erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

}  // namespace players_test
