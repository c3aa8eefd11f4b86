/*
 * Checks how the player database is kept on disk: records in QX.PDB, and in QX.PKF the keys that
 * name them. A test builds the files with the support helpers, calls the player functions, then
 * reads the files back from the simulated drive's host directory or looks at the globals. KeyTable
 * counts from 1 with the default player first, while RecordNo counts from 0, and the two orders
 * drift apart once the table is sorted or a player is deleted. Table, count and current player are
 * globals shared by the calls, so each test starts from ResetDatabase. Calls that stop the program
 * go through RunProgram, which hands back the exit code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "config/config_rec.h"
#include "platform/sim/sim_machine.h"
#include "players/player_files.h"
#include "integration/players_support.h"

using namespace players;
using namespace players_test;
namespace fs = std::filesystem;

namespace {

class PlayerFiles : public ::testing::Test {
 protected:
  void SetUp() override { ResetDatabase(); }
  platform::sim::SimMachine sim;
  // Initialised from sim, so it must stay declared after it: members are built in the order of
  // their declaration.
  std::string dir = sim.HostRoot('C') + "/QX/";
};

// Lists the handles in table order; slot 0 is skipped because players are numbered from 1.
std::vector<std::string> Handles() {
  std::vector<std::string> out;
  for (int i = 1; i <= PlayerCount; ++i) out.push_back(KeyTable[size_t(i)].Handle);
  return out;
}

}  // namespace

TEST_F(PlayerFiles, FirstRunBuildsTheDefaultPlayer) {
  // With a count of -1, AddPlayer has to create the default player itself and end with a count of
  // 1, where a plain increment would give 0.
  PlayerCount = -1;
  EXPECT_EQ(AddPlayer(), 1);
  EXPECT_EQ(fs::file_size(dir + "QX.PDB"), PlayerRecSize);
  std::vector<uint8_t> keyBytes = ReadHostFile(dir + "QX.PKF");
  ASSERT_EQ(keyBytes.size(), PlayerKeySize);
  PlayerKey key = DecodeKey(keyBytes.data());
  EXPECT_EQ(key.Handle, "Revir Orezuve (Default)");
  EXPECT_EQ(key.Rating, 5);
  EXPECT_EQ(key.RecordNo, 0);
  PlayerRec rec = DecodePlayer(ReadHostFile(dir + "QX.PDB"));
  EXPECT_EQ(rec.RealName, "Sergeant Joe Doe");
  EXPECT_EQ(std::string(rec.Notes.begin(), rec.Notes.begin() + 28), "This is your default player.");
  // The notes are 960 characters long, 144 + 816, and the unused part is filled with blanks and
  // not with zero bytes.
  EXPECT_EQ(std::string(rec.Notes.begin() + 144, rec.Notes.end()), std::string(816, ' '));
  EXPECT_EQ(PlayerCount, 1);
}

TEST_F(PlayerFiles, AddedPlayersAppendRecordsAndKeysAtTheEnd) {
  MakeDatabase({{"zed", "", 5}, {"Able", "", 5}});
  // In handle order "-- New Player --" would come before "Able", since '-' sorts below 'A'. Index
  // 4 therefore shows that adding does not sort the table.
  config::ConfigRec.SortOrder = 0;
  EXPECT_EQ(AddPlayer(), 4);
  EXPECT_EQ(fs::file_size(dir + "QX.PDB"), 4 * PlayerRecSize);
  EXPECT_EQ(KeyTable[4].Handle, "-- New Player --");
  EXPECT_EQ(KeyTable[4].RecordNo, 3);
  EXPECT_EQ(CurrentKey.RecordNo, 3);
  EXPECT_EQ(CurrentPlayer.Age, 21);
  EXPECT_EQ(fs::file_size(dir + "QX.PKF"), 4 * PlayerKeySize);
}

// A record marked free is reused only when no key names it; otherwise the new record goes past
// both the file's end and every record a key names.
TEST_F(PlayerFiles, AddNeverTakesARecordAKeyNames) {
  struct Case {
    const char* what;
    std::vector<int> freeMarks;
    bool dropTwo;          // key "two" gone without compaction: record 2 named by no key
    uint32_t pdbRecords;   // QX.PDB cut to this many records
    int16_t expected;
  };
  // The database starts with records 0 to 3. Marks on 2 and 3 are ignored while keys name them, so
  // the new record is 4. Once "two" is gone, record 2 is free and taken, but the mark on record 1
  // is not, as "one" still names it. With the file cut to two records the answer is again 4,
  // because a key still names record 3.
  const Case cases[] = {
      {"marks on live records", {2, 3}, false, 4, 4},
      {"a mark on an orphan", {1, 2}, true, 4, 2},
      {"no mark", {}, false, 4, 4},
      {"QX.PDB shorter than the keys", {}, false, 2, 4},
  };
  for (const Case& c : cases) {
    ResetDatabase();
    MakeDatabase({{"one", "", 5}, {"two", "", 5}, {"three", "", 5}});
    for (int r : c.freeMarks) SetHostByte(dir + "QX.PDB", size_t(r) * PlayerRecSize + FreeMarkOffset, 1);
    if (c.dropTwo) {
      // The key of "three" moves down over "two", which leaves keys for records 0, 1 and 3.
      KeyTable[3] = KeyTable[4];
      --PlayerCount;
    }
    fs::resize_file(dir + "QX.PDB", c.pdbRecords * PlayerRecSize);
    const int16_t index = AddPlayer();
    EXPECT_EQ(KeyTable[size_t(index)].RecordNo, c.expected) << c.what;
    for (int i = 1; i < index; ++i) {
      EXPECT_NE(KeyTable[size_t(i)].RecordNo, c.expected) << c.what;
      // Records lost in the cut have no name left to compare.
      if (uint32_t(KeyTable[size_t(i)].RecordNo) >= c.pdbRecords) continue;
      // A real name holds 23 characters, so the default player's "real Revir Orezuve (Default)",
      // 28 long, is compared as "real Revir Orezuve (Def".
      EXPECT_EQ(RealNameOfRecord(dir, KeyTable[size_t(i)].RecordNo), ("real " + KeyTable[size_t(i)].Handle).substr(0, 23))
          << c.what;
    }
    const auto pdb = ReadHostFile(dir + "QX.PDB");
    ASSERT_GT(pdb.size(), size_t(c.expected) * PlayerRecSize + FreeMarkOffset) << c.what;
    // A reused record must lose its mark, or it would still count as free while a key names it.
    EXPECT_EQ(pdb[size_t(c.expected) * PlayerRecSize + FreeMarkOffset], 0) << c.what;
  }
}

TEST_F(PlayerFiles, AutoUpdateStoresTheCurrentPlayerBeforeAdding) {
  MakeDatabase({{"one", "", 5}});
  config::ConfigRec.AutoUpdate = true;
  GetPlayer(2);
  // The edit exists in memory alone, and AddPlayer makes the new player current. Unless it stores
  // the old one first, the edit is lost.
  CurrentPlayer.RealName = "Changed";
  AddPlayer();
  EXPECT_EQ(RealNameOfRecord(dir, 1), "Changed");
}

TEST_F(PlayerFiles, TheTwoHundredthPlayerIsRefused) {
  std::vector<PlayerKey> keys(MaxPlayers, PlayerKey{"p", "", 5, 0});
  WriteKeyFile(dir, keys);
  LoadKeys();
  ASSERT_EQ(PlayerCount, MaxPlayers);
  auto before = ReadHostFile(dir + "QX.PKF");
  // A marker: the refusal must come before the current player or either file is touched.
  CurrentKey.Handle = "unchanged";
  EXPECT_EQ(AddPlayer(), -1);
  EXPECT_EQ(PlayerCount, MaxPlayers);
  EXPECT_EQ(CurrentKey.Handle, "unchanged");
  EXPECT_EQ(ReadHostFile(dir + "QX.PKF"), before);
  EXPECT_FALSE(fs::exists(dir + "QX.PDB"));
}

struct SortCase {
  uint8_t order;
  std::vector<PlayerKey> keys;  // after the default player
  std::vector<std::string> handles;  // expected after the default player
};

TEST_F(PlayerFiles, LoadKeysSortsBehindTheDefaultPlayer) {
  // Order 2 sorts by rating, highest first. Order 0 compares handles byte by byte: "B" precedes
  // "a", "ab" precedes "abc", and \x82 counts as 130, after the letters. Order 1 compares phone
  // numbers as text, so an empty one leads and "555-10" comes before "555-9". The default player
  // stays first although "zzz default" would sort behind most of these handles.
  const std::vector<SortCase> cases = {
      {2, {{"r3", "", 3}, {"r9", "", 9}, {"r5", "", 5}}, {"r9", "r5", "r3"}},
      {0, {{"b", "", 0}, {"B", "", 0}, {"a", "", 0}}, {"B", "a", "b"}},
      {0, {{"abc", "", 0}, {"ab", "", 0}, {"\x82t", "", 0}, {"Zz", "", 0}}, {"Zz", "ab", "abc", "\x82t"}},
      {1, {{"x", "555-9", 0}, {"y", "555-10", 0}, {"z", "", 0}}, {"z", "y", "x"}},
  };
  for (const SortCase& c : cases) {
    std::vector<PlayerKey> keys = {{"zzz default", "", 0}};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    WriteKeyFile(dir, keys);
    config::ConfigRec.SortOrder = c.order;
    LoadKeys();
    std::vector<std::string> expected = {"zzz default"};
    expected.insert(expected.end(), c.handles.begin(), c.handles.end());
    EXPECT_EQ(Handles(), expected) << "sort order " << int(c.order);
  }
}

TEST_F(PlayerFiles, SortOrdersEveryTableCompletely) {
  // The fixed seed gives the same tables on each run. One to three letters out of a, b and c allow
  // 3 + 9 + 27 = 39 texts, so 199 keys are bound to contain many equal ones.
  std::mt19937 random(7);
  for (uint8_t order : {0, 1, 2}) {
    std::vector<PlayerKey> keys;
    for (int i = 0; i < MaxPlayers; ++i) {
      std::string text(1 + random() % 3, 'a');
      for (char& ch : text) ch = char('a' + random() % 3);
      keys.push_back({text, text, int16_t(random() % 11), int16_t(i)});
    }
    WriteKeyFile(dir, keys);
    config::ConfigRec.SortOrder = order;
    LoadKeys();
    ASSERT_EQ(PlayerCount, MaxPlayers);
    EXPECT_EQ(KeyTable[1].RecordNo, 0);
    // Starts at 2 because the default player takes no part in the order, and stops one short of
    // the end because each step also looks at the next key.
    for (int i = 2; i < PlayerCount; ++i) {
      const PlayerKey& a = KeyTable[size_t(i)];
      const PlayerKey& b = KeyTable[size_t(i) + 1];
      if (order == 0) {
        EXPECT_LE(a.Handle, b.Handle);
      } else if (order == 1) {
        EXPECT_LE(a.DataPhone, b.DataPhone);
      } else {
        EXPECT_GE(a.Rating, b.Rating);
      }
    }
  }
}

TEST_F(PlayerFiles, WithOnePlayerNextAndPrevWriteNothing) {
  MakeDatabase({});
  config::ConfigRec.AutoUpdate = true;
  // With both files gone, a write by either call would show as a file that exists again.
  fs::remove(dir + "QX.PKF");
  fs::remove(dir + "QX.PDB");
  EXPECT_EQ(NextPlayer(1), 1);
  EXPECT_EQ(PrevPlayer(1), 1);
  EXPECT_FALSE(fs::exists(dir + "QX.PKF"));
  EXPECT_FALSE(fs::exists(dir + "QX.PDB"));
}

TEST_F(PlayerFiles, NextAndPrevWrapAndStoreWithAutoUpdate) {
  MakeDatabase({{"two", "", 5}, {"three", "", 5}});
  config::ConfigRec.AutoUpdate = true;
  GetPlayer(3);
  CurrentPlayer.RealName = "Edited three";
  EXPECT_EQ(NextPlayer(3), 1);
  EXPECT_EQ(CurrentKey.RecordNo, 0);
  EXPECT_EQ(RealNameOfRecord(dir, 2), "Edited three");
  // CurrentIndex still says 3 while the default player is current. A store made under
  // CurrentIndex, and not under the index passed in, would put the default player over "three",
  // and the name read back would be wrong.
  EXPECT_EQ(PrevPlayer(1), 3);
  EXPECT_EQ(CurrentPlayer.RealName, "Edited three");
  EXPECT_EQ(PrevPlayer(3), 2);
  EXPECT_EQ(CurrentKey.Handle, "two");
  EXPECT_EQ(CurrentIndex, 3);  // the caller sets it from the result
}

TEST_F(PlayerFiles, PutPlayerStoresKeyAndRecord) {
  MakeDatabase({{"two", "", 5}});
  GetPlayer(2);
  CurrentKey.Handle = "renamed";
  CurrentPlayer.Age = 99;
  PutPlayer(2);
  // The second key starts one key size into the file. The buffer is a temporary, which lives until
  // the whole expression is done, so the pointer holds while DecodeKey reads.
  EXPECT_EQ(DecodeKey(ReadHostFile(dir + "QX.PKF").data() + PlayerKeySize).Handle, "renamed");
  std::vector<uint8_t> pdb = ReadHostFile(dir + "QX.PDB");
  EXPECT_EQ(DecodePlayer({pdb.begin() + PlayerRecSize, pdb.end()}).Age, 99);
}

TEST_F(PlayerFiles, CompactionAfterDeletingPlayerThreeOfFive) {
  MakeDatabase({{"b", "", 5}, {"c", "", 5}, {"d", "", 5}, {"e", "", 5}});
  // Key order differs from record order, as after a sort.
  std::swap(KeyTable[2], KeyTable[5]);
  // Puts the swapped order into QX.PKF, so that the copies taken next are what the backups must
  // equal.
  SaveKeys();
  const auto oldPdb = ReadHostFile(dir + "QX.PDB");
  const auto oldPkf = ReadHostFile(dir + "QX.PKF");
  // Removes "c" from the table by closing the gap. The keys left are the default player, "e", "d"
  // and "b", naming records 0, 4, 3 and 1.
  for (int i = 3; i < PlayerCount; ++i) KeyTable[size_t(i)] = KeyTable[size_t(i) + 1];
  --PlayerCount;
  CompactPlayers();
  EXPECT_EQ(ReadHostFile(dir + "QX.PDK"), oldPdb);
  // The backup holds all five keys, so the old key file has to be set aside before the shortened
  // table is written.
  EXPECT_EQ(ReadHostFile(dir + "QX.PKK"), oldPkf);
  ASSERT_EQ(fs::file_size(dir + "QX.PDB"), 4 * PlayerRecSize);
  ASSERT_EQ(PlayerCount, 4);
  const std::vector<std::string> order = {"Revir Orezuve (Default)", "e", "d", "b"};
  EXPECT_EQ(Handles(), order);
  for (int i = 1; i <= 4; ++i) {
    // Compaction writes the records in key order: "e" moves from record 4 to 1, "d" from 3 to 2
    // and "b" from 1 to 3.
    EXPECT_EQ(KeyTable[size_t(i)].RecordNo, i - 1);
    EXPECT_EQ(RealNameOfRecord(dir, i - 1), ("real " + order[size_t(i) - 1]).substr(0, 23));
  }
  EXPECT_FALSE(fs::exists(dir + "QX.PD$"));
}

// Ten sound keys are ten players, with their QX.PDB and without it (keys that share a record
// or name one past its end are a damaged table: PlayerFiles.DamagedKeyTable...).
TEST_F(PlayerFiles, KeyFileDecidesThePlayerCount) {
  MakeDatabase(std::vector<PlayerKey>(9, PlayerKey{"p", "", 5, 0}));
  EXPECT_EQ(LoadKeys(), 0);
  EXPECT_EQ(PlayerCount, 10);
  // The count comes from the key file, so it must stay at 10 without any records.
  fs::remove(dir + "QX.PDB");
  LoadKeys();
  EXPECT_EQ(PlayerCount, 10);
}

TEST_F(PlayerFiles, KeyFileFragmentIsLeftOut) {
  std::vector<PlayerKey> keys(3, PlayerKey{"p", "", 5, 0});
  WriteKeyFile(dir, keys);
  // The stream is a temporary that closes at the end of this statement, so the seven bytes are in
  // the file before LoadKeys reads it. They are fewer than one key and must not count as a fourth
  // player.
  std::ofstream(dir + "QX.PKF", std::ios::binary | std::ios::app) << "partial";
  LoadKeys();
  EXPECT_EQ(PlayerCount, 3);
}

TEST_F(PlayerFiles, KeyFileWithMoreThan199PlayersStopsTheProgram) {
  std::vector<PlayerKey> keys(MaxPlayers + 1, PlayerKey{"p", "", 5, 0});
  WriteKeyFile(dir, keys);
  EXPECT_EQ(platform::sim::RunProgram([] { LoadKeys(); }), 1);
  EXPECT_EQ(RowText(sim, 1), "_qxplayer: The player key file holds more than 199 players!");
  // The program stops without cutting the key file down to what the table can hold.
  EXPECT_EQ(fs::file_size(dir + "QX.PKF"), (MaxPlayers + 1) * PlayerKeySize);
}

TEST_F(PlayerFiles, MissingKeyFileLeavesTheTableEmpty) {
  LoadKeys();
  EXPECT_EQ(PlayerCount, 0);
  EXPECT_EQ(platform::sim::RunProgram([] { GetPlayer(1); }), 1);
  EXPECT_EQ(RowText(sim, 1), "_GetPlayer: Requested player > # of player!  (Should never happen)");
}

TEST_F(PlayerFiles, UnreadableRecordsEndWithTheReadErrorReport) {
  MakeDatabase({{"two", "", 5}});
  // The file holds records 0 and 1, so record 7 lies past its end.
  KeyTable[2].RecordNo = 7;
  EXPECT_EQ(platform::sim::RunProgram([] { GetPlayer(2); }), 100);
  EXPECT_EQ(sim.Report(), "Runtime error 100: Disk read error (C:\\QX\\QX.PDB)");
  // One byte short is enough: a record that can't be read whole is an error, even though its key
  // is sound.
  fs::resize_file(dir + "QX.PDB", PlayerRecSize - 1);
  EXPECT_EQ(platform::sim::RunProgram([] { GetPlayer(1); }), 100);
}

TEST_F(PlayerFiles, SaveKeysAtExitReportsAFileItCannotWrite) {
  MakeDatabase({});
  SaveKeysAtExit();
  EXPECT_EQ(fs::file_size(dir + "QX.PKF"), PlayerKeySize);
  fs::remove(dir + "QX.PKF");
  // A directory of the same name keeps the file from being opened for writing.
  fs::create_directory(dir + "QX.PKF");
  EXPECT_EQ(platform::sim::RunProgram([] { SaveKeysAtExit(); }), 1);
  EXPECT_EQ(RowText(sim, 1), "_qxplayer: Could not unload the player key file!");
}
