// Child programs on Linux: a program file found by its DOS name runs by its content (an ELF
// binary or a "#!" script through execve, no shell), Z:\COMMAND.COM is the user's shell, and
// qx.conf's [programs] section maps DOS programs to host commands.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/emu/machine_setup.h"
#include "platform/exec.h"
#include "platform/host/dos_runner.h"
#include "platform/host/drives.h"
#include "platform/host/engine_bridge.h"

namespace platform::host {

using emu::ProgramMap;

ProgramMap ParseProgramMap(const std::string& program, const std::string& value);

// A command tail as argument words: split on blanks and tabs, double quotes group and are
// dropped, nothing else is special.
std::vector<std::string> SplitTail(const std::string& tail);

// A host command as execvp would find it (on the host PATH unless it holds a "/"; then in
// the games directories), without running anything; empty when there is none.
std::string FindHostCommand(const std::string& name,
                            const std::vector<std::string>& gamesDirs = {"/usr/games", "/usr/local/games"});

// An ELF binary or a "#!" script: what execve runs by itself.
bool IsHostProgram(const std::string& hostPath);

// The exit status of a child as DOS reports it: termination type in the high byte (1 for
// SIGINT, 2 with 128 + signal for any other signal), exit code in the low byte.
uint16_t DosResultOf(int waitStatus);

class ChildRunner : public Exec {
 public:
  // handOver/takeBack give the terminal to the child and take it back (empty: nothing to do).
  ChildRunner(Dos& dos, std::vector<ProgramMap> programs, std::function<void()> handOver = {},
              std::function<void()> takeBack = {});
  int Run(const std::string& program, const std::string& tail, const Redirection& redirect,
          uint16_t& result) override;
  // DOS programs run through this runner; without one they fail with DOS error 11.
  void UseDosRunner(DosRunner runner) { dosRunner_ = std::move(runner); }
  ProgramKind MappingOf(const std::string& program) override;
  std::string FailureText() override;
  void OfferNetGame(const std::string& text) override { offer_ = text; }
  OfferFetch FetchNetOffer(const std::string& address, size_t limit, std::string& text) override;
  std::string FindNetHost(const std::string& port) override;
  // The game programs' engines (engine_choice.cpp): the ports installed, the entries in use
  // where qx.conf's [programs] says nothing, and qx.conf, where a choice is kept.
  void UseEngines(std::vector<Port> ports, std::vector<ProgramMap> chosen, std::string configPath);
  EngineChoice EnginesOf(const std::string& program) override;
  std::string ChooseEngine(const std::string& program, const std::string& name) override;
  std::string NoNetGame(const std::string& program) override;
  ProgramWords LastWords() override;

 private:
  int Spawn(const std::vector<std::string>& args, const Redirection& redirect, uint16_t& result);
  int RunCommandCom(const std::string& tail, const Redirection& redirect, uint16_t& result);
  int RunFile(const std::string& dosPath, const std::string& tail, const Redirection& redirect, uint16_t& result);
  int RunDos(const std::string& dosPath, const std::string& tail, const Redirection& redirect, uint16_t& result);
  const ProgramMap* MapOf(const std::string& program);
  // FindHostCommand; when the command is not installed, the failure text names it.
  std::string HostCommand(const std::string& name);
  const ProgramMap* MapIn(const std::vector<ProgramMap>& maps, const std::string& program);
  // A DOOM source port in the place of the DOS game (engine_run.cpp).
  int RunEngine(const ProgramMap& map, const std::string& program, const std::string& tail, std::string offer,
                const Redirection& redirect, uint16_t& result);
  int RunNetGame(std::vector<std::string> args, const NetGame& game, std::string offer,
                 const Redirection& redirect, uint16_t& result);
  // A host file name that the port's response file cannot hold as one word: nothing runs.
  int Refuse(const std::string& hostName);
  // A run of the port with its output in its log; `said`, when given, gets the end of its
  // error output.
  int SpawnPort(const std::vector<std::string>& args, const Redirection& redirect, uint16_t& result,
                std::string* said = nullptr);

  Dos& dos_;
  std::vector<ProgramMap> programs_;  // qx.conf's [programs]: they win
  std::vector<Port> ports_;
  std::vector<ProgramMap> chosen_;  // the game programs' engines otherwise
  std::string configPath_;
  std::function<void()> handOver_, takeBack_;
  std::optional<DosRunner> dosRunner_;
  std::string failure_;
  std::string offer_;  // for the next run that hosts a net game
  int status_ = 0;   // the wait status of the last run
  std::string log_;  // the log of the port that runs
  ProgramWords words_;
};

}  // namespace platform::host
