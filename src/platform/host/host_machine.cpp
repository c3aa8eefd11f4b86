#include "platform/host/host_machine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/absent.h"
#include "platform/host/cdrom_linux.h"
#include "platform/host/clock.h"
#include "platform/host/engine_choice.h"
#include "platform/host/fresh_games.h"
#include "platform/host/terminal.h"

namespace platform::host {

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

std::string Home() {
  std::string h = Env("HOME");
  return h.empty() ? "/" : h;
}

std::string XdgDir(const char* var, const char* fallback) {
  std::string v = Env(var);
  return v.empty() ? Home() + "/" + fallback : v;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string ExpandHome(const std::string& path, const std::string& home) {
  if (path == "~") return home;
  if (path.rfind("~/", 0) == 0) return home + path.substr(1);
  return path;
}

// "dir cdrom" / "dir cdrom /dev/sr0" / "dir readonly": the directory and its options.
DriveMap ParseDrive(char letter, const std::string& value, const std::string& home) {
  DriveMap d;
  d.letter = letter;
  std::string rest = value;
  for (;;) {
    size_t sp = rest.find_last_of(" \t");
    if (sp == std::string::npos) break;
    std::string word = Lower(rest.substr(sp + 1));
    std::string before = Trim(rest.substr(0, sp));
    size_t sp2 = before.find_last_of(" \t");
    if (word == "cdrom") d.cdrom = true;
    else if (word == "readonly") d.readOnly = true;
    else if (word[0] == '/' && d.cdromDevice.empty() && sp2 != std::string::npos && Lower(before.substr(sp2 + 1)) == "cdrom")
      d.cdromDevice = rest.substr(sp + 1);  // the device follows "cdrom"
    else break;
    rest = before;
  }
  d.root = ExpandHome(rest, home);
  return d;
}

const DriveMap* FindDrive(const std::vector<DriveMap>& drives, char letter) {
  for (const auto& d : drives)
    if (d.letter == letter) return &d;
  return nullptr;
}

bool DosExists(Dos& dos, const std::string& path) {
  SearchRec search;
  return dos.FindFirst(path, fattr::AnyFile, search) == doserr::None;
}

// Each level of a DOS directory, made where it is missing.
int MakeDirs(Dos& dos, const std::string& dir) {
  for (size_t cut = dir.find('\\', 3); ; cut = dir.find('\\', cut + 1)) {
    std::string level = dir.substr(0, cut);
    if (level.size() > 3 && !DosExists(dos, level))
      if (int e = dos.MakeDir(level)) return e;
    if (cut == std::string::npos) return doserr::None;
  }
}

std::string AbsoluteRoot(const std::string& root) {
  if (root.empty() || root[0] == '/') return root;
  std::error_code ec;
  std::string absolute = (fs::current_path(ec) / root).lexically_normal().string();
  if (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  return absolute;
}

std::string JoinDos(const std::string& dir, const std::string& name) {
  return dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

// One shipped file as a new file that takes the target's place only once it is whole, so a
// full disk leaves no short file and the next start copies it again. Empty, or why not.
std::string CopyShippedFile(Dos& dos, const fs::path& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return "the shipped file cannot be read";
  int handle = -1;
  if (int e = dos.CreateReplacement(to, handle)) return "DOS error " + std::to_string(e);
  std::vector<char> chunk(64 * 1024);
  std::string why;
  while (why.empty() && in.read(chunk.data(), std::streamsize(chunk.size())).gcount() > 0) {
    const auto n = uint32_t(in.gcount());
    uint32_t done = 0;
    if (int e = dos.Write(handle, chunk.data(), n, done)) why = "DOS error " + std::to_string(e);
    else if (done < n) why = "the disk is full";
  }
  if (why.empty() && in.bad()) why = "the shipped file cannot be read";
  const int e = dos.FinishReplacement(handle, why.empty());
  if (why.empty() && e != doserr::None) why = "DOS error " + std::to_string(e);
  return why;
}

}  // namespace

void CopyShippedData(Dos& dos, const std::string& from, const std::string& to, std::vector<std::string>& notes) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    std::string target = JoinDos(to, entry.path().filename().string());
    if (entry.is_directory()) {
      if (DosExists(dos, target) || dos.MakeDir(target) == doserr::None)
        CopyShippedData(dos, entry.path().string(), target, notes);
    } else if (entry.is_regular_file() && !DosExists(dos, target)) {
      if (std::string why = CopyShippedFile(dos, entry.path(), target); !why.empty()) {
        notes.push_back("could not copy " + dos.FullPath(target) + " (" + why + "); QX copies it at the next start.");
        continue;
      }
      // The shipped programs (QX_DOCS.COM, README.COM) stay runnable.
      const fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
      if ((entry.status(ec).permissions() & fs::perms::owner_exec) != fs::perms::none)
        fs::permissions(dos.HostPath(target), exec, fs::perm_options::add, ec);
    }
  }
}

HostConfig ParseHostConfig(const std::string& text, const std::string& home) {
  HostConfig config;
  std::stringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = Lower(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    if (section == "drives" && key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
      char letter = char(std::toupper(static_cast<unsigned char>(key[0])));
      if (FindDrive(config.drives, letter) != nullptr && config.error.empty())
        config.error = std::string("drive ") + letter + ": is mapped twice";
      if (letter != 'Z') config.drives.push_back(ParseDrive(letter, value, home));
    } else if (section == "qx" && Lower(key) == "program") {
      config.programDir = value;
    } else if (section == "qx" && Lower(key) == "runner") {
      config.runner = value;
      // The runner gets DOSBox's configuration and command line.
      const std::vector<std::string> words = SplitTail(value);
      const std::string name = words.empty() ? "" : words[0].substr(words[0].rfind('/') + 1);
      if (!value.empty() && name.rfind("dosbox", 0) != 0 && config.error.empty())
        config.error = "runner = " + value + ": the DOS runner is DOSBox (runner = dosbox)";
    } else if (section == "programs" && !key.empty()) {
      config.programs.push_back(ParseProgramMap(key, value));
    } else if (section == "engines" && !key.empty()) {
      config.engines.emplace_back(key, value);
    } else if (section == "serial" && key.size() == 4 && Lower(key.substr(0, 3)) == "com" && key[3] >= '1' &&
               key[3] <= '4') {
      const std::string mapped = ExpandHome(value, home);
      if (std::string why = LineValueError(mapped); !why.empty() && config.error.empty())
        config.error = key + " = " + value + ": " + why;
      config.serial.ports[size_t(key[3] - '0')] = mapped;
    } else if (section == "phonebook") {
      config.serial.phonebook.emplace_back(key, value);
    } else if (section == "environment") {
      std::string name = key;
      for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
      config.environment.emplace_back(name, value);
    }
  }
  return config;
}

namespace {
std::string TooLarge() { return "larger than " + std::to_string(kHostConfigMax / 1024) + " KB, not a configuration"; }
}  // namespace

std::string ReadHostConfig(const std::string& path, std::string& text, bool& found) {
  text.clear();
  found = false;
  // Non-blocking, so that a FIFO is refused instead of waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? "" : std::string("cannot be read: ") + std::strerror(errno);
  struct stat st {};
  std::string why;
  if (::fstat(fd, &st) != 0) why = std::string("cannot be read: ") + std::strerror(errno);
  else if (!S_ISREG(st.st_mode)) why = "not a regular file";
  else if (st.st_size > kHostConfigMax) why = TooLarge();
  char chunk[4096];
  while (why.empty()) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = std::string("cannot be read: ") + std::strerror(errno);
    if (n <= 0) break;
    text.append(chunk, size_t(n));
    if (text.size() > size_t(kHostConfigMax)) why = TooLarge();
  }
  ::close(fd);
  if (!why.empty()) text.clear();
  found = why.empty();
  return why;
}

