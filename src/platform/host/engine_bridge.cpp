#include "platform/host/engine_bridge.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/host/child.h"

namespace platform::host {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsSwitch(const std::string& word) { return !word.empty() && (word[0] == '-' || word[0] == '@'); }

// The port reads its response file as DOS DOOM does, with double quotes around a word that
// holds blanks. A quote or a line break (CR, LF, VT, FF) in a word cannot be written so that
// the port reads one word.
bool Writable(const std::string& word) { return word.find_first_of("\"\r\n\v\f") == std::string::npos; }

std::string Quoted(const std::string& word) {
  return word.find_first_of(" \t") == std::string::npos ? word : "\"" + word + "\"";
}

size_t ExtensionAt(const std::string& path) {
  size_t slash = path.find_last_of("/\\:");
  size_t dot = path.rfind('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
}

// The demo file DOOM makes of a name: the name with LMP added unless it has an extension.
std::string DemoFile(const std::string& name) {
  return ExtensionAt(name) == name.size() ? name + ".LMP" : name;
}

std::string HostOr(const HostName& host, const std::string& dosPath) {
  return host.path.empty() ? dosPath : host.path;
}

// The ports write "<name>.lmp" and read a name ending in ".lmp" in any case as the file itself.
std::string RecordName(const std::string& name, const HostResolver& resolve, EngineArgs& out) {
  HostName host = resolve(DemoFile(name));
  if (host.path.empty()) return name;
  std::string stem = host.path.substr(0, ExtensionAt(host.path));
  if (host.exists && host.path.substr(stem.size()) != ".lmp") out.renames.emplace_back(host.path, stem + ".lmp");
  return stem;
}

std::string PlayName(const std::string& name, const HostResolver& resolve) {
  HostName host = resolve(DemoFile(name));
  return host.exists ? host.path : name;
}

}  // namespace

std::vector<std::string> TranslateWords(const std::vector<std::string>& words, const HostResolver& resolve,
                                        EngineArgs& out) {
  std::vector<std::string> result;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string sw = Lower(words[i]);
    result.push_back(words[i]);
    if (i + 1 >= words.size() || IsSwitch(words[i + 1])) continue;
    if (sw == "-config") {
      result.push_back(HostOr(resolve(words[i + 1]), words[i + 1]));
      ++i;
    } else if (sw == "-file") {
      for (; i + 1 < words.size() && !IsSwitch(words[i + 1]); ++i)
        result.push_back(HostOr(resolve(words[i + 1]), words[i + 1]));
    } else if (sw == "-record") {
      result.push_back(RecordName(words[++i], resolve, out));
    } else if (sw == "-playdemo") {
      result.push_back(PlayName(words[++i], resolve));
    }
  }
  return result;
}

HostResolver DosResolver(Dos& dos) {
  return [&dos](const std::string& dosPath) {
    HostName host{dos.HostPath(dosPath)};
    struct stat st{};
    host.exists = !host.path.empty() && stat(host.path.c_str(), &st) == 0;
    return host;
  };
}

EngineArgs TranslateResponse(const std::vector<std::string>& dosLines, const HostResolver& resolve,
                              const PortSwitches& port, bool doom2) {
  EngineArgs out;
  for (const std::string& line : dosLines) {
    std::string text;
    for (const std::string& w : TranslateWords(AdaptWords(SplitTail(line), port, doom2), resolve, out)) {
      if (!Writable(w) && out.refused.empty()) out.refused = w;
      text += (text.empty() ? "" : " ") + Quoted(w);
      out.words.push_back(w);
    }
    out.lines.push_back(text);
  }
  return out;
}

std::vector<std::string> AdaptWords(const std::vector<std::string>& words, const PortSwitches& port, bool doom2) {
  std::vector<std::string> out;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string sw = Lower(words[i]);
    const bool hasValue = i + 1 < words.size() && !IsSwitch(words[i + 1]);
    if ((sw == "-config" && !port.doomConfig) || (sw == "-maxdemo" && !port.maxdemo) ||
        (sw == "-loadgame" && !port.loadgame)) {
      i += hasValue ? 1 : 0;
    } else if ((sw == "-devparm" && !port.devparm) || (sw == "-cdrom" && !port.cdrom)) {
    } else if (sw == "-savedir") {
      out.push_back(port.savedir);
    } else if (sw == "-record" && hasValue) {
      out.insert(out.end(), {words[i], words[i + 1]});
      ++i;
      const std::vector<std::string>& level = doom2 ? port.recordDoom2 : port.recordDoom;
      out.insert(out.end(), level.begin(), level.end());
    } else {
      out.push_back(words[i]);
    }
  }
  return out;
}

