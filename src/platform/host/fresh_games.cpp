/*
 * PrepareFreshGames drives the work: FindIwads scans the directories in order and sorts candidates
 * by their lumps, LinkIwad puts the winners on the DOS drive, and each game with a WAD in place
 * gets an entry for the first port. The same directory list serves the search and the test for
 * replaceable links, which is how a link made at one start is recognized at the next. Failures on
 * the way are not reported; a game that cannot be set up just gets no entry.
 */
#include "platform/host/fresh_games.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace platform::host {

namespace fs = std::filesystem;

namespace {

// The names the ports look for, in their order within a directory.
const std::vector<std::string> IwadNames = {"doom2.wad", "doom.wad", "doomu.wad", "freedoom2.wad", "freedoom1.wad"};

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? "" : v;
}

uint32_t Le32(const char* p) {
  // Each byte goes through uint8_t first, since a negative char would spread its sign over the
  // higher bits.
  return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
         uint32_t(uint8_t(p[3])) << 24;
}

// The lumps that tell the games apart.
struct Lumps {
  bool e1m1 = false, e2m1 = false, map01 = false, freedoom = false;
};

// The directory read in small blocks: its size comes from the file and sets no allocation.
bool ReadLumps(std::ifstream& in, uint64_t fileSize, Lumps& lumps) {
  char header[12];
  if (!in.read(header, sizeof header) || std::memcmp(header, "IWAD", 4) != 0) return false;
  const uint64_t count = Le32(header + 4), offset = Le32(header + 8);
  // Both values are 32-bit numbers held in 64 bits, so the sum cannot wrap. Two entries at offset
  // 100 need a file of at least 132 bytes.
  if (offset + count * 16 > fileSize) return false;
  in.seekg(std::streamoff(offset));
  std::array<char, 16 * 256> block;
  for (uint64_t left = count; left > 0;) {
    // 600 entries are read as 256, 256 and 88.
    const uint64_t n = std::min<uint64_t>(left, block.size() / 16);
    if (!in.read(block.data(), std::streamsize(n * 16))) return false;
    for (uint64_t i = 0; i < n; ++i) {
      // The name fills the last 8 bytes of a 16-byte entry and has no terminator when it is 8
      // long, as FREEDOOM is; strnlen stops there.
      const std::string name(block.data() + i * 16 + 8, strnlen(block.data() + i * 16 + 8, 8));
      lumps.e1m1 |= name == "E1M1";
      lumps.e2m1 |= name == "E2M1";
      lumps.map01 |= name == "MAP01";
      lumps.freedoom |= name == "FREEDOOM";
    }
    left -= n;
  }
  return true;
}

// A link into one of the directories where the ports look.
bool IsFreshLinkTarget(const std::string& target, const std::vector<std::string>& dirs) {
  // Joining "" ends both paths in a slash, so a directory matches whether or not it was configured
  // with one. The comparison is of text; links in the path are not followed.
  const fs::path in = (fs::path(target).parent_path() / "").lexically_normal();
  for (const std::string& dir : dirs)
    if ((fs::path(dir) / "").lexically_normal() == in) return true;
  return false;
}

bool DosExists(Dos& dos, const std::string& path) {
  SearchRec search;
  return dos.FindFirst(path, fattr::AnyFile, search) == doserr::None;
}

// DIR\NAME as a link to the IWAD. A name that is taken stays, unless it is a link into the
// directories where the ports look: an earlier link of QX's, which follows what is found now.
void LinkIwad(Dos& dos, const std::string& dir, const std::string& name, const std::string& iwad,
              const std::vector<std::string>& iwadDirs) {
  if (iwad.empty()) return;
  const std::string path = dir + "\\" + name;
  if (DosExists(dos, path)) {
    const std::string host = dos.HostPath(path);
    std::error_code ec;
    if (!fs::is_symlink(host, ec)) return;
    const std::string target = fs::read_symlink(host, ec).string();
    // A link that is already right is left alone. Otherwise the old one must be gone before
    // symlink below, which does not overwrite.
    if (ec || target == iwad || !IsFreshLinkTarget(target, iwadDirs) || unlink(host.c_str()) != 0) return;
  } else if (!DosExists(dos, dir) && dos.MakeDir(dir) != doserr::None) {
    return;
  }
  const std::string host = dos.HostPath(path);
  // The result can be ignored because PrepareFreshGames looks for the WAD itself afterwards.
  if (!host.empty()) (void)!symlink(iwad.c_str(), host.c_str());
}

}  // namespace

