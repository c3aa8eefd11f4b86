// A machine with nothing configured plays Freedoom when the distribution installed it and a
// source port: C:\DOOM and C:\DOOM2 get the IWADs as links, DOOM.EXE and DOOM2.EXE the port.
#pragma once

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host/child.h"

namespace platform::host {

struct FreshGames {
  std::string iwadDir = "/usr/share/games/doom";
  // In order of preference: crispy-doom lifts the vanilla limits that randomized levels can pass.
  std::vector<std::string> ports = {"crispy-doom", "/usr/games/crispy-doom", "chocolate-doom",
                                    "/usr/games/chocolate-doom"};
};

// Links C:\DOOM\DOOM.WAD to freedoom1.wad and C:\DOOM2\DOOM2.WAD to freedoom2.wad where those
// names are free, and returns the engine entries for DOOM.EXE and DOOM2.EXE, each unless its
// directory holds that program; nothing when there is no port or no Freedoom IWAD.
std::vector<ProgramMap> PrepareFreshGames(Dos& dos, const FreshGames& where = {});

}  // namespace platform::host