NetGame TakeDriverSwitches(std::vector<std::string>& words) {
  NetGame game;
  std::vector<std::string> rest;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string sw = Lower(words[i]);
    const bool hasValue = i + 1 < words.size();
    if (sw.size() == 5 && sw.rfind("-com", 0) == 0 && sw[4] >= '1' && sw[4] <= '4') continue;
    if (sw == "-uart" && hasValue) {
      ++i;
    } else if (sw == "-dial" && hasValue) {
      game.role = NetGame::Join;
      game.address = words[++i];
    } else if (sw == "-answer") {
      game.role = NetGame::Host;
      game.players = 2;
    } else if (sw == "-null") {
      game.role = NetGame::JoinLan;
    } else if (sw == "-nodes" && hasValue) {
      game.role = NetGame::Meet;
      game.players = std::atoi(words[++i].c_str());
    } else if (sw == "-port" && hasValue) {
      game.port = words[++i];
      if (std::atoi(game.port.c_str()) == 0) game.port.clear();  // socket 0: the default
    } else {
      rest.push_back(words[i]);
    }
  }
  if (game.role != NetGame::None) words = rest;
  else game = NetGame{};  // no driver here: -port and the rest belong to the game
  return game;
}

std::vector<std::string> NetSwitches(const NetGame& game, bool lanSearch) {
  std::vector<std::string> s;
  switch (game.role) {
    case NetGame::None: return s;
    case NetGame::Join: return {"-connect", game.address};
    case NetGame::JoinLan: s = {"-autojoin"}; break;
    case NetGame::Meet:
      if (lanSearch) {
        s = {"-autojoin"};
        break;
      }
      [[fallthrough]];
    case NetGame::Host: s = {"-privateserver", "-nodes", std::to_string(game.players)}; break;
  }
  if (!game.port.empty()) s.insert(s.end(), {"-port", game.port});
  return s;
}

namespace {

// Measured with chocolate-doom 3.0, crispy-doom 5.12, dsda-doom 0.25.6 and woof 10.5.1.
PortSwitches KnownPort(const std::string& path) {
  const std::string file = path.substr(path.rfind('/') + 1);
  PortSwitches port;
  for (const char* name : {"chocolate-doom", "crispy-doom"}) {
    if (file.rfind(name, 0) != 0) continue;
    port.name = name;
    port.netGame = true;
  }
  // dsda-doom also stands in for prboom-plus. Its switches must be words of its command line;
  // -devparm stops it with SIGSEGV; it refuses to record without a compatibility level.
  for (const char* name : {"dsda-doom", "prboom-plus"}) {
    if (file.rfind(name, 0) != 0) continue;
    port = {.name = name, .responseFile = false, .doomConfig = false, .devparm = false, .maxdemo = false,
            .loadgame = false, .cdrom = false, .savedir = "-save", .recordDoom = {"-complevel", "3"},
            .recordDoom2 = {"-complevel", "2"}, .netGame = false};
  }
  // woof records MBF21 demos unless told otherwise and keeps its saves as woofsavN.dsg.
  if (file.rfind("woof", 0) == 0)
    port = {.name = "woof", .doomConfig = false, .loadgame = false, .savedir = "-save",
            .recordDoom = {"-complevel", "vanilla"}, .recordDoom2 = {"-complevel", "vanilla"}, .netGame = true};
  return port;
}

}  // namespace

PortSwitches PortSwitchesOf(const std::string& hostCommand) {
  PortSwitches port = KnownPort(hostCommand);
  char target[PATH_MAX];
  if (port.name.empty() && realpath(hostCommand.c_str(), target) != nullptr) port = KnownPort(target);
  return port;
}

}  // namespace platform::host
