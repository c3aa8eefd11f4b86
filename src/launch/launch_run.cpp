/*
 * Hands the machine over to a game and takes it back. RunLaunch fades out, saves the screen,
 * removes the mouse, enters the game's directory, shows the banner and runs CommandLine, then
 * reports a failure and undoes these steps. SaveScreen, RemoveMouse and TakeBack serve the other
 * runs in the same way. They share one saved screen and cursor, so a second SaveScreen before the
 * matching RestoreScreen loses the first picture.
 */
#include "launch/launch_run.h"

#include "config/config_rec.h"
#include "config/fonts.h"
#include "launch/build_launch.h"
#include "launch/dos_shell.h"
#include "launch/exec_program.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "players/player_files.h"
#include "screens/launch_banner.h"
#include "program/startup_state.h"
#include "ui/console.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/fade.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace launch {

// 80 by 25 cells of two bytes, character and attribute.
std::array<uint8_t, 4000> ScreenSave{};

namespace {

constexpr int PieceLength = 59;
constexpr int BannerColumn = 19;
constexpr uint8_t BannerAttr = 0x31;

struct {
  int col = 1, row = 1;
  uint8_t start = 0, end = 0;
} SavedCursor;

}  // namespace

void SaveScreen() {
  ui::SaveBox(1, 1, 80, 25, ScreenSave.data());
  platform::video().GetCursor(SavedCursor.col, SavedCursor.row);
  platform::video().GetCursorShape(SavedCursor.start, SavedCursor.end);
}

void RestoreScreen() {
  ui::RestoreBox(1, 1, 80, 25, ScreenSave.data());
  platform::video().SetCursor(SavedCursor.col, SavedCursor.row);
  platform::video().SetCursorShape(SavedCursor.start, SavedCursor.end);
}

void LaunchBanner(const std::string& title, const std::string& text) {
  ui::OpenImageWindow(1, 1, 80, 11, screens::LaunchBannerImage, screens::LaunchBannerImageLength, false);
  std::string shown = title;
  if (title == "D O O M..." && players::CurrentPlayer.Game == 2) shown = "DOOM 2: Hell On Earth";
  ui::WriteAt(shown, 6, BannerColumn, BannerAttr);
  std::string rest = text;
  int row = 7;
  // Rows 7 to 9 take 59 characters each: 130 are shown as 59, 59 and 12, and beyond 177 the text
  // is cut. Blanks are squeezed after the cut, so a row can come out shorter.
  while (int(rest.size()) > PieceLength && row < 9) {
    ui::WriteAt(SqueezeBlanks(rest.substr(0, PieceLength)), row, BannerColumn, BannerAttr);
    rest.erase(0, PieceLength);
    ++row;
  }
  ui::WriteAt(SqueezeBlanks(rest.substr(0, PieceLength)), row, BannerColumn, BannerAttr);
  ui::GotoCell(1, 12);
  platform::Delay(200);
}

FullScreenConsole::FullScreenConsole()
    : x1_(ui::TextViewport.x1), y1_(ui::TextViewport.y1), x2_(ui::TextViewport.x2), y2_(ui::TextViewport.y2) {
  ui::TextViewport = {1, 1, 80, 25};
}

FullScreenConsole::~FullScreenConsole() { ui::TextViewport = {x1_, y1_, x2_, y2_}; }

bool RemoveMouse() {
  // Read before the removal, so that ReinstallMouse brings back only a mouse that was there.
  bool installed = ui::MousePresent != 0;
  ui::MouseRemove();
  return installed;
}

void ReinstallMouse(bool installed) {
  if (installed) ui::MouseInstall();
}

void TakeBack(bool mouse, bool textMode) {
  ui::FadeOut();
  // Setting a text mode loads the default font again, so it has to come before UseFont.
  if (textMode) platform::video().SetMode(3);
  config::UseFont();
  ReinstallMouse(mouse);
  ui::MouseShow();
  // The picture is put back while the screen is still faded out. ReportPortWords comes last
  // because its message box belongs on the restored screen.
  RestoreScreen();
  ui::FadeIn();
  ReportPortWords();
}

