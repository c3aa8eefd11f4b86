// The player database through failures: compaction at every step, reinstalls, interrupted
// first runs, and the records that keys still name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "config/config_rec.h"
#include "integration/players_support.h"
#include "platform/rtl.h"
#include "platform/sim/sim_machine.h"
#include "players/player_files.h"
#include "players/player_ops.h"

using namespace players;
using namespace players_test;
using platform::sim::DosCall;
using platform::sim::SimMachine;
namespace fs = std::filesystem;

namespace {

struct Killed {};

std::set<std::string> HandleSet() {
  std::set<std::string> out;
  for (int i = 1; i <= PlayerCount; ++i) out.insert(KeyTable[size_t(i)].Handle);
  return out;
}

// Every key names the record that was written for it.
void ExpectRecordsMatchKeys(const std::string& dir, const std::string& where) {
  for (int i = 1; i <= PlayerCount; ++i) {
    const PlayerKey& key = KeyTable[size_t(i)];
    EXPECT_EQ(RealNameOfRecord(dir, key.RecordNo), ("real " + key.Handle).substr(0, 23)) << where;
  }
}

// Deleting player 3 of 5 ("c"), with the keys out of record order as after a sort.
void DeleteC() {
  for (int i = 3; i < PlayerCount; ++i) KeyTable[size_t(i)] = KeyTable[size_t(i) + 1];
  --PlayerCount;
  CompactPlayers();
}

struct CompactionRun {
  std::vector<DosCall> calls;  // what a clean run changes, in order
  bool killed = false;
  int exitCode = -1;
};

// A compaction with the hook in place, then a new start (LoadKeys) on what it left.
CompactionRun Compact(SimMachine& sim, const platform::sim::FaultHook& hook) {
  ResetDatabase();
  MakeDatabase({{"b", "", 5}, {"c", "", 5}, {"d", "", 5}, {"e", "", 5}});
  std::swap(KeyTable[2], KeyTable[5]);
  SaveKeys();
  for (const char* backup : {"QX.PDK", "QX.PKK"}) rtl::SaveWholeFile(backup, {'o', 'l', 'd'});
  CompactionRun run;
  sim.InjectFaults([&](const DosCall& call) {
    run.calls.push_back(call);
    return hook(call);
  });
  try {
    run.exitCode = platform::sim::RunProgram(DeleteC);
  } catch (const Killed&) {
    run.killed = true;
  }
  sim.InjectFaults(nullptr);
  ResetDatabase();
  LoadKeys();
  return run;
}

}  // namespace

// A failure, a full disk or a kill at any one step of the compaction leaves the old database
// or the new one, whole, after the next start; never the old keys over the new records.
TEST(PlayerSafety, CompactionSurvivesAFaultAtEveryStep) {
  const std::set<std::string> oldSet = {"Revir Orezuve (Default)", "b", "c", "d", "e"};
  const std::set<std::string> newSet = {"Revir Orezuve (Default)", "b", "d", "e"};
  std::vector<DosCall> steps;
  {
    SimMachine sim;
    steps = Compact(sim, [](const DosCall&) { return 0; }).calls;
    ASSERT_EQ(HandleSet(), newSet);
  }
  ASSERT_GT(steps.size(), 8u);
  for (size_t k = 0; k < steps.size(); ++k) {
    for (int fault : {5, platform::sim::DiskFull, 0}) {  // 0: the program is killed there
      if (fault == platform::sim::DiskFull && steps[k].op != "Write") continue;
      SimMachine sim;
      const std::string dir = sim.HostRoot('C') + "/QX/";
      std::vector<uint8_t> oldPdb, oldPkf;
      size_t seen = 0;
      CompactionRun run = Compact(sim, [&](const DosCall&) {
        if (seen == 0) {
          oldPdb = ReadHostFile(dir + "QX.PDB");
          oldPkf = ReadHostFile(dir + "QX.PKF");
        }
        if (seen++ != k) return 0;
        if (fault == 0) throw Killed{};
        return fault;
      });
      const std::string where = "step " + std::to_string(k) + " " + steps[k].op + " " +
                                steps[k].path + " fault " + std::to_string(fault);
      EXPECT_TRUE(run.killed || run.exitCode > 0) << where;
      const std::set<std::string> found = HandleSet();
      EXPECT_TRUE(found == oldSet || found == newSet) << where;
      ExpectRecordsMatchKeys(dir, where);
      if (found == newSet) {
        EXPECT_EQ(ReadHostFile(dir + "QX.PDK"), oldPdb) << where;
        EXPECT_EQ(ReadHostFile(dir + "QX.PKK"), oldPkf) << where;
      }
      EXPECT_FALSE(fs::exists(dir + "QX.PD$")) << where;
      EXPECT_FALSE(fs::exists(dir + "QX.PK$")) << where;
    }
  }
}

