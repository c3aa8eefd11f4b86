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
// [environment] extra DOS variables, [programs] how this host runs DOS programs, [serial] and
// [phonebook] (serial_host.h).
struct HostConfig {
  std::vector<DriveMap> drives;
  std::string programDir = "C:\\QX";
  std::string runner;
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<ProgramMap> programs;
  SerialConfig serial;   // [serial] COM1..COM4 and [phonebook] (serial_host.h)
  std::string dataHome;  // $XDG_DATA_HOME/qx
  std::string error;     // the first line QX cannot start with, e.g. a drive mapped twice
};

// Reads the configuration text; `home` expands "~". Unknown lines are ignored.
HostConfig ParseHostConfig(const std::string& text, const std::string& home);
// Where qx.conf is looked for: $QX_CONF, else $XDG_CONFIG_HOME/qx/qx.conf.
std::string HostConfigPath();
// The whole set-up: default C: and the built-in Z: created, the program's directory found
// through the DOS drives (created when missing) and given every shipped data file it lacks.
// Returns an empty text, or why QX cannot start.
std::string PrepareDos(const HostConfig& config, const std::vector<std::string>& arguments,
                       const std::string& dataSource, DosSetup& setup);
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::host
