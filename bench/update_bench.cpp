// Times one Update (PutPlayer: the record written and synced, then the key table saved whole)
// on real files, in a database of 20 players.
//   update_bench [--runs N]     (the files live under $TMPDIR, else /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/config_rec.h"
#include "platform/sim/sim_machine.h"
#include "players/player_files.h"

int main(int argc, char** argv) {
  int runs = 200;
  if (argc == 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
  platform::sim::SimMachine sim;
  config::SetDefaults();
  players::PlayerCount = -1;
  players::AddPlayer();
  for (int i = 0; i < 19; ++i) players::AddPlayer();
  std::vector<double> ms;
  for (int r = 0; r < runs; ++r) {
    const int16_t n = int16_t(1 + r % players::PlayerCount);
    players::GetPlayer(n);
    players::CurrentPlayer.Age = int16_t(r);
    const auto start = std::chrono::steady_clock::now();
    players::PutPlayer(n);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  std::printf("Update (PutPlayer), %d runs: median %.3f ms, mean %.3f ms, 90th percentile %.3f ms\n", runs,
              ms[ms.size() / 2], sum / double(ms.size()), ms[ms.size() * 9 / 10]);
  return 0;
}
