#include "platform/host/dos_runner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/serial_stream.h"
#include "platform/host/temp_dir.h"

namespace platform::host {

namespace fs = std::filesystem;

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The port of "port" or "address:port" (DOSBox listens on every address).
std::string PortOf(const std::string& where) {
  std::string host, port = where;
  if (where.find(':') != std::string::npos && !SplitHostPort(where, host, port)) return "";
  return port;
}

bool HasControl(const std::string& s, bool tabAllowed) {
  for (unsigned char c : s)
    if ((c < 32 && !(tabAllowed && c == '\t')) || c == 127) return true;
  return false;
}

// Every line DOSBox reads is a batch line: "%" starts a variable unless doubled.
std::string BatchText(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// A DOS path as one word of a batch line: no blanks, quotes, redirection or control characters.
bool PlainDosPath(const std::string& path) {
  return !path.empty() && path.find_first_of(" \"<>|") == std::string::npos && !HasControl(path, false);
}

// DOSBox's shell takes <, > and | outside double quotes as redirection and a pipe, and drops
// control characters: such a tail cannot reach the program as it stands. A quote left open
// would leave the rest of the line to DOSBox's own reading of it.
bool PlainTail(const std::string& tail) {
  bool quoted = false;
  for (char c : tail) {
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == '<' || c == '>' || c == '|')) return false;
  }
  return !quoted && !HasControl(tail, true);
}

std::string MountLine(char letter, const std::string& host, bool cdrom) {
  std::string line = "mount ";
  line += char(std::tolower(static_cast<unsigned char>(letter)));
  line += " \"" + BatchText(host) + "\"";
  if (cdrom) line += " -t cdrom";
  return line;
}

char RunDriveFor(const std::vector<DriveMap>& drives) {
  for (char letter = 'Y'; letter >= 'D'; --letter) {
    bool taken = false;
    for (const DriveMap& d : drives) taken = taken || d.letter == letter;
    if (!taken) return letter;
  }
  return 0;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out.flush());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// DOSBox makes aliases of its own for host names that are no 8.3 names ("LONGNA~1" where QX
// has "LON~BC88"): a DOS path through one of QX's would lead nowhere there.
bool SameNamesInDosBox(Dos& dos, const std::string& path) {
  for (size_t cut = path.find('\\', 3);; cut = path.find('\\', cut + 1)) {
    const std::string prefix = path.substr(0, cut);
    if (prefix.size() > 3) {
      std::string host = dos.HostPath(prefix);
      while (host.size() > 1 && host.back() == '/') host.pop_back();
      std::string name = host.substr(host.rfind('/') + 1), dosName = prefix.substr(prefix.rfind('\\') + 1);
      for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
      for (char& c : dosName) c = char(std::toupper(static_cast<unsigned char>(c)));
      if (name != dosName) return false;
    }
    if (cut == std::string::npos) return true;
  }
}

}  // namespace

std::string DosBoxSerial(const std::string& line) {
  if (line == "modem") return "modem";
  if (StartsWith(line, "modem ")) {
    std::string port = PortOf(line.substr(6));
    return port.empty() ? "disabled" : "modem listenport:" + port;
  }
  std::string host, port;
  if (StartsWith(line, "tcp:") && SplitHostPort(line.substr(4), host, port))
    return "nullmodem server:" + host + " port:" + port;
  if (StartsWith(line, "listen:")) {
    port = PortOf(line.substr(7));
    return port.empty() ? "disabled" : "nullmodem port:" + port;
  }
  // DOSBox opens /dev/<realport> itself.
  if (StartsWith(line, "/dev/") && line.size() > 5 && line.find_first_of(" \t") == std::string::npos)
    return "directserial realport:" + line.substr(5);
  return "disabled";
}

// A soft modem that only calls out takes nothing DOSBox needs: its call, if any, stays up.
bool DosBoxOpensLine(const std::string& line) { return line != "modem" && DosBoxSerial(line) != "disabled"; }