std::string HostConfigPath() {
  std::string p = Env("QX_CONF");
  return p.empty() ? XdgDir("XDG_CONFIG_HOME", ".config") + "/qx/qx.conf" : p;
}

std::string PrepareDos(const HostConfig& config, const std::vector<std::string>& arguments,
                       const std::string& dataSource, DosSetup& setup) {
  if (!config.error.empty()) return config.error;
  setup = DosSetup{};
  setup.drives = config.drives;
  std::error_code ec;
  if (FindDrive(setup.drives, 'C') == nullptr) {
    setup.drives.push_back({'C', config.dataHome + "/C", false, false});
    fs::create_directories(config.dataHome + "/C", ec);
  }
  // The built-in drive Z: holds the command interpreter.
  std::string z = config.dataHome + "/Z";
  fs::create_directories(z, ec);
  if (!fs::exists(z + "/COMMAND.COM")) std::ofstream(z + "/COMMAND.COM") << "QX built-in command interpreter\r\n";
  setup.drives.push_back({'Z', z, false, true});
  // A relative root is taken from where QX starts; the programs it runs start elsewhere.
  for (DriveMap& d : setup.drives) d.root = AbsoluteRoot(d.root);

  // The program's directory is a DOS path like any other: no case, aliases, ".." at the root.
  DriveDos dos(setup);
  const std::string programDir = dos.FullPath(config.programDir);
  if (programDir.empty() || config.programDir.size() < 2 || config.programDir[1] != ':')
    return "program = " + config.programDir + " is no DOS directory on a mapped drive";
  if (MakeDirs(dos, programDir) != doserr::None || dos.ChangeDir(programDir) != doserr::None)
    return "program = " + config.programDir + ": the directory " + programDir + " cannot be made";
  if (!dataSource.empty()) CopyShippedData(dos, dataSource, programDir, setup.notes);
  setup.programPath = JoinDos(dos.FullPath(programDir), "QX.EXE");
  setup.arguments = arguments;
  setup.environment = {{"COMSPEC", "Z:\\COMMAND.COM"}, {"PATH", "Z:\\"}};
  for (const auto& [name, value] : config.environment) {
    bool replaced = false;
    for (auto& [n, v] : setup.environment)
      if (n == name) { v = value; replaced = true; }
    if (!replaced) setup.environment.emplace_back(name, value);
  }
  return "";
}

