/*
 * Tells the user why a program did not start, and what a source port said about its run.
 * RunErrorReport takes over the full screen and waits for a key, with Cause turning the result
 * code into words. ReportPortWords shows a two-line box instead and empties the shared PortWords.
 */
#include <utility>

#include "config/fonts.h"
#include "config/message_box.h"
#include "launch/dos_shell.h"
#include "launch/exec_program.h"
#include "launch/launch_run.h"
#include "platform/machine.h"
#include "ui/console.h"
#include "ui/strings.h"

namespace launch {

namespace {

constexpr size_t MaxBoxLine = 78;

// The high byte of the code gives the kind of failure and the low byte the detail: 302h is DOS
// error 02. A failed program search arrives as 200h plus its negated kind, so NoDirectory (-2) is
// 202h.
std::string Cause(const std::string& name, uint16_t code) {
  const std::string low = ui::HexByte(uint8_t(code & 0xFF));
  if (code == 0x101) return " there was no place to swap QX out of memory.";
  if (code == 0x102) return " QX was too low in memory.";
  if (code == 0x200 || code == 0x202) return " Could not find " + name + ".";
  if (code == 0x201) return " Invalid drive.";
  if ((code >= 0x203 && code <= 0x208) || (code >= 0x500 && code <= 0x502)) return " Problem with EXEC module.";
  if (code >= 0x300 && code <= 0x3FF) return " DOS Error :" + low;
  if (code == 0x400) return " Could not allocate environment buffer.";
  if (code >= 0x600 && code <= 0x6FF) return " Redirection Syntax error.";
  return "Unkown Error :" + low;
}

}  // namespace

void RunErrorReport(const std::string& program, uint16_t result) {
  FullScreenConsole console;
  ui::CurrentAttr = 0x07;
  config::ResetVideoMode();
  ui::WriteLine("QX Error!  Could not execute \"" + program + "\"");
  ui::WriteLine();
  ui::WriteText("Probable cause : ");
  // A text left in FailureText takes precedence over the code.
  ui::WriteLine(FailureText.empty() ? Cause(program, result) : " " + FailureText);
  ui::WriteLine();
  ui::WriteLine(" -- Press any key to return to QX --");
  auto& keyboard = platform::keyboard();
  if (keyboard.KeyPressed()) keyboard.ReadKey();  // typed while the program failed to start
  keyboard.ReadKey();
}

void ReportPortWords() {
  if (PortWords.log.empty()) return;
  // Taking the words out as they are read keeps a second call from showing them again.
  const platform::ProgramWords words = std::exchange(PortWords, {});
  const std::string said =
      words.program + (words.errorLine.empty() ? " wrote no error line." : ": " + words.errorLine);
  config::TwoLineMessageBox(said.substr(0, MaxBoxLine), (words.ending + "  Log: " + words.log).substr(0, MaxBoxLine));
}

}  // namespace launch
