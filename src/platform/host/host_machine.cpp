#include "platform/host/host_machine.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/absent.h"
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

// "dir cdrom" / "dir readonly": the directory and its options.
DriveMap ParseDrive(char letter, const std::string& value, const std::string& home) {
  DriveMap d;
  d.letter = letter;
  std::string rest = value;
  for (;;) {
    size_t sp = rest.find_last_of(" \t");
    if (sp == std::string::npos) break;
    std::string word = Lower(rest.substr(sp + 1));
    if (word == "cdrom") d.cdrom = true;
    else if (word == "readonly") d.readOnly = true;
    else break;
    rest = Trim(rest.substr(0, sp));
  }
  d.root = ExpandHome(rest, home);
  return d;
}

// A host name for a DOS file name: the program's files live under their DOS names.
void CopyData(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (entry.is_directory()) {
      fs::create_directories(to / name, ec);
      CopyData(entry.path(), to / name);
    } else if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), to / name, fs::copy_options::skip_existing, ec);
    }
  }
}

const DriveMap* FindDrive(const std::vector<DriveMap>& drives, char letter) {
  for (const auto& d : drives)
    if (d.letter == letter) return &d;
  return nullptr;
}

// The host directory of a DOS directory on a configured drive ("C:\QX" -> root/QX).
fs::path HostDirOf(const std::vector<DriveMap>& drives, const std::string& dosDir) {
  const DriveMap* d = FindDrive(drives, char(std::toupper(static_cast<unsigned char>(dosDir[0]))));
  fs::path p = d->root;
  std::string rest = dosDir.size() > 3 ? dosDir.substr(3) : "";
  std::stringstream ss(rest);
  std::string part;
  while (std::getline(ss, part, '\\'))
    if (!part.empty()) p /= part;
  return p;
}

}  // namespace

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
      if (letter != 'Z') config.drives.push_back(ParseDrive(letter, value, home));
    } else if (section == "qx" && Lower(key) == "program") {
      config.programDir = value;
    } else if (section == "qx" && Lower(key) == "runner") {
      config.runner = value;
    } else if (section == "programs" && !key.empty()) {
      config.programs.push_back(ParseProgramMap(key, value));
    } else if (section == "environment") {
      std::string name = key;
      for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
      config.environment.emplace_back(name, value);
    }
  }
  return config;
}

std::string HostConfigPath() {
  std::string p = Env("QX_CONF");
  return p.empty() ? XdgDir("XDG_CONFIG_HOME", ".config") + "/qx/qx.conf" : p;
}

DosSetup PrepareDos(const HostConfig& config, const std::vector<std::string>& arguments,
                    const std::string& dataSource) {
  DosSetup setup;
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

  std::string programDir = config.programDir;
  for (char& c : programDir) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (programDir.size() < 3 || programDir[1] != ':' || FindDrive(setup.drives, programDir[0]) == nullptr)
    programDir = "C:\\QX";
  fs::path hostProgramDir = HostDirOf(setup.drives, programDir);
  if (!fs::exists(hostProgramDir)) {
    fs::create_directories(hostProgramDir, ec);
    if (!dataSource.empty()) CopyData(dataSource, hostProgramDir);
  }
  setup.programPath = (programDir.back() == '\\' ? programDir : programDir + "\\") + "QX.EXE";
  setup.arguments = arguments;
  setup.environment = {{"COMSPEC", "Z:\\COMMAND.COM"}, {"PATH", "Z:\\"}};
  for (const auto& [name, value] : config.environment) {
    bool replaced = false;
    for (auto& [n, v] : setup.environment)
      if (n == name) { v = value; replaced = true; }
    if (!replaced) setup.environment.emplace_back(name, value);
  }
  return setup;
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
  uint64_t Milliseconds() override {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }

 private:
  Terminal& terminal_;
};

Terminal* signalTerminal = nullptr;

void OnFatalSignal(int sig) {
  if (signalTerminal != nullptr) signalTerminal->EmergencyRestore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

std::string DataSource() {
  std::string d = Env("QX_DATA");
#ifdef QX_DATA_DIR
  if (d.empty()) d = QX_DATA_DIR;
#endif
  return d;
}

}  // namespace

struct HostMachine::Impl {
  Terminal terminal;
  std::unique_ptr<DriveDos> dos;
  HostTimer timer{terminal};
  std::unique_ptr<ChildRunner> exec;
  NoSerial serial;
  NoCdRom cdrom;
};

HostMachine::HostMachine(int argc, char** argv) : impl_(std::make_unique<Impl>()) {
  std::string text;
  std::ifstream in(HostConfigPath());
  if (in) {
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  HostConfig config = ParseHostConfig(text, Home());
  config.dataHome = XdgDir("XDG_DATA_HOME", ".local/share") + "/qx";
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  DosSetup setup = PrepareDos(config, arguments, DataSource());
  impl_->dos = std::make_unique<DriveDos>(setup);
  Terminal& terminal = impl_->terminal;
  impl_->exec = std::make_unique<ChildRunner>(
      *impl_->dos, config.programs, [&terminal] { terminal.Suspend(); }, [&terminal] { terminal.Resume(); });
  // Started from a directory inside a drive, QX starts there, as DOS would.
  std::error_code ec;
  std::string dir = impl_->dos->DosPathOf(fs::current_path(ec).string());
  if (dir.empty()) dir = "C:\\";
  impl_->dos->SetCurrentDrive(dir[0] - 'A');
  impl_->dos->ChangeDir(dir);
  Install(this);
  signalTerminal = &impl_->terminal;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, OnFatalSignal);
  impl_->terminal.Start();
}

HostMachine::~HostMachine() {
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
CdRom& HostMachine::cdrom() { return impl_->cdrom; }

void HostMachine::Terminate(int code) {
  impl_->terminal.Stop(true);
  signalTerminal = nullptr;
  std::exit(code);
}

}  // namespace platform::host
