// The program's main routine: start-up, first run and shutdown.
#pragma once

namespace shell {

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
