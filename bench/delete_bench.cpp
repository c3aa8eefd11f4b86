// Times deleting a player of 199 (the compaction that rebuilds QX.PDB and QX.PKF) with the
// program directory holding no other files and with 3000 of them, in rounds that take turns.
//   delete_bench [--rounds N] [--others N]
// Each round deletes the last player and adds one again (not timed), so every Delete meets 199.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/config_rec.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "platform/sim/sim_machine.h"
#include "players/player_files.h"
#include "players/player_rec.h"

namespace {

using Clock = std::chrono::steady_clock;

// A program directory with 199 players and `others` files of other programs beside them.
struct Directory {
  std::unique_ptr<platform::sim::SimMachine> machine = std::make_unique<platform::sim::SimMachine>();
  std::vector<double> ms;

  explicit Directory(int others) {
    config::SetDefaults();
    using namespace players;
    std::vector<uint8_t> pdb, pkf;
    for (int i = 0; i < MaxPlayers; ++i) {
      PlayerKey key = NewPlayerKey(int16_t(i));
      PlayerRec rec = NewPlayerRec();
      if (i == 0) MakeDefaultPlayer(rec, key);
      else key.Handle = "player " + std::to_string(i);
      std::vector<uint8_t> bytes = EncodePlayer(rec);
      pdb.insert(pdb.end(), bytes.begin(), bytes.end());
      EncodeKey(key, pkf);
    }
    rtl::SaveWholeFile(RecordFile, pdb);
    rtl::SaveWholeFile(KeyFile, pkf);
    ReloadKeys();
    std::string host = machine->HostFile("C:\\QX");
    for (int i = 0; i < others; ++i)
      std::ofstream(host + "/" + (i % 3 == 0 ? "a long name " : "f") + std::to_string(i) + ".dat") << i;
  }

  ~Directory() { platform::Install(machine.get()); }  // a machine is ended as the current one

  void Round() {
    using namespace players;
    platform::Install(machine.get());
    ReloadKeys();
    Clock::time_point t0 = Clock::now();
    --PlayerCount;  // the last player: nothing moves in the key table
    CompactPlayers();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    CurrentIndex = 1;
    AddPlayer();
  }

  double Median() const {
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15, others = 3000;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i];
    if (k == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (k == "--others") others = std::max(0, std::atoi(argv[i + 1]));
    else {
      std::fprintf(stderr, "usage: delete_bench [--rounds N] [--others N]\n");
      return 2;
    }
  }
  Directory alone(0), crowded(others);
  for (int r = 0; r < rounds; ++r) {
    alone.Round();
    crowded.Round();
  }
  std::printf("delete_ms with 0 other files: median %.2f\n", alone.Median());
  std::printf("delete_ms with %d other files: median %.2f\n", others, crowded.Median());
  std::printf("ratio: %.2f\n", crowded.Median() / alone.Median());
  return 0;
}
