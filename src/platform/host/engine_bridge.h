// The bridge between DOOM's DOS arguments and a source port's: the response file's DOS paths
// and demo names turned into host ones, and the multiplayer drivers' switches turned into the
// port's own net-game switches. Pure: the DOS layer comes in as a resolver.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {
class Dos;
}

namespace platform::host {

// The host file behind a DOS path (relative ones from the current directory), or the name it
// would be created under; `exists` tells which. An empty path: no such place.
struct HostName {
  std::string path;
  bool exists = false;
};
using HostResolver = std::function<HostName(const std::string& dosPath)>;

// The resolver of the DOS layer: its host path of a DOS path, and whether that file is there.
HostResolver DosResolver(platform::Dos& dos);

struct EngineArgs {
  std::vector<std::string> lines;  // the response file's lines for the port, in host terms
  std::vector<std::string> words;  // the same words, one by one
  // An existing demo to be recorded over whose host name does not end in ".lmp": renamed to
  // the name the port writes (same file for DOS), so that no second file appears beside it.
  std::vector<std::pair<std::string, std::string>> renames;
  // The first host name that the port's reader would not take as one word (one holding a
  // double quote or a line break): the port must not run with it.
  std::string refused;
};

// A source port installed here: its name and the host program found.
struct Port {
  std::string name, command;
};

// What a port takes of DOS DOOM's switches, as measured (docs/launch.md): the rest of DOOM's
// switches every port takes as DOOM does.
struct PortSwitches {
  std::string name;           // the port's own name; empty for one QX does not know
  bool responseFile = true;   // reads @FILE; else the response file's words go on its command line
  bool doomConfig = true;     // -config in DOOM's format (else it rewrites the file in its own)
  bool devparm = true, maxdemo = true, loadgame = true, cdrom = true;
  std::string savedir = "-savedir";
  // After -record: the compatibility level of a vanilla demo, for DOOM and for DOOM 2.
  std::vector<std::string> recordDoom, recordDoom2;
  bool netGame = false;  // the chocolate-doom net game: -privateserver, -connect, -autojoin
};
// The port by the program's file name or the file a link of that name leads to.
PortSwitches PortSwitchesOf(const std::string& hostCommand);

// DOS DOOM's words as the port takes them: what it lacks left out, -savedir under its name,
// a compatibility level after -record.
std::vector<std::string> AdaptWords(const std::vector<std::string>& words, const PortSwitches& port, bool doom2);

// Each line's words: the paths after -config and -file become host paths, the demo names of
// -record and -playdemo the names the port writes and reads; everything else stays as it is.
EngineArgs TranslateResponse(const std::vector<std::string>& dosLines, const HostResolver& resolve,
                              const PortSwitches& port = {}, bool doom2 = true);
// The same for the words of a command line; demo renames go into `out`.
std::vector<std::string> TranslateWords(const std::vector<std::string>& words, const HostResolver& resolve,
                                        EngineArgs& out);

// What the driver switches of a command line ask for.
struct NetGame {
  enum Role { None, Host, Join, JoinLan, Meet } role = None;
  std::string address;  // Join: host or host:port
  int players = 2;      // Host and Meet
  std::string port;     // the UDP port; empty for the port's default
};

// Takes the serial and network drivers' switches (-comN, -uart, -dial, -answer, -null,
// -nodes, -port) out of the words and says what they asked for.
NetGame TakeDriverSwitches(std::vector<std::string>& words);

// The port's switches for a net game of the chocolate-doom family. `lanSearch` for Meet: the
// first, short attempt that joins a game on the local network; otherwise Meet hosts.
std::vector<std::string> NetSwitches(const NetGame& game, bool lanSearch);


// What the port writes on its error output when a local search finds no game.
inline constexpr const char* NoLanGame = "No server found on local LAN";

}  // namespace platform::host
