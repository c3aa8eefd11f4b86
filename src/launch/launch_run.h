// What every launch and program run shares: the whole-screen save, the loading banner, the
// directory changes and the run of a game or a driver with the shell put back afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace launch {

// One full 80 x 25 screen of (character, attribute) cells. The cursor's place and shape are
// kept with it: a run resets the video mode, and a screen that is not redrawn afterwards (F1
// comes back to any screen) must show its cursor as before.
extern std::array<uint8_t, 4000> ScreenSave;
void SaveScreen();
void RestoreScreen();

// The banner of a loading game or driver: the title, then the argument text in pieces of 59.
void LaunchBanner(const std::string& title, const std::string& text);

// The mouse handler goes before another program runs and comes back afterwards, when there
// was one.
bool RemoveMouse();
void ReinstallMouse(bool installed);
// The screen and the shell's state come back after a run (or its report); DOOM's setup program
// leaves a video mode of its own behind (`textMode`).
void TakeBack(bool mouse, bool textMode = false);

// Console output over the whole screen while it lives, as after a video mode reset; the
// previous text viewport comes back afterwards.
class FullScreenConsole {
 public:
  FullScreenConsole();
  ~FullScreenConsole();
  FullScreenConsole(const FullScreenConsole&) = delete;
  FullScreenConsole& operator=(const FullScreenConsole&) = delete;

 private:
  int x1_, y1_, x2_, y2_;
};

// Makes a directory and its drive current: the DOS error, or 0. MakeCurrent ends the program
// through the run time's input/output check on a failure.
int TryMakeCurrent(const std::string& dir);
void MakeCurrent(const std::string& dir);

// The game's directory of the current player: DoomDir for DOOM, Doom2Dir for DOOM 2.
std::string GameDir();

// The game's program of the current player: DOOM.EXE or DOOM2.EXE.
std::string GameProgram();

// Runs the game or a driver from the game's directory with CommandLine followed by
// `switches`, and brings the shell back: the common tail of "Just Play" and the multiplayer
// launches (`newEnvironment`: a driver's run), after BuildLaunch succeeded.
void RunLaunch(const std::string& program, const std::string& title, const std::string& switches,
               bool newEnvironment);

// A value that goes into the command line as one word (a number to dial, a socket, a demo
// name) and would not stay one (ui::IsOneWord): `program` is not run, the run error report
// says why, and the result is false. True for a value that may go.
bool OneWordOrReport(const std::string& program, const std::string& what, const std::string& value);

}  // namespace launch