// The backups that cannot be replaced (a read-only QX.PKK) stop the compaction before the
// new database stands: the report, and the old database at the next start.
TEST(PlayerSafety, ReadOnlyKeyBackupStopsTheCompactionBeforeItCounts) {
  SimMachine sim;
  const std::string dir = sim.HostRoot('C') + "/QX/";
  ResetDatabase();
  MakeDatabase({{"b", "", 5}, {"c", "", 5}});
  std::ofstream(dir + "QX.PKK") << "old backup";
  ASSERT_EQ(chmod((dir + "QX.PKK").c_str(), 0444), 0);
  const auto oldPdb = ReadHostFile(dir + "QX.PDB");
  EXPECT_EQ(platform::sim::RunProgram([] {
              KeyTable[2] = KeyTable[3];
              --PlayerCount;
              CompactPlayers();
            }),
            5);
  EXPECT_EQ(sim.Report(), "Runtime error 5: File access denied (C:\\QX\\QX.PKK)");
  ResetDatabase();
  LoadKeys();
  EXPECT_EQ(HandleSet(), (std::set<std::string>{"Revir Orezuve (Default)", "b", "c"}));
  EXPECT_EQ(ReadHostFile(dir + "QX.PDB"), oldPdb);
  EXPECT_FALSE(fs::exists(dir + "QX.PD$"));
}

// A stored record reaches the disk before the key table that names it is replaced, for an
// Update of a player and for a new one.
TEST(PlayerSafety, RecordIsSyncedBeforeTheKeyTable) {
  struct Case {
    const char* what;
    void (*op)();
  };
  const Case cases[] = {
      {"PutPlayer", [] { PutPlayer(2); }},
      {"AddPlayer", [] { AddPlayer(); }},
  };
  for (const Case& c : cases) {
    SimMachine sim;
    ResetDatabase();
    MakeDatabase({{"b", "", 5}});
    GetPlayer(2);
    std::vector<std::string> calls;
    sim.InjectFaults([&](const DosCall& call) {
      calls.push_back(call.op + " " + call.path);
      return 0;
    });
    c.op();
    sim.InjectFaults(nullptr);
    const auto synced = std::find(calls.begin(), calls.end(), "Commit QX.PDB");
    const auto keys = std::find(calls.begin(), calls.end(), "CreateReplacement QX.PKF");
    ASSERT_NE(keys, calls.end()) << c.what;
    EXPECT_LT(synced, keys) << c.what;
  }
}

// A linked QX.PDB and QX.PKF stay links through a Delete: the new database goes to the links'
// targets, outside the drive here, and nothing of the compaction is left beside them.
TEST(PlayerSafety, LinkedFilesStayLinksThroughADelete) {
  SimMachine sim;
  const std::string dir = sim.HostRoot('C') + "/QX/";
  const std::string away = sim.HostRoot('C') + "/../away/";
  ResetDatabase();
  MakeDatabase({{"b", "", 5}, {"c", "", 5}, {"d", "", 5}});
  const auto oldPdb = ReadHostFile(dir + "QX.PDB");
  const auto oldPkf = ReadHostFile(dir + "QX.PKF");
  fs::create_directory(away);
  for (const char* name : {"QX.PDB", "QX.PKF"}) {
    fs::rename(dir + name, away + "players." + name);
    fs::create_symlink(away + "players." + name, dir + name);
  }
  config::ConfigRec.NoWarnings = true;
  GetPlayer(1);
  DeletePlayer(3);
  for (const char* name : {"QX.PDB", "QX.PKF"}) EXPECT_TRUE(fs::is_symlink(dir + name)) << name;
  const std::vector<std::string> order = {"Revir Orezuve (Default)", "b", "d"};
  ASSERT_EQ(PlayerCount, 3);
  EXPECT_EQ(ReadHostFile(away + "players.QX.PKF").size(), 3 * PlayerKeySize);
  EXPECT_EQ(ReadHostFile(away + "players.QX.PDB").size(), 3 * PlayerRecSize);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(KeyTable[size_t(i)].Handle, order[size_t(i) - 1]);
    EXPECT_EQ(RealNameOfRecord(dir, i - 1), ("real " + order[size_t(i) - 1]).substr(0, 23));
  }
  EXPECT_EQ(ReadHostFile(dir + "QX.PDK"), oldPdb);
  EXPECT_EQ(ReadHostFile(dir + "QX.PKK"), oldPkf);
  for (const std::string& d : {dir, away})
    for (const auto& entry : fs::directory_iterator(d))
      EXPECT_EQ(entry.path().filename().string().find('$'), std::string::npos) << entry.path();
}

// A key whose record lies past the end of QX.PDB does not stop a Delete: it is left out with a
// message, and the other players and their records are kept.
TEST(PlayerSafety, AKeyPastTheEndIsLeftOutOfTheCompaction) {
  SimMachine sim;
  const std::string dir = sim.HostRoot('C') + "/QX/";
  ResetDatabase();
  MakeDatabase({{"b", "", 5}, {"c", "", 5}, {"lost", "", 5}, {"e", "", 5}});
  KeyTable[4].RecordNo = 9;
  SaveKeys();
  config::ConfigRec.NoWarnings = true;
  GetPlayer(5);
  // The message box waits for the key the script lacks, over the compacted database.
  EXPECT_THROW(platform::sim::RunProgram([] { DeletePlayer(3); }), platform::sim::OutOfInput) << sim.Report();
  EXPECT_NE(sim.Screen().find("QX.PDB lacks the record of this player; it was left out:"), std::string::npos)
      << sim.Screen();
  EXPECT_NE(sim.Screen().find("lost"), std::string::npos);
  EXPECT_EQ(HandleSet(), (std::set<std::string>{"Revir Orezuve (Default)", "b", "e"}));
  ExpectRecordsMatchKeys(dir, "after the Delete");
  EXPECT_EQ(CurrentIndex, 3);
  EXPECT_EQ(KeyTable[3].Handle, "e");
}
