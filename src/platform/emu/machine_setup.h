// What a machine is set up with: its DOS drives over host directories, the program, its
// arguments and environment, and qx.conf's [programs] entries. Filled by the host from qx.conf
// and by the sim from its options; the host's drives and child runner serve them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform::emu {

struct DriveMap {
  char letter = 'C';
  std::string root;       // host directory
  bool cdrom = false;     // media descriptor 0
  bool readOnly = false;  // writes fail with access denied
  std::string cdromDevice = {};  // the drive's audio device, e.g. /dev/sr0; MSCDEX serves it
};

struct DosSetup {
  std::vector<DriveMap> drives;
  std::string programPath;  // DOS path of the program file, e.g. "C:\QX\QX.EXE"
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;  // in order
  char currentDrive = 'C';
  std::vector<std::string> notes;  // for the console at start-up: shipped files not copied
};

// One [programs] entry: "DOOM2.EXE = host /usr/games/crispy-doom -iwad ..." (by DOS name or
// by full DOS path), "engine <command>" or "dos".
struct ProgramMap {
  std::string program;  // as written, compared without case
  std::string kind;     // "host", "engine", "dos"; anything else is refused as bad format
  std::string command;
};

}  // namespace platform::emu
