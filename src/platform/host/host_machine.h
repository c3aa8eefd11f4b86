// The Linux machine: DOS drives from qx.conf, the ncurses terminal, the real clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/child.h"
#include "platform/host/drives.h"
#include "platform/host/serial_host.h"
#include "platform/machine.h"

namespace platform::host {

// What qx.conf says (INI): [drives] letters to host directories ("C = ~/dos",
// "D = /media/cdrom cdrom"), [qx] program = C:\QX and runner = a DOS program runner,
// [environment] extra DOS variables, [programs] how this host runs DOS programs, [engines] the
// engine picked for DOOM.EXE and DOOM2.EXE (engine_choice.h), [serial] and [phonebook]
// (serial_host.h).
struct HostConfig {
  std::vector<DriveMap> drives;
  std::string programDir = "C:\\QX";
  std::string runner;
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<ProgramMap> programs;
  std::vector<std::pair<std::string, std::string>> engines;  // [engines]: the game programs' engines chosen
  SerialConfig serial;   // [serial] COM1..COM4 and [phonebook] (serial_host.h)
  std::string dataHome;  // $XDG_DATA_HOME/qx
  std::string error;     // the first line QX cannot start with, e.g. a drive mapped twice
};

// Reads the configuration text; `home` expands "~". Unknown lines are ignored.
HostConfig ParseHostConfig(const std::string& text, const std::string& home);
// Where qx.conf is looked for: $QX_CONF, else $XDG_CONFIG_HOME/qx/qx.conf.
std::string HostConfigPath();
// The text of qx.conf; `found` false, and no error, when there is none. A file that is not a
// regular one (a FIFO, a device) or larger than kHostConfigMax is refused: the error says why.
inline constexpr long kHostConfigMax = 256 * 1024;
std::string ReadHostConfig(const std::string& path, std::string& text, bool& found);
// The whole set-up: default C: and the built-in Z: created, the program's directory found
// through the DOS drives (created when missing) and given every shipped data file it lacks
// (one that cannot be copied is a line in setup.notes). Returns an empty text, or why QX
// cannot start.
std::string PrepareDos(const HostConfig& config, const std::vector<std::string>& arguments,
                       const std::string& dataSource, DosSetup& setup);
// Every file under the host directory `from` that the DOS directory `to` lacks, copied whole
// or not at all; each one that could not be copied adds a line to `notes`.
void CopyShippedData(Dos& dos, const std::string& from, const std::string& to, std::vector<std::string>& notes);
// One QX per program directory: a lock on the host directory itself, held by `fd` until the
// process ends, however it ends. False when another process holds it.
bool LockDirectory(const std::string& hostDir, int& fd);

class HostMachine : public Machine {
 public:
  HostMachine(int argc, char** argv);
  ~HostMachine() override;

  Dos& dos() override;
  Video& video() override;
  Keyboard& keyboard() override;
  Mouse& mouse() override;
  Timer& timer() override;
  Speaker& speaker() override;
  Exec& exec() override;
  Serial& serial() override;
  CdRom& cdrom() override;
  [[noreturn]] void Terminate(int code, const std::string& report) override;
  std::vector<std::string> TakeStartupNotes() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::host
