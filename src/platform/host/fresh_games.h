// The games of this machine as the source ports see them: the IWADs where the ports look for
// them, told apart by their lumps, and the ports installed. QX's own C: drive gets the IWADs
// found as links in C:\DOOM and C:\DOOM2, and DOOM.EXE and DOOM2.EXE the preferred port.
#pragma once

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host/child.h"

namespace platform::host {

// What a WAD file is, by its lumps: a commercial IWAD (registered or Ultimate DOOM, DOOM 2),
// a Freedoom one, or none of these (a PWAD, a shareware IWAD, no WAD at all).
enum class IwadKind { None, Doom, Doom2, Freedoom1, Freedoom2 };
IwadKind IwadKindOf(const std::string& hostPath);

// Where the ports look, in their order: $DOOMWADDIR, each directory of $DOOMWADPATH,
// $XDG_DATA_HOME/games/doom (~/.local/share/games/doom), /usr/local/share/games/doom and
// /usr/share/games/doom.
std::vector<std::string> IwadDirs();

// The IWAD for each game found in those directories (names without case), a commercial one
// before Freedoom; empty where there is none.
struct FoundIwads {
  std::string doom, doom2;
};
FoundIwads FindIwads(const std::vector<std::string>& dirs);

// In order of preference: crispy-doom first (vanilla demos, saves and settings, the vanilla
// limits lifted that randomized levels pass), then chocolate-doom (vanilla exactly), then
// dsda-doom and woof (their own settings and saves; see docs/launch.md).
inline const std::vector<std::string> PortNames = {"crispy-doom", "chocolate-doom", "dsda-doom", "woof"};
// The ports on the host PATH or in `gamesDir` (where Debian installs games).
std::vector<Port> InstalledPorts(const std::string& gamesDir = "/usr/games");

struct FreshGames {
  std::vector<std::string> iwadDirs = IwadDirs();
  std::vector<Port> ports = InstalledPorts();
};

// Points C:\DOOM\DOOM.WAD and C:\DOOM2\DOOM2.WAD at the IWADs found, where the name is free
// or holds an earlier link to where the ports look (a file or link of the user's stays), and
// returns the engine entries of the first port for DOOM.EXE and DOOM2.EXE: each where its
// IWAD is there and its directory holds no game program of the user's.
std::vector<ProgramMap> PrepareFreshGames(Dos& dos, const FreshGames& where = {});

}  // namespace platform::host