bool LockDirectory(const std::string& hostDir, int& fd) {
  fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // nothing to share: start-up reports the directory itself
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return true;
  ::close(fd);
  fd = -1;
  return false;
}

namespace {

class HostTimer : public Timer {
 public:
  explicit HostTimer(Terminal& terminal) : terminal_(terminal) {}
  void Delay(int ms) override {
    terminal_.Present();
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  uint32_t TickCount() override {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    auto sinceMidnight = uint64_t(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    return uint32_t(sinceMidnight * 182 / 10);
  }
  uint64_t Milliseconds() override { return MonotonicMs(); }

 private:
  Terminal& terminal_;
};

Terminal* signalTerminal = nullptr;

// Whatever kills the program gives the terminal back first; the default action follows when
// the handler returns (the signal is blocked until then).
void OnFatalSignal(int sig) {
  if (signalTerminal != nullptr) signalTerminal->EmergencyRestore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Signals whose default ends the program. SIGTERM, SIGHUP and SIGINT end it through its
// shutdown instead; SIGTSTP, SIGCONT and SIGWINCH belong to the terminal.
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE,  SIGPIPE, SIGUSR1,   SIGUSR2, SIGALRM,
                                 SIGQUIT, SIGILL,  SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The shipped data: $QX_DATA, else where an installation put it beside the program
// (QX_DATA_RELATIVE from the executable's directory, so an installed tree can move), else,
// for a program run from its build tree, the source tree's data/.
std::string DataSource() {
  std::string d = Env("QX_DATA");
  if (!d.empty()) return d;
#ifdef QX_DATA_RELATIVE
  std::error_code ec;
  const fs::path installed = fs::read_symlink("/proc/self/exe", ec).parent_path() / QX_DATA_RELATIVE;
  if (!ec && fs::is_directory(installed, ec)) return installed.lexically_normal().string();
#endif
#ifdef QX_DATA_DIR
  d = QX_DATA_DIR;
#endif
  return d;
}

// The game programs' engines: on QX's own C: (qx.conf maps none) the IWADs found and the
// preferred port, as on a fresh machine; then the engine the user picked, where it is here.
void UseGameEngines(ChildRunner& exec, Dos& dos, const HostConfig& config, bool dosRunner) {
  const FreshGames where;
  std::vector<ProgramMap> chosen;
  if (FindDrive(config.drives, 'C') == nullptr) chosen = PrepareFreshGames(dos, where);
  std::vector<std::string> picked;
  for (const auto& [program, engine] : config.engines) {
    const std::string name = Lower(program);
    const std::optional<ProgramMap> entry = EngineEntry(program, engine, where.ports, dosRunner);
    if (!entry || std::find(picked.begin(), picked.end(), name) != picked.end()) continue;
    picked.push_back(name);
    std::erase_if(chosen, [&name](const ProgramMap& m) { return Lower(m.program) == name; });
    chosen.push_back(*entry);
  }
  exec.UseEngines(where.ports, std::move(chosen), HostConfigPath());
}

// Before the program starts, a reason not to goes to the error output, with the terminal given
// back as it was found.
[[noreturn]] void StopBeforeStart(Terminal& terminal, const std::string& reason) {
  terminal.Stop(false);
  std::fprintf(stderr, "qx: %s\n", reason.c_str());
  std::exit(1);
}

}  // namespace

struct HostMachine::Impl {
  int lock = -1;
  Terminal terminal;
  std::unique_ptr<DriveDos> dos;
  HostTimer timer{terminal};
  std::unique_ptr<ChildRunner> exec;
  emu::SerialBus serial;
  std::unique_ptr<CdRom> cdrom;
  std::vector<std::string> notes;
};

HostMachine::HostMachine(int argc, char** argv) : impl_(std::make_unique<Impl>()) {
  // An unusable qx.conf is said before the terminal is taken, so nothing flashes on the screen.
  std::string text;
  bool configured = false;
  if (std::string why = ReadHostConfig(HostConfigPath(), text, configured); !why.empty()) {
    std::fprintf(stderr, "qx: %s: %s\n", HostConfigPath().c_str(), why.c_str());
    std::exit(1);
  }
  // Without a usable terminal there is nothing to do: say so at once.
  if (const std::string why = impl_->terminal.Start(); !why.empty()) {
    std::fprintf(stderr, "qx: %s.\n", why.c_str());
    std::exit(1);
  }
  signalTerminal = &impl_->terminal;
  for (int sig : kFatalSignals) std::signal(sig, OnFatalSignal);
  for (int sig : kEndSignals) std::signal(sig, Terminal::RequestEnd);
  // Told to end: the program's shutdown, the terminal left as the program leaves it, and the
  // signal's own end so that whoever sent it sees it.
  impl_->terminal.OnEndRequest([this](int) {
    platform::RunShutdown();
    impl_->terminal.Stop(true);
    signalTerminal = nullptr;
  });
  HostConfig config = ParseHostConfig(text, Home());
  config.dataHome = XdgDir("XDG_DATA_HOME", ".local/share") + "/qx";
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  DosSetup setup;
  if (std::string error = PrepareDos(config, arguments, DataSource(), setup); !error.empty())
    StopBeforeStart(impl_->terminal, HostConfigPath() + ": " + error);
  impl_->notes = std::exchange(setup.notes, {});
  impl_->dos = std::make_unique<DriveDos>(setup);
  impl_->cdrom = MakeHostCdRom(setup.drives, impl_->timer);
  std::string programDir = setup.programPath.substr(0, setup.programPath.rfind('\\'));
  if (programDir.size() == 2) programDir += '\\';  // a drive root
  if (!LockDirectory(impl_->dos->HostPath(programDir), impl_->lock))
    StopBeforeStart(impl_->terminal, "another QX is running on " + programDir + "; one QX per program directory");
  impl_->dos->RemoveStaleReplacements(programDir);
  Terminal& terminal = impl_->terminal;
  DriveDos& dos = *impl_->dos;
  impl_->exec = std::make_unique<ChildRunner>(
      dos, config.programs, [&terminal] { terminal.Suspend(); }, [&terminal, &dos] {
        terminal.Resume();
        dos.ForgetNames();
      });
  if (!config.runner.empty()) {
    DosRunner runner(SplitTail(config.runner), setup.drives, config.serial.ports);
    runner.BeforeStart([this, serial = config.serial] { FreeLines(impl_->serial, serial, DosBoxOpensLine); });
    impl_->exec->UseDosRunner(std::move(runner));
  }
  UseGameEngines(*impl_->exec, *impl_->dos, config, !config.runner.empty());
  // Started from a directory inside a drive, QX starts there, as DOS would.
  std::error_code ec;
  std::string dir = impl_->dos->DosPathOf(fs::current_path(ec).string());
  if (dir.empty()) dir = "C:\\";
  impl_->dos->SetCurrentDrive(dir[0] - 'A');
  impl_->dos->ChangeDir(dir);
  ConnectLines(impl_->serial, config.serial);
  impl_->terminal.SetWaitSource(&impl_->serial);
  Install(this);
}

HostMachine::~HostMachine() {
  impl_->terminal.SetWaitSource(nullptr);
  impl_->terminal.Stop(true);
  signalTerminal = nullptr;
  Install(nullptr);
}

Dos& HostMachine::dos() { return *impl_->dos; }
Video& HostMachine::video() { return impl_->terminal; }
Keyboard& HostMachine::keyboard() { return impl_->terminal; }
Mouse& HostMachine::mouse() { return impl_->terminal; }
Timer& HostMachine::timer() { return impl_->timer; }
Speaker& HostMachine::speaker() { return impl_->terminal; }
Exec& HostMachine::exec() { return *impl_->exec; }
Serial& HostMachine::serial() { return impl_->serial; }
CdRom& HostMachine::cdrom() { return *impl_->cdrom; }

std::vector<std::string> HostMachine::TakeStartupNotes() { return std::exchange(impl_->notes, {}); }

// The report goes below the rows the screen leaves on the terminal, never over them.
void HostMachine::Terminate(int code, const std::string& report) {
  impl_->terminal.Stop(true);
  signalTerminal = nullptr;
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  std::exit(code);
}

}  // namespace platform::host
