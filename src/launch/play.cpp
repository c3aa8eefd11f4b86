#include "launch/play.h"

#include "launch/build_launch.h"
#include "launch/launch_run.h"
#include "players/player_files.h"

namespace launch {

void PlayGame() {
  BuildLaunch();
  if (CommandLine.empty()) return;
  RunLaunch(players::CurrentPlayer.Game == 1 ? "DOOM.EXE" : "DOOM2.EXE", "D O O M...", "", false);
}

}  // namespace launch
