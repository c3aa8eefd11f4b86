// EXIT, which the DOS shell's line asks for, ends the user's own shell as it ends COMMAND.COM.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::host {

// Prepares the interactive shell of `args` (its path first) to know EXIT for as long as this
// object lives: bash gets a start-up file that reads ~/.bashrc and then defines it, zsh a
// start-up directory whose files read the user's own and then define it, fish an init
// command, and a shell that reads $ENV (sh, dash, ksh) a file that defines it, unless the
// user has an $ENV of their own. Other shells start as they are ("exit" ends them).
class ExitAlias {
 public:
  explicit ExitAlias(std::vector<std::string>& args);
  ~ExitAlias();
  ExitAlias(const ExitAlias&) = delete;
  ExitAlias& operator=(const ExitAlias&) = delete;

 private:
  bool Keep(int fd, const std::string& path, const std::string& text);
  void Bash(std::vector<std::string>& args);
  void EnvShell();
  void Zsh();
  // Sets a variable of QX's environment (which the shell inherits) until the destructor.
  void SetEnv(const char* name, const std::string& value);

  std::vector<std::string> files_;  // removed at the end, then dir_
  std::string dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;  // name, old value
};

}  // namespace platform::host