int MakeDosBoxFiles(const DosRun& run, DosBoxFiles& files) {
  files = DosBoxFiles{};
  files.runDrive = RunDriveFor(run.drives);
  if (files.runDrive == 0) return doserr::InvalidDrive;
  if (!PlainDosPath(run.program) || !PlainDosPath(run.currentDir) || run.currentDir.size() < 3) return doserr::PathNotFound;
  if (!PlainTail(run.tail)) return doserr::InvalidFunction;
  const std::string runDrive = std::string(1, files.runDrive) + ":\\";

  std::string config = "# One run of " + run.program + " for QX.\n[serial]\n";
  for (int p = 1; p <= 4; ++p) config += "serial" + std::to_string(p) + "=" + DosBoxSerial(run.serial[size_t(p)]) + "\n";
  config += "\n[autoexec]\n@echo off\n";
  for (const DriveMap& d : run.drives) {
    if (d.letter == 'Z') continue;
    if (d.root.find('"') != std::string::npos || HasControl(d.root, false)) return doserr::PathNotFound;
    // DOSBox 0.74 mounts nothing read-only but a CD-ROM drive, so a readonly drive is one.
    config += MountLine(d.letter, d.root, d.cdrom || d.readOnly) + "\n";
  }
  if (run.runDir.find('"') != std::string::npos || HasControl(run.runDir, false)) return doserr::PathNotFound;
  config += MountLine(files.runDrive, run.runDir, false) + "\n";
  config += runDrive + kDosBoxBatch + "\nexit\n";

  const std::string result = runDrive + kDosBoxResult;
  std::vector<std::string> lines = {"@echo off", run.currentDir.substr(0, 2), "CD " + BatchText(run.currentDir.substr(2)),
                                    "IF NOT EXIST " + BatchText(run.program) + " GOTO QXNONE"};
  std::string command = BatchText(run.program);
  if (!run.tail.empty()) command += (run.tail[0] == ' ' ? "" : " ") + BatchText(run.tail);
  for (const auto& [path, mark] : {std::pair{run.redirect.input, "<"},
                                   std::pair{run.redirect.output, run.redirect.appendOutput ? ">>" : ">"}}) {
    if (path.empty()) continue;
    if (!PlainDosPath(path)) return doserr::PathNotFound;
    command += std::string(" ") + mark + BatchText(path);
  }
  lines.push_back(command);
  // The highest level the program's exit code reaches is its exit code.
  for (int level = 0; level <= 255; ++level)
    lines.push_back("IF ERRORLEVEL " + std::to_string(level) + " SET QXRC=" + std::to_string(level));
  lines.insert(lines.end(), {"ECHO %QXRC%>" + result, "exit", ":QXNONE", "ECHO none>" + result, "exit"});
  for (const std::string& line : lines) files.batch += line + "\r\n";
  files.config = config;
  return doserr::None;
}

bool ParseDosBoxResult(const std::string& text, uint16_t& result, bool& missing) {
  const size_t end = text.find_first_of(" \r\n");
  const std::string word = text.substr(0, end);
  missing = word == "none";
  if (missing) return true;
  if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string::npos) return false;
  const int code = std::stoi(word);
  if (code > 255) return false;
  result = uint16_t(code);
  return true;
}

DosRunner::DosRunner(std::vector<std::string> command, std::vector<DriveMap> drives, std::array<std::string, 5> serial)
    : command_(std::move(command)), drives_(std::move(drives)), serial_(std::move(serial)) {}

int DosRunner::Run(Dos& dos, const std::string& host, const std::string& program, const std::string& tail,
                   const Redirection& redirect, const Spawn& spawn, uint16_t& result) const {
  DosRun run{drives_, serial_, "", dos.FullPath(program), tail, {}, ""};
  if (int e = dos.CurrentDir(dos.CurrentDrive(), run.currentDir); e != 0) return e;
  run.redirect = redirect;
  if (!redirect.input.empty()) run.redirect.input = dos.FullPath(redirect.input);
  if (!redirect.output.empty()) run.redirect.output = dos.FullPath(redirect.output);
  for (const std::string* path : {&run.program, &run.currentDir, &run.redirect.input, &run.redirect.output})
    if (!SameNamesInDosBox(dos, *path)) return doserr::PathNotFound;

  std::string base = TempDir() + "/qx-dosbox-XXXXXX";
  if (mkdtemp(base.data()) == nullptr) return doserr::AccessDenied;
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{base};
  run.runDir = base + "/run";
  std::error_code ec;
  DosBoxFiles files;
  if (int e = MakeDosBoxFiles(run, files); e != 0) return e;
  const std::string conf = base + "/dosbox.conf";
  if (!fs::create_directory(run.runDir, ec) || !WriteFile(conf, files.config) ||
      !WriteFile(run.runDir + "/" + kDosBoxBatch, files.batch))
    return doserr::AccessDenied;

  std::vector<std::string> args = command_;
  args[0] = host;
  args.insert(args.end(), {"-noconsole", "-conf", conf});
  uint16_t status = 0;
  if (beforeStart_) beforeStart_();
  if (int e = spawn(args, status); e != 0) return e;
  bool missing = false;
  if (ParseDosBoxResult(ReadFile(run.runDir + "/" + kDosBoxResult), result, missing)) return missing ? ProgramMissing : 0;
  // DOSBox ended before the program did: its window closed (as Ctrl-C), or killed or failed
  // to start (aborted).
  result = status == 0 ? 0x0100 : (status & 0xFF00) != 0 ? status : uint16_t(0x0200 | status);
  return doserr::None;
}

}  // namespace platform::host
