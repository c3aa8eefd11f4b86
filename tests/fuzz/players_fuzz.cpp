// QX.PKF and QX.PDB: the first two bytes give the key file's length, the rest is split into
// the key file and the record file. Loading, reading, storing, stepping through and adding
// players end in the designed ways only; the records' codecs are stable.
#include <algorithm>

#include "fixtures/wad_fixture.h"
#include "fuzz_support.h"
#include "players/player_files.h"
#include "players/player_rec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  fuzz::Machine();
  size_t keyLength = std::min<size_t>(size_t(data[0] | (data[1] << 8)), size - 3);
  uint8_t options = data[2];
  fuzz::Bytes keys(data + 3, data + 3 + keyLength), records(data + 3 + keyLength, data + size);

  fuzz::Bytes rec = players::EncodePlayer(players::DecodePlayer(records));
  fuzz::Check(rec.size() == players::PlayerRecSize, "a player encodes to its size");
  fuzz::Check(players::EncodePlayer(players::DecodePlayer(rec)) == rec, "player encoding is stable");
  if (keys.size() >= players::PlayerKeySize) {
    fuzz::Bytes key;
    players::EncodeKey(players::DecodeKey(keys.data()), key);
    fuzz::Bytes again;
    players::EncodeKey(players::DecodeKey(key.data()), again);
    fuzz::Check(key.size() == players::PlayerKeySize && again == key, "key encoding is stable");
  }

  fixture::WriteDosFile("C:\\QX\\QX.PKF", keys);
  fixture::WriteDosFile("C:\\QX\\QX.PDB", records);
  config::SetDefaults();
  config::ConfigRec.SortOrder = uint8_t(options % 4);
  config::ConfigRec.AutoUpdate = options & 4;
  players::PlayerCount = 0;
  players::CurrentIndex = 0;
  fuzz::Run([&] {
    players::LoadKeys();
    int16_t n = std::min<int16_t>(players::PlayerCount, 8);
    for (int16_t i = 1; i <= n; ++i) {
      players::GetPlayer(i);
      players::PutPlayer(i);
    }
    if (n >= 1) {
      players::GetPlayer(1);
      players::CurrentIndex = players::NextPlayer(1);
      players::CurrentIndex = players::PrevPlayer(players::CurrentIndex);
    }
    if (options & 8) players::AddPlayer();
    if (options & 16) players::CompactPlayers();
  });
  for (const char* name : {"C:\\QX\\QX.PKF", "C:\\QX\\QX.PDB", "C:\\QX\\QX.PKK", "C:\\QX\\QX.PDK"}) {
    rtl::IoCheckOff absentIsFine;
    rtl::Erase(name);
    rtl::IoResult();
  }
  return 0;
}
