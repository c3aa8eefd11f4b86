/*
 * Runs the DOS shell, the document programs and utilities, then brings QX's screen back. Each run
 * saves the screen and fades out, removes the mouse, resets the video mode, runs the program,
 * reports a code from 0100h up and ends in TakeBack. The screen must be saved before the mode is
 * reset, since TakeBack restores that copy.
 */
#include "launch/dos_shell.h"

#include "config/config_rec.h"
#include "config/fonts.h"
#include "launch/exec_program.h"
#include "launch/launch_run.h"
#include "platform/machine.h"
#include "program/startup_state.h"
#include "ui/console.h"
#include "ui/fade.h"
#include "ui/mouse.h"
#include "ui/strings.h"

namespace launch {

namespace {

uint16_t RunFromShell(const std::string& program, const std::string& parameters) {
  return ExecProgram(program, parameters, SwapModeOf(config::ConfigRec.SwapTo), swap::NeedAll, true,
                     program::SwapFilePath);
}

void ShowProgram(const std::string& name) {
  SaveScreen();
  ui::FadeOut();
  bool mouse = RemoveMouse();
  config::ResetVideoMode();
  uint16_t code = RunFromShell(name, "");
  if (code >= result::FirstFailure) RunErrorReport(name, code);
  TakeBack(mouse);
}

}  // namespace

void DosShell() {
  SaveScreen();
  ui::FadeOut();
  bool mouse = RemoveMouse();
  config::ResetVideoMode();
  {
    // The braces end the console's life before the shell runs, so the old viewport is back by
    // then.
    FullScreenConsole console;
    ui::CurrentAttr = 0x1F;
    ui::WriteLine(" type EXIT at the dos prompt to return to QX. ");
    ui::CurrentAttr = 0x07;
  }
  const std::string& shellPath = config::ConfigRec.ShellPath;
  uint16_t code = RunFromShell(shellPath, "");
  RestoreScreen();
  if (code >= result::FirstFailure) RunErrorReport(shellPath, code);
  TakeBack(mouse);
}

void ShowDocs() { ShowProgram("QX_DOCS.COM"); }
void ShowReadme() { ShowProgram("README.COM"); }

void RunProgramAt(const std::string& path, const std::string& arguments) {
  ui::FadeOut();
  SaveScreen();
  bool mouse = RemoveMouse();
  config::ResetVideoMode();
  std::string dir, name, ext;
  ui::SplitPath(path, dir, name, ext);
  // "C:\UTIL\" loses its last backslash, but "C:\" keeps it, because "C:" would name the drive's
  // current directory and not its root.
  if (dir.size() >= 2 && dir.back() == '\\' && dir[dir.size() - 2] != ':') dir.pop_back();
  // A directory that is gone (a stale utility) is reported as the run's DOS error.
  uint16_t code = 0;
  if (int e = dir.empty() ? 0 : TryMakeCurrent(dir); e != 0) code = uint16_t(result::ExecFailed | e);
  else code = RunFromShell(name + ext, arguments);
  // ExecProgram comes back to the directory it was called in, here the program's own, so QX's has
  // to be set again.
  MakeCurrent(program::ProgramDir);
  if (code >= result::FirstFailure) RunErrorReport(name + ext, code);
  TakeBack(mouse, name + ext == "SETUP.EXE");
}

}  // namespace launch
