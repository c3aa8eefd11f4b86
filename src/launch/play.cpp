/*
 * Builds the launch and runs it, unless the build leaves the command line empty.
 */
#include "launch/play.h"

#include "launch/build_launch.h"
#include "launch/launch_run.h"

namespace launch {

void PlayGame() {
  BuildLaunch();
  if (CommandLine.empty()) return;
  RunLaunch(GameProgram(), "D O O M...", "", false);
}

}  // namespace launch
