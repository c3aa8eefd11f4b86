#include "shell/startup.h"

#include "cdaudio/mscdex.h"
#include "config/config_rec.h"
#include "config/doom_cfg.h"
#include "config/fonts.h"
#include "config/install.h"
#include "launch/dos_shell.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "players/player_files.h"
#include "program/startup_state.h"
#include "screens/farewell.h"
#include "shell/main_screen.h"
#include "ui/console.h"
#include "ui/cursor.h"
#include "ui/fade.h"
#include "ui/image.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "utils/utility_list.h"
#include "utils/utility_menu.h"

namespace shell {

namespace {

constexpr int kStepPause = 50;
constexpr int kSwitchPause = 100;

void Pause(int ms) { platform::Delay(ms); }

// Makes a directory and its drive current; a failure ends the program.
void EnterDirectory(const std::string& dir) {
  auto& dos = platform::dos();
  if (dir.size() >= 2 && dir[1] == ':') {
    int drive = std::toupper(static_cast<unsigned char>(dir[0])) - 'A';
    if (int e = dos.SetCurrentDrive(drive); e != 0) rtl::RuntimeError(e, dir);
  }
  if (int e = dos.ChangeDir(dir); e != 0) rtl::RuntimeError(e, dir);
}

void Step(const std::string& line) {
  ui::WriteLine(line);
  Pause(kStepPause);
}

// The first run's dialogs close onto the whole screen, their cursor kept relative to it; the
// console goes on in its own rows, below its last line.
template <typename Dialogs>
void OnConsole(Dialogs dialogs) {
  const ui::Viewport console = ui::TextViewport;
  dialogs();
  const ui::Viewport now = ui::TextViewport;
  int col = 1, row = 1;
  platform::video().GetCursor(col, row);
  platform::video().SetCursor(col + console.x1 - now.x1, row + console.y1 - now.y1);
  ui::TextViewport = console;
  ui::CurrentAttr = 0x07;
}

// The README runs full screen over a reset video mode; the console then goes on below its
// last line.
void ShowReadmeOnConsole() {
  int col = 1, row = 1;
  platform::video().GetCursor(col, row);
  launch::ShowReadme();
  platform::video().SetCursor(col, row);
}

void RunFirstRun() {
  Step("not found!  Installing...");
  const std::string rule(78, '=');
  for (const char* line : {"", rule.c_str(),
                           " QX could not find it's configuration file.  You need to enter some important",
                           " information before QX can continue.", "",
                           "                  Press any key to install QX for your system!", rule.c_str()})
    ui::WriteLine(line);
  ui::ReadInputCode();
  Step("_install:  Building new CFG file.");
  config::SetDefaults();
  OnConsole(config::InstallationMenu);
  Step("_install: Importing DEFAULT.CFG. **");
  OnConsole([] { config::ImportCFG(config::ConfigRec); });
  config::WriteQxDoomCfg(config::ConfigRec);
  Step("_install: Importing MODEM.CFG. **");
  OnConsole(config::ImportModemCFG);
  config::Save();
  Step("_install: Building new player file. **");
  players::InstallPlayerFiles();
  Step("_install: Building new utility database. **");
  config::BuildUtilityEntries();
  ShowReadmeOnConsole();
}

constexpr char PressAnyKey[] = "                  Press any key to go on.";

// What start-up found wrong with the player files stays on the console until a key or a
// button: the main screen would cover it at once.
void ShowUntilKey(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ui::WriteLine(line);
  ui::ReadInputCode();
}

void ReportDamagedKeys(int leftOut) {
  const std::string rule(78, '=');
  const int keys = players::PlayerCount + leftOut;
  ShowUntilKey({"", rule,
                " The player key file QX.PKF is damaged: " + std::to_string(leftOut) + " of its " +
                    std::to_string(keys) + (leftOut == 1 ? " keys names a player" : " keys name a player"),
                " record that another key names too, or one past the end of QX.PDB.",
                " QX.PKF and QX.PDB are kept as they were in QX.PKO and QX.PDO, and QX goes on",
                " without those keys.", "", PressAnyKey, rule});
}

// QX.CFG without usable player files (a first run cut short, a lost or damaged QX.PKF): the
// configuration stays; what the first run would have made after it is made now.
void RepairPlayerFiles(const std::string& fault) {
  Step("_install: QX.CFG found and kept, but " + fault + ".");
  Step("_install: Building new player file. **");
  players::InstallPlayerFiles();
  if (!rtl::Exists(utils::UtilityFile)) {
    Step("_install: Building new utility database. **");
    config::BuildUtilityEntries();
  }
  ShowUntilKey({"", PressAnyKey});
}

void DetectMouse() {
  ui::WriteText("_MouseInit: ");
  if (ui::MouseReset()) {
    Step(" Found.");
    ui::MouseInstall();
  } else {
    ui::WriteLine(" Not Found");
  }
  Pause(kStepPause);
}

// QXLOGO.BIN: a raw 4000-byte text screen, shown until a key or a button.
void ShowLogo() {
  if (config::ConfigRec.SkipLogo || !rtl::Exists("QXLOGO.BIN")) return;
  rtl::File f;
  rtl::Reset(f, "QXLOGO.BIN", platform::TextMemorySize, platform::OpenMode::Read);
  ui::MouseHide();
  rtl::Read(f, platform::video().TextMemory(), 1);
  ui::MouseShow();
  ui::CursorOff();
  rtl::Close(f);
  ui::FadeIn();
  ui::ReadInputCode();
  ui::FadeOut();
}

void Shutdown() {
  ui::MouseRemove();
  ui::FadeOut();
  if (config::ConfigRec.AutoUpdate) players::PutPlayer(players::CurrentIndex);
  players::SaveKeysAtExit();
  platform::video().SetMode(3);
  ui::PutImage(screens::Farewell, screens::FarewellLength, 1, 1);
  ui::GotoCell(1, 15);
  ui::CursorOn();
  program::FontBuffer.clear();
}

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
  for (const std::string& note : platform::Current().TakeStartupNotes()) Step("_checkpath: " + note);
  program::ProgramDir = dir;
  program::SwapFilePath = ui::JoinPath(program::ProgramDir, "$QXSWAP$.$$$");
}

void AllocMem() {
  ui::WriteText("_AllocMem: ");
  program::FontBuffer.assign(4097, 0);
  const int leftOut = players::LoadKeys();
  Step("All modules loaded");
  if (leftOut > 0) ReportDamagedKeys(leftOut);
}

void CheckConfiguration() {
  ui::WriteText("Checking configuration file: ");
  Pause(kStepPause);
  if (!rtl::Exists("QX.CFG")) {
    RunFirstRun();
    return;
  }
  Step("ok.");
  config::Load();
  if (const std::string fault = players::PlayerFilesFault(); !fault.empty()) RepairPlayerFiles(fault);
}

void ReadSwitches() {
  for (const std::string& arg : platform::dos().Arguments()) {
    std::string a = ui::UpperText(arg);
    if (a == "-USE_CD") {
      program::ForceDoom2CD = true;
      ui::WriteLine("_CDSupport: Forcing DOOM 2:HOE CD Support");
      Pause(kSwitchPause);
    } else if (a == "-DBGMD") {
      program::DebugMode = true;
      ui::WriteLine("_debugcontrol: Debug Mode Active");
      Pause(kSwitchPause);
    }
  }
}

void StartUp() {
  program::ForceDoom2CD = false;
  program::DebugMode = false;
  ui::MouseInit();
  ui::VideoInit();
  ui::DocumentationProc = launch::ShowDocs;
  utils::RunUtilityProc = launch::RunProgramAt;
  cdaudio::CdInit();
  CheckPath();
  AllocMem();
  DetectMouse();
  ui::ReadPalette(0, 64, ui::StartupPalette.data());
  ui::WriteLine();
  CheckConfiguration();
  players::SortKeys();  // in the saved SortOrder, now that QX.CFG is read
  ReadSwitches();
  players::CurrentIndex = 1;
  players::GetPlayer(1);
  // Read before the fade, so that a refused font's message box can be seen.
  config::ReadFontFile(config::ConfigRec.FontFile);
  ui::FadeOut();
  config::UseFont();
  platform::SetShutdown(Shutdown);  // also run when QX is told to end (SIGTERM, terminal closed)
  ShowLogo();
}

int Main() {
  StartUp();
  MainScreen();
  platform::RunShutdown();
  return 0;
}

}  // namespace shell
