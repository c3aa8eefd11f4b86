#include "platform/host/fresh_games.h"

#include <sys/stat.h>
#include <unistd.h>

#include <tuple>

namespace platform::host {

namespace {

bool DosExists(Dos& dos, const std::string& path) {
  SearchRec search;
  return dos.FindFirst(path, fattr::AnyFile, search) == doserr::None;
}

bool IsFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// DIR\NAME as a link to the IWAD, unless the name is taken (in any case) or DIR cannot be made.
void LinkIwad(Dos& dos, const std::string& dir, const std::string& name, const std::string& iwad) {
  const std::string path = dir + "\\" + name;
  if (!IsFile(iwad) || DosExists(dos, path)) return;
  if (!DosExists(dos, dir) && dos.MakeDir(dir) != doserr::None) return;
  const std::string host = dos.HostPath(path);
  if (!host.empty()) (void)!symlink(iwad.c_str(), host.c_str());
}

}  // namespace

std::vector<ProgramMap> PrepareFreshGames(Dos& dos, const FreshGames& where) {
  const std::string doom = where.iwadDir + "/freedoom1.wad", doom2 = where.iwadDir + "/freedoom2.wad";
  if (!IsFile(doom) && !IsFile(doom2)) return {};
  std::string port;
  for (const std::string& candidate : where.ports)
    if (port = FindHostCommand(candidate); !port.empty()) break;
  if (port.empty()) return {};
  std::vector<ProgramMap> games;
  // A game program the user put in its directory is his: it runs as it is.
  for (const auto& [dir, game, iwad] : {std::tuple{"C:\\DOOM", "DOOM", doom}, {"C:\\DOOM2", "DOOM2", doom2}}) {
    LinkIwad(dos, dir, std::string(game) + ".WAD", iwad);
    if (!DosExists(dos, std::string(dir) + "\\" + game + ".EXE"))
      games.push_back(ParseProgramMap(std::string(game) + ".EXE", "engine " + port));
  }
  return games;
}

}  // namespace platform::host
