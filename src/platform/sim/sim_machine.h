// The simulated machine for tests: DOS drives on temporary directories, video memory with
// no terminal, scripted keys and mouse events, a virtual clock (delays advance it, nothing
// sleeps), and a fatal exit that unwinds to the test instead of ending the process.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/emu/machine_setup.h"
#include "platform/machine.h"
#include "platform/sim/faulty_dos.h"
#include "platform/sim/sim_cdrom.h"
#include "platform/sim/sim_line.h"

namespace platform::sim {

// Thrown by Terminate on the sim machine; RunProgram turns it into the exit code.
struct Terminated {
  int code;
};
// Thrown when the program waits for input that the script does not hold.
struct OutOfInput {};

struct SimOptions {
  std::string programPath = "C:\\QX\\QX.EXE";
  std::vector<std::string> arguments;
  std::vector<char> extraDrives;  // more drives on temp dirs besides C:
  std::vector<char> cdromDrives;  // drives on temp dirs reported as CD-ROM
  char cdAudioDrive = 0;          // MSCDEX serves a simulated drive with this letter; 0: no MSCDEX
  bool mouse = true;              // a mouse driver answers
  std::string currentDir = "C:\\QX";  // created on C:
  std::vector<std::pair<std::string, std::string>> environment;  // set over COMSPEC and PATH
  // Programs run for real as the host runs them, instead of being recorded; without hostExec
  // the programs are only mapped (an "engine" entry is a source port) and recorded.
  bool hostExec = false;
  std::vector<emu::ProgramMap> programs;
};

// The parts of the sim that are the host's own: the DOS drives over its temp directories and,
// with hostExec, the child runner. The test program installs them; the sim never sees host.
struct SimHostParts {
  std::unique_ptr<Dos> (*drives)(emu::DosSetup setup) = nullptr;
  std::unique_ptr<Exec> (*childRunner)(Dos& dos, std::vector<emu::ProgramMap> programs) = nullptr;
};
extern SimHostParts HostParts;

class SimMachine : public Machine {
 public:
  explicit SimMachine(SimOptions options = {});  // installs itself
  ~SimMachine() override;                        // uninstalls and removes its temp dirs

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
  // The report of the program's last end (the run time's error line), empty when it had none.
  std::string Report() const;

  // Host directory behind a drive, and the host path of a DOS path on it.
  std::string HostRoot(char drive) const;
  std::string HostFile(const std::string& dosPath);

  // Every DOS call that changes a file asks the hook first (see faulty_dos.h); none to stop.
  void InjectFaults(FaultHook hook);

  // Input script, consumed in order. Mouse events reach the installed handler when the
  // program next looks at its input (key test, read, wait or delay).
  void PushKey(uint8_t ch, uint8_t scan = 0);
  void PushScan(uint8_t scan);             // an extended key: character 0
  void PushText(const std::string& text);  // plain characters
  void PushMouse(const MouseEvent& event);
  void PushIdle(uint64_t ms);              // the user does nothing for that long
  void Click(int col, int row, bool right = false);  // press and release
  size_t PendingInput() const;

  // Screen contents: row text as code page 437 bytes or as UTF-8, one attribute.
  std::string Row(int row) const;
  std::string RowUtf8(int row) const;
  uint8_t Char(int col, int row) const;
  uint8_t Attr(int col, int row) const;
  std::string Screen() const;  // all 25 rows in UTF-8, one per line

  // A UART on COMn (1..4) wired to a scripted far end; without one a port is absent.
  SimLine& AttachLine(int port);
  void AttachLine(int port, std::unique_ptr<emu::LineBackend> line);  // a real one (a pty, a modem)

  uint64_t Now() const;              // virtual milliseconds
  int WaitCount() const;             // the program's waits for input (WaitInput)
  SimCdDrive& CdDrive();             // the drive of SimOptions::cdAudioDrive
  std::vector<std::pair<int, int>> Tones() const;  // (frequency, ms) played
  std::string ScreenAtTone(size_t index) const;    // the screen shown when that tone sounded
  // The glyphs of the user font loaded since the last mode set (256 x height bytes), or none.
  std::vector<uint8_t> LoadedFont() const;

  // Programs run through Exec (unless hostExec): the sim records them and answers with `execResult`, or
  // fails the run with the DOS error `execError` (ProgramMissing included) when it is set.
  struct ExecCall {
    std::string program, tail, currentDir;
    Redirection redirect;
    std::vector<Key> keys;  // what the program placed in the keyboard buffer, read by the child
    std::string offer;      // the net game's offer given for this run
  };
  std::vector<ExecCall> execCalls;
  // The far QXs' offers by the address asked (what their TCP line would answer), and the
  // addresses asked.
  std::map<std::string, std::string> farOffers;
  std::vector<std::string> offerAddresses;
  // The game a local search finds (its address, "" for none), and the ports searched.
  std::string lanHost;
  std::vector<std::string> lanSearches;
  std::function<uint16_t(const ExecCall&)> execResult;  // default: exit code 0
  int execError = 0;
  // The engines every game program has, the choices made (program, name) and their answer,
  // and why no net game can be played (empty: it can).
  EngineChoice engines;
  std::vector<std::pair<std::string, std::string>> chosenEngines;
  std::string chooseAnswer;
  std::string noNetGame;

  // What the machine's set-up has for the console at start-up, handed out once.
  std::vector<std::string> startupNotes;
  std::vector<std::string> TakeStartupNotes() override { return std::exchange(startupNotes, {}); }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs the body on the installed machine; returns the exit code when it ended through
// Terminate, or -1 when it returned normally.
int RunProgram(const std::function<void()>& body);

}  // namespace platform::sim