int TryMakeCurrent(const std::string& dir) {
  auto& dos = platform::dos();
  if (dir.size() >= 2 && dir[1] == ':') {
    // "d:\games" gives drive 3, counted from A as 0. A DOS change of directory leaves the current
    // drive alone, so the drive is set first. If the directory then fails, the new drive stays
    // current until the caller's MakeCurrent.
    int drive = std::toupper(static_cast<unsigned char>(dir[0])) - 'A';
    if (int e = dos.SetCurrentDrive(drive); e != 0) return e;
  }
  return dos.ChangeDir(dir);
}

void MakeCurrent(const std::string& dir) {
  if (int e = TryMakeCurrent(dir); e != 0) rtl::RuntimeError(e, dir);
}

std::string GameDir() {
  return players::CurrentPlayer.Game == 1 ? config::ConfigRec.DoomDir : config::ConfigRec.Doom2Dir;
}

std::string GameProgram() { return players::CurrentPlayer.Game == 1 ? "DOOM.EXE" : "DOOM2.EXE"; }

namespace {

std::string GamePath() { return platform::dos().FullPath(ui::JoinPath(GameDir(), GameProgram())); }

// A driver starts the game of its directory; where that game is a source port, the port is run
// with the driver's command line and plays the net game itself.
std::string ProgramToRun(const std::string& program, bool driver) {
  return driver && GameIsPort() ? GamePath() : program;
}

}  // namespace

bool GameIsPort() { return platform::Current().exec().MappingOf(GamePath()) == platform::ProgramKind::Engine; }

void RunLaunch(const std::string& program, const std::string& title, const std::string& switches,
               bool newEnvironment) {
  ui::FadeOut();
  SaveScreen();
  ui::ApplyGameMouseSpeed();
  bool mouse = RemoveMouse();
  // The longer line is kept in CommandLine and cut at 255: 250 characters and 10 of switches lose
  // the last 5.
  CommandLine = (CommandLine + switches).substr(0, MaxCommandLine);
  config::ResetVideoMode();
  // A game directory that is gone is reported as the run's DOS error, not by ending QX.
  uint16_t code = 0;
  if (int e = TryMakeCurrent(GameDir()); e != 0) {
    // DOS error 3 gives 0303h, and neither banner nor run follows.
    code = uint16_t(0x300 | e);
  } else {
    LaunchBanner(title, CommandLine);
    // newEnvironment also tells ProgramToRun that the program is a driver.
    code = ExecProgram(ProgramToRun(program, newEnvironment), CommandLine, SwapModeOf(config::ConfigRec.SwapTo), swap::NeedAll, newEnvironment,
                       program::SwapFilePath);
  }
  MakeCurrent(program::ProgramDir);
  if (code >= result::FirstFailure) RunErrorReport(program, code);
  // The steps of TakeBack, with the mouse speed restored after the mouse is reinstalled and before
  // it shows.
  ui::FadeOut();
  config::UseFont();
  ReinstallMouse(mouse);
  ui::RestoreMouseSpeed();
  ui::MouseShow();
  RestoreScreen();
  ui::FadeIn();
  ReportPortWords();
}

bool OneWordOrReport(const std::string& program, const std::string& what, const std::string& value) {
  if (ui::IsOneWord(value)) return true;
  std::string shown = value;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < ' ') c = '?';  // the console would act on it
  ui::FadeOut();
  SaveScreen();
  bool mouse = RemoveMouse();
  // No program ran, so the text that ExecProgram would have left is set here, before the report.
  FailureText = what + " \"" + shown + "\" would change the command line.";
  RunErrorReport(program, uint16_t(result::ExecFailed | platform::doserr::InvalidFunction));
  TakeBack(mouse);
  return false;
}

}  // namespace launch
