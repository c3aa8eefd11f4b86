#include "shell/startup.h"

#include "config/config_rec.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "ui/console.h"
#include "ui/strings.h"

namespace shell {

std::string ProgramDir;
std::string SwapFilePath;
bool ForceDoom2CD = false;
bool DebugMode = false;
std::vector<uint8_t> FontBuffer;

namespace {

constexpr int kStepPause = 50;
constexpr int kSwitchPause = 100;

void Pause(int ms) { platform::Delay(ms); }

// Buffers shared for the whole run, allocated once in this order.
std::vector<uint8_t> DirectoryBuffer;  // merged WAD directory, PWAD file list, file picker
std::vector<uint8_t> TransferBuffer;   // lump transfer

// Makes a directory and its drive current; a failure ends the program.
void EnterDirectory(const std::string& dir) {
  auto& dos = platform::dos();
  if (dir.size() >= 2 && dir[1] == ':') {
    int drive = std::toupper(static_cast<unsigned char>(dir[0])) - 'A';
    if (int e = dos.SetCurrentDrive(drive); e != 0) rtl::RuntimeError(e, dir);
  }
  if (int e = dos.ChangeDir(dir); e != 0) rtl::RuntimeError(e, dir);
}

void RunFirstRun() {
  ui::WriteLine("not found!  Installing...");
  Pause(kStepPause);
  config::SetDefaults();
  config::Save();
}

// Stands in for the main screen: the program waits for one key before it shuts down.
void MainScreen() { platform::keyboard().ReadKey(); }

void Shutdown() { platform::video().SetMode(3); }

}  // namespace

void CheckPath() {
  ui::WriteText("_checkpath: ");
  std::string dir, name, ext;
  ui::SplitPath(platform::dos().ProgramPath(), dir, name, ext);
  if (!dir.empty() && !(dir.size() >= 2 && dir[dir.size() - 2] == ':')) dir.pop_back();
  if (!dir.empty()) {
    ui::WriteLine("changing to " + dir);
    Pause(kStepPause);
    EnterDirectory(dir);
  } else {
    ui::WriteLine("ok.");
  }
  Pause(kStepPause);
  ProgramDir = dir;
  SwapFilePath = ui::JoinPath(ProgramDir, "$QXSWAP$.$$$");
}

void AllocMem() {
  ui::WriteText("_AllocMem: ");
  FontBuffer.assign(4097, 0);
  DirectoryBuffer.assign(65535, 0);
  TransferBuffer.assign(65535, 0);
  ui::WriteLine("All modules loaded");
  Pause(kStepPause);
}

void CheckConfiguration() {
  ui::WriteText("Checking configuration file: ");
  Pause(kStepPause);
  if (rtl::Exists("QX.CFG")) {
    ui::WriteLine("ok.");
    Pause(kStepPause);
    config::Load();
  } else {
    RunFirstRun();
  }
}

void ReadSwitches() {
  for (const std::string& arg : platform::dos().Arguments()) {
    std::string a = ui::UpperText(arg);
    if (a == "-USE_CD") {
      ForceDoom2CD = true;
      ui::WriteLine("_CDSupport: Forcing DOOM 2:HOE CD Support");
      Pause(kSwitchPause);
    } else if (a == "-DBGMD") {
      DebugMode = true;
      ui::WriteLine("_debugcontrol: Debug Mode Active");
      Pause(kSwitchPause);
    }
  }
}

int Main() {
  ForceDoom2CD = false;
  DebugMode = false;
  ui::VideoInit();
  CheckPath();
  AllocMem();
  ui::WriteText("_MouseInit: ");
  if (platform::mouse().Reset() != 0) {
    ui::WriteLine(" Found.");
    Pause(kStepPause);
  } else {
    ui::WriteLine(" Not Found");
  }
  Pause(kStepPause);
  ui::WriteLine();
  CheckConfiguration();
  ReadSwitches();
  MainScreen();
  Shutdown();
  return 0;
}

}  // namespace shell
