// A first start on the sim machine: the games where the Installation Menu's answers look for
// them, the README that the first run ends with, the key its banner asks for and Alt-O on the
// menu.
#pragma once

#include <string>

#include "platform/machine.h"
#include "platform/rtl.h"
#include "platform/sim/sim_machine.h"

namespace first_run_test {

inline void InstallGames() {
  for (const char* dir : {"C:\\DOOM", "C:\\DOOM2"}) platform::dos().MakeDir(dir);
  rtl::SaveWholeFile("C:\\DOOM\\DOOM.WAD", {'I', 'W', 'A', 'D'});
  rtl::SaveWholeFile("C:\\DOOM2\\DOOM2.WAD", {'I', 'W', 'A', 'D'});
  std::string program = platform::dos().ProgramPath();
  rtl::SaveWholeFile(program.substr(0, program.rfind('\\') + 1) + "README.COM", {});
}

inline void PushFirstStart(platform::sim::SimMachine& m) {
  InstallGames();
  m.PushKey(13, 28);
  m.PushScan(0x18);
}

}  // namespace first_run_test
