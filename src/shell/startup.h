// The program's main routine: start-up, first run and shutdown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

extern std::string ProgramDir;    // made current at start-up; every launch comes back to it
extern std::string SwapFilePath;  // ProgramDir joined with "$QXSWAP$.$$$"
extern bool ForceDoom2CD;         // "-USE_CD"
extern bool DebugMode;            // "-DBGMD"
extern std::vector<uint8_t> FontBuffer;  // 4097 bytes: height, then 256 glyphs of 16 bytes

// Runs the whole program on the installed machine; returns the exit code of a normal end.
int Main();

// Everything before the main screen, from the units' start-up to the logo.
void StartUp();
// The start-up steps that run before the main screen (for tests of the sequence).
void CheckPath();
void AllocMem();
void CheckConfiguration();
void ReadSwitches();

}  // namespace shell
