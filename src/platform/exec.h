// Running another program (DOS EXEC, interrupt 21h function 4Bh).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Standard handles of the child put on files: fully qualified DOS paths, empty for the
// handle QX has. The files exist when Run is called (created or truncated by the caller).
struct Redirection {
  std::string input, output, error;
  bool appendOutput = false, appendError = false;
  bool operator==(const Redirection&) const = default;
};

// Run's answer when the program, or the host command it is mapped to, cannot be found.
inline constexpr int ProgramMissing = -1;

// File: run as the file found. Host: a host command in its place. Engine: a DOOM source
// port that needs no program file. Dos: the DOS program file through the DOS runner.
enum class ProgramKind { File, Host, Engine, Dos };

// The engines that can play a game program, as the game button's list shows them.
struct EngineChoice {
  std::vector<std::string> names;  // in QX's order of preference
  int inUse = -1;                  // the one the program runs with; -1: none of them
  std::string setBy;               // the qx.conf [programs] key that decides, when the user wrote one
};

// What a program whose output the machine keeps in a log (a source port) said when it ended
// with a failure status or by a signal, in code page 437. Empty `log`: nothing to tell.
struct ProgramWords {
  std::string program;    // the host program's name, such as "crispy-doom"
  std::string errorLine;  // its last line on the error output; empty when it wrote none
  std::string ending;     // how it ended, in words: "Ended with exit code 255."
  std::string log;        // the log's DOS path
};

class Exec {
 public:
  virtual ~Exec() = default;
  // Run the program file (a fully qualified DOS path) with the command tail in the current
  // directory; the terminal is handed over and taken back. Returns a DOS error number (or
  // ProgramMissing); on success `result` holds the termination type in its high byte
  // (0 normal, 1 Ctrl-C, 2 aborted) and the exit code in its low byte.
  virtual int Run(const std::string& program, const std::string& tail, const Redirection& redirect,
                  uint16_t& result) = 0;
  // How this machine maps a program (a fully qualified DOS path) to one of its own.
  virtual ProgramKind MappingOf(const std::string& program) { (void)program; return ProgramKind::File; }
  // Why the last Run failed, when the machine can say more than its DOS error; else empty.
  virtual std::string FailureText() { return ""; }
  // The engines this machine has for a game program (a fully qualified DOS path).
  virtual EngineChoice EnginesOf(const std::string& program) { (void)program; return {}; }
  // The program runs with the engine of that name from now on, also at later starts: an empty
  // text, or why the choice cannot be kept.
  virtual std::string ChooseEngine(const std::string& program, const std::string& name) {
    (void)program, (void)name;
    return "no engines here";
  }
  // Why the game program can play no net game (its engine has none); empty when it can.
  virtual std::string NoNetGame(const std::string& program) { (void)program; return ""; }
  // What the program of the last Run said before it failed, when the machine logged it.
  virtual ProgramWords LastWords() { return {}; }
};

}  // namespace platform