IwadKind IwadKindOf(const std::string& hostPath) {
  std::error_code ec;
  if (!fs::is_regular_file(hostPath, ec)) return IwadKind::None;
  const uint64_t size = fs::file_size(hostPath, ec);
  std::ifstream in(hostPath, std::ios::binary);
  Lumps lumps;
  // ec comes first: after a failed file_size, size holds no usable length.
  if (ec || !in || !ReadLumps(in, size, lumps)) return IwadKind::None;
  // MAP01 decides before the episode maps, so a file holding both kinds counts as a DOOM 2 one.
  if (lumps.map01) return lumps.freedoom ? IwadKind::Freedoom2 : IwadKind::Doom2;
  // A shareware IWAD has the first episode only.
  if (lumps.e1m1 && lumps.e2m1) return lumps.freedoom ? IwadKind::Freedoom1 : IwadKind::Doom;
  return IwadKind::None;
}

std::vector<std::string> IwadDirs() {
  std::vector<std::string> dirs;
  if (std::string d = Env("DOOMWADDIR"); !d.empty()) dirs.push_back(d);
  const std::string path = Env("DOOMWADPATH");
  // Empty parts are skipped: "/a::/b" gives "/a" and "/b".
  for (size_t start = 0; start < path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) dirs.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  std::string data = Env("XDG_DATA_HOME");
  if (data.empty()) data = Env("HOME") + "/.local/share";
  dirs.push_back(data + "/games/doom");
  dirs.push_back("/usr/local/share/games/doom");
  dirs.push_back("/usr/share/games/doom");
  return dirs;
}

FoundIwads FindIwads(const std::vector<std::string>& dirs) {
  FoundIwads commercial, freedoom;
  for (const std::string& dir : dirs) {
    std::error_code ec;
    std::vector<std::pair<size_t, std::string>> here;
    // With ec, a directory that is missing or unreadable gives an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      for (size_t i = 0; i < IwadNames.size(); ++i)
        if (Lower(entry.path().filename().string()) == IwadNames[i]) here.emplace_back(i, entry.path().string());
    }
    // Directory order is arbitrary; sorting by place in IwadNames, then by path, makes the choice
    // repeatable.
    std::sort(here.begin(), here.end());
    for (const auto& [order, file] : here) {
      std::string* slot = nullptr;
      // The contents pick the slot, not the name: a doom.wad with MAP01 in it goes to doom2. The
      // first file to fill a slot keeps it, so earlier directories win.
      switch (IwadKindOf(file)) {
        case IwadKind::Doom: slot = &commercial.doom; break;
        case IwadKind::Doom2: slot = &commercial.doom2; break;
        case IwadKind::Freedoom1: slot = &freedoom.doom; break;
        case IwadKind::Freedoom2: slot = &freedoom.doom2; break;
        case IwadKind::None: break;
      }
      if (slot != nullptr && slot->empty()) *slot = file;
    }
  }
  // Chosen after all directories are read, so a commercial IWAD in the last one still beats
  // Freedoom in the first. Each game is decided separately.
  return {commercial.doom.empty() ? freedoom.doom : commercial.doom,
          commercial.doom2.empty() ? freedoom.doom2 : commercial.doom2};
}

std::vector<Port> InstalledPorts(const std::string& gamesDir) {
  std::vector<Port> ports;
  // The result keeps the order of PortNames, and PrepareFreshGames relies on that when it takes
  // the front one.
  for (const std::string& name : PortNames) {
    const std::string command = FindHostCommand(name, {gamesDir});
    if (!command.empty()) ports.push_back({name, command});
  }
  return ports;
}

std::vector<ProgramMap> PrepareFreshGames(Dos& dos, const FreshGames& where) {
  // Without a port nothing could run the games, so the drive is left untouched.
  if (where.ports.empty()) return {};
  const FoundIwads iwads = FindIwads(where.iwadDirs);
  std::vector<ProgramMap> games;
  for (const auto& [dir, game, iwad] : {std::tuple{"C:\\DOOM", "DOOM", iwads.doom}, {"C:\\DOOM2", "DOOM2", iwads.doom2}}) {
    const std::string dosDir = dir, name = game;
    LinkIwad(dos, dosDir, name + ".WAD", iwad, where.iwadDirs);
    // A game program the user put in its directory is his: it runs as it is.
    if (DosExists(dos, dosDir + "\\" + name + ".WAD") && !DosExists(dos, dosDir + "\\" + name + ".EXE"))
      games.push_back(ParseProgramMap(name + ".EXE", "engine " + where.ports.front().command));
  }
  return games;
}

}  // namespace platform::host
