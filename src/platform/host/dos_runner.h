// The DOS runner: a DOS program (neither ELF nor "#!", or a "dos" entry of [programs]) runs in
// DOSBox ([qx] runner = dosbox) with a generated configuration: qx.conf's drives mounted, the
// [serial] ports mapped, and a batch file on a drive of its own that changes to the DOS current
// directory, runs the program with its tail and writes the exit code there for QX.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/exec.h"
#include "platform/host/drives.h"

namespace platform::host {

// Everything one run is made from.
struct DosRun {
  std::vector<DriveMap> drives;        // Z: is left out: DOSBox has its own
  std::array<std::string, 5> serial;   // [serial] COM1..COM4 values (index 1..4)
  std::string currentDir;              // "C:\DOOM2"
  std::string program;                 // "C:\DOOM2\DOOM2.EXE"
  std::string tail;                    // as DOS passes it to the program
  Redirection redirect;                // DOS paths
  std::string runDir;                  // host directory mounted as the runner's own drive
};

struct DosBoxFiles {
  std::string config;  // dosbox.conf: [serial] and the [autoexec] mounts
  std::string batch;   // QXRUN.BAT, CR LF lines
  char runDrive = 0;   // the drive holding QXRUN.BAT and the result
};

inline constexpr const char* kDosBoxBatch = "QXRUN.BAT";
inline constexpr const char* kDosBoxResult = "QXRC.TXT";

// The DOSBox serialN= value of a [serial] line ("disabled" for an empty one, or one DOSBox
// cannot express).
std::string DosBoxSerial(const std::string& line);
// True when DOSBox opens what the [serial] line holds (the device, the port to listen on, the
// far end to call), so QX must let go of it first.
bool DosBoxOpensLine(const std::string& line);
// The configuration and batch for one run; a DOS error when a drive, the program, the current
// directory or the tail cannot be written for DOSBox without changing its meaning.
int MakeDosBoxFiles(const DosRun& run, DosBoxFiles& files);
// The result file's text ("3" and a line end, "none" when the program was not there) → the
// result; false when it holds neither.
bool ParseDosBoxResult(const std::string& text, uint16_t& result, bool& missing);

// Runs a DOS program through DOSBox. `spawn` runs a host command line with the terminal handed over.
class DosRunner {
 public:
  using Spawn = std::function<int(const std::vector<std::string>& args, uint16_t& status)>;
  DosRunner(std::vector<std::string> command, std::vector<DriveMap> drives, std::array<std::string, 5> serial);

  const std::vector<std::string>& command() const { return command_; }
  // Runs just before DOSBox starts: QX lets go of the serial lines that DOSBox opens.
  void BeforeStart(std::function<void()> hook) { beforeStart_ = std::move(hook); }
  // `host` is the runner's command with its host path; the rest as for Exec::Run.
  int Run(Dos& dos, const std::string& host, const std::string& program, const std::string& tail,
          const Redirection& redirect, const Spawn& spawn, uint16_t& result) const;

 private:
  std::vector<std::string> command_;
  std::vector<DriveMap> drives_;
  std::array<std::string, 5> serial_;
  std::function<void()> beforeStart_;
};

}  // namespace platform::host
