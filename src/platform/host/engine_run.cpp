// A DOOM source port run in the place of DOOM.EXE / DOOM2.EXE: the game's directory and IWAD
// given to it, the response file written again in host terms, the drivers' switches turned
// into the port's net game.
#include <sys/stat.h>

#include <cstdio>

#include "platform/host/child.h"
#include "platform/host/port_log.h"

namespace platform::host {

namespace {

// The port's copy of a response file, beside it.
constexpr const char* PortResponse = "QXPORT.LST";
// DOOM 2 run from a CD-ROM (-cdrom) keeps its saved games here, where Load Game lists them.
constexpr const char* CdSaveDir = "C:\\DOOMDATA";

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string JoinDos(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

std::string DirOf(const std::string& dosPath) {
  size_t cut = dosPath.find_last_of('\\');
  return cut == std::string::npos ? "" : cut == 2 ? dosPath.substr(0, 3) : dosPath.substr(0, cut);
}

int ReadText(Dos& dos, const std::string& path, std::string& text) {
  int handle = -1;
  if (int e = dos.Open(path, OpenMode::Read, handle)) return e;
  char buffer[4096];
  uint32_t done = 0;
  int e = doserr::None;
  while ((e = dos.Read(handle, buffer, sizeof buffer, done)) == doserr::None && done > 0) text.append(buffer, done);
  dos.Close(handle);
  return e;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

int SaveText(Dos& dos, const std::string& path, const std::string& text) {
  int handle = -1;
  if (int e = dos.CreateReplacement(path, handle)) return e;
  uint32_t done = 0;
  int e = dos.Write(handle, text.data(), uint32_t(text.size()), done);
  if (e == doserr::None && done != text.size()) e = doserr::WriteFault;
  int f = dos.FinishReplacement(handle, e == doserr::None);
  return e != doserr::None ? e : f;
}

// A host file name as the run error report can show it.
std::string Shown(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < ' ') c = '?';
  return name;
}

// The demos to be recorded over get the name the port writes; a name already taken stays.
void RenameDemos(const EngineArgs& translated) {
  struct stat st{};
  for (const auto& [from, to] : translated.renames)
    if (stat(to.c_str(), &st) != 0) std::rename(from.c_str(), to.c_str());
}

// The response file FILE for the port: QXPORT.LST beside it in host terms, named to the port
// with "@", or its words one by one for a port that reads no response file. A host name the
// port's reader cannot take as one word is put in REFUSED and nothing is written.
int WritePortResponse(Dos& dos, const std::string& file, const PortSwitches& port, bool doom2,
                      std::vector<std::string>& args, EngineArgs& translated, std::string& refused) {
  const std::string response = dos.FullPath(file);
  std::string text;
  if (int e = ReadText(dos, response, text)) return e;
  const EngineArgs lines = TranslateResponse(LinesOf(text), DosResolver(dos), port, doom2);
  if (!lines.refused.empty()) {
    refused = lines.refused;
    return doserr::InvalidFunction;
  }
  translated.renames.insert(translated.renames.end(), lines.renames.begin(), lines.renames.end());
  std::string hostText;
  for (const std::string& line : lines.lines) hostText += line + "\r\n";
  const std::string portResponse = JoinDos(DirOf(response), PortResponse);
  if (int e = SaveText(dos, portResponse, hostText)) return e;
  if (port.responseFile) args.push_back("@" + dos.HostPath(portResponse));
  else args.insert(args.end(), lines.words.begin(), lines.words.end());
  return doserr::None;
}

}  // namespace

int ChildRunner::RunEngine(const ProgramMap& map, const std::string& program, const std::string& tail,
                           const Redirection& redirect, uint16_t& result) {
  std::vector<std::string> args = SplitTail(map.command);
  if (args.empty()) return doserr::BadFormat;
  args[0] = HostCommand(args[0]);
  if (args[0].empty()) return ProgramMissing;

  std::string dir;
  if (int e = dos_.CurrentDir(dos_.CurrentDrive(), dir)) return e;
  const std::string name = Upper(program.substr(program.find_last_of("\\:") + 1));
  const std::string game = name.substr(0, name.find('.'));
  const bool doom2 = game != "DOOM";
  const PortSwitches port = PortSwitchesOf(args[0]);
  const std::string iwad = dos_.HostPath(JoinDos(dir, game + ".WAD"));
  std::vector<std::string> words = SplitTail(tail);
  bool cdrom = false;
  for (const std::string& word : words) cdrom = cdrom || Upper(word) == "-CDROM";
  args.insert(args.end(), {"-iwad", iwad, port.savedir, dos_.HostPath(cdrom ? CdSaveDir : dir)});

  const HostResolver resolve = DosResolver(dos_);
  const NetGame net = TakeDriverSwitches(words);
  EngineArgs translated;
  std::vector<std::string> pending;  // DOS words of the tail up to a response file
  auto flush = [&] {
    for (std::string& word : TranslateWords(AdaptWords(pending, port, doom2), resolve, translated))
      args.push_back(std::move(word));
    pending.clear();
  };
  for (const std::string& word : words) {
    if (word.size() < 2 || word[0] != '@') {
      pending.push_back(word);
      continue;
    }
    flush();
    std::string refused;
    if (int e = WritePortResponse(dos_, word.substr(1), port, doom2, args, translated, refused))
      return refused.empty() ? e : Refuse(refused);
  }
  flush();
  RenameDemos(translated);

  if (net.role != NetGame::None && !port.netGame) {
    failure_ = args[0].substr(args[0].rfind('/') + 1) + " has no chocolate-doom net game switches.";
    return doserr::BadFormat;
  }
  log_ = StartPortLog(dos_, program);
  if (net.role == NetGame::None) return SpawnPort(args, redirect, result);
  return RunNetGame(std::move(args), net, redirect, result);
}

int ChildRunner::Refuse(const std::string& hostName) {
  failure_ = "The port cannot take the file \"" + Shown(hostName) + "\" as one word.";
  return doserr::InvalidFunction;
}

// "Network": a short search joins a game on the local network; when the port finds none, this
// machine hosts it, so that the first of the players to start is the host.
int ChildRunner::RunNetGame(std::vector<std::string> args, const NetGame& game, const Redirection& redirect,
                            uint16_t& result) {
  auto with = [&args](const std::vector<std::string>& net) {
    std::vector<std::string> all = args;
    all.insert(all.end(), net.begin(), net.end());
    return all;
  };
  if (game.role != NetGame::Meet) return SpawnPort(with(NetSwitches(game, false)), redirect, result);
  std::string said;
  int e = SpawnPort(with(NetSwitches(game, true)), redirect, result, &said);
  if (e != doserr::None || result == 0 || said.find(NoLanGame) == std::string::npos) return e;
  return SpawnPort(with(NetSwitches(game, false)), redirect, result);
}

int ChildRunner::SpawnPort(const std::vector<std::string>& args, const Redirection& redirect, uint16_t& result,
                           std::string* said) {
  if (log_.empty()) return Spawn(args, redirect, result);  // no log to be had: the terminal it is
  Redirection logged = redirect;
  if (logged.output.empty()) {
    logged.output = log_;
    logged.appendOutput = true;
  }
  // The error output waits in a file of its own: the ports write it unbuffered and their output
  // buffered, so in one file the last error line would not come last.
  const std::string errors = ErrorFileOf(log_);
  int handle = -1;
  const bool ownErrors = logged.error.empty() && dos_.Create(errors, handle) == doserr::None;
  if (ownErrors) {
    dos_.Close(handle);
    logged.error = errors;
    logged.appendError = false;
  }
  const int e = Spawn(args, logged, result);
  const std::string tail = ownErrors ? MoveErrorOutput(dos_, errors, log_) : "";
  if (said != nullptr) *said = tail;
  words_ = {};
  if (e == doserr::None && IsFailure(status_, tail))
    words_ = {args[0].substr(args[0].rfind('/') + 1), LastErrorLine(tail), EndingOf(status_), log_};
  return e;
}

}  // namespace platform::host
