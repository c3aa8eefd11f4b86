/*
 * The last part of args[0] picks the method, so args must not be empty. fish and bash learn EXIT
 * through added arguments, zsh and the $ENV shells through a changed environment, so the shell has
 * to start after the constructor and while the object lives. Files, directory and old variable
 * values are recorded as they arise, for the destructor to undo. If a start-up file cannot be
 * written whole, the shell starts without the alias.
 */
#include "platform/host/exit_alias.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/host/temp_dir.h"

namespace platform::host {

namespace {

bool WriteAll(int fd, const std::string& text) {
  return write(fd, text.data(), text.size()) == ssize_t(text.size());
}

// A word the shell reads back as `s` whatever it holds.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  // A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

ExitAlias::ExitAlias(std::vector<std::string>& args) {
  const std::string base = args[0].substr(args[0].rfind('/') + 1);
  if (base == "fish") {
    args.insert(args.begin() + 1, {"--init-command", "function EXIT; exit; end"});
  } else if (base == "bash") {
    Bash(args);
  } else if (base == "zsh") {
    Zsh();
  } else if ((base == "sh" || base == "dash" || base == "ksh" || base == "mksh" || base == "ash") &&
             std::getenv("ENV") == nullptr) {
    EnvShell();
  }
}

ExitAlias::~ExitAlias() {
  for (const auto& [name, value] : savedEnv_)
    value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  // Files go first, since rmdir refuses a directory that still holds something.
  for (const std::string& f : files_) unlink(f.c_str());
  if (!dir_.empty()) rmdir(dir_.c_str());
}

void ExitAlias::SetEnv(const char* name, const std::string& value) {
  const char* old = std::getenv(name);
  // Copied before setenv, which may invalidate what getenv returned; nullopt marks a variable to
  // unset again.
  savedEnv_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
  setenv(name, value.c_str(), 1);
}

// Writes a new start-up file (`fd`, just made at `path`), removed with this object.
bool ExitAlias::Keep(int fd, const std::string& path, const std::string& text) {
  if (fd < 0) return false;
  // Recorded before the write, so a file cut short by a full disk is removed too.
  files_.push_back(path);
  bool ok = WriteAll(fd, text);
  close(fd);
  return ok;
}

void ExitAlias::Bash(std::vector<std::string>& args) {
  std::string path = TempDir() + "/qxshell.XXXXXX";
  // --rcfile takes the place of ~/.bashrc, so the file reads that itself. bash wants long options
  // before single-letter ones, hence the insertion right after the shell's path.
  if (Keep(mkstemp(path.data()), path, "[ -r ~/.bashrc ] && . ~/.bashrc\nalias EXIT=exit\n"))
    args.insert(args.begin() + 1, {"--rcfile", path});
}

void ExitAlias::EnvShell() {
  std::string path = TempDir() + "/qxshell.XXXXXX";
  if (Keep(mkstemp(path.data()), path, "alias EXIT=exit\n")) SetEnv("ENV", path);
}

// zsh reads its start-up files from $ZDOTDIR: a directory of QX's whose .zshenv reads the
// user's .zshenv, and whose .zshrc puts the user's ZDOTDIR back, reads the user's .zshrc and
// defines EXIT.
void ExitAlias::Zsh() {
  std::string dir = TempDir() + "/qxzsh.XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return;
  dir_ = dir;
  const char* own = std::getenv("ZDOTDIR");
  const std::string user = own != nullptr && *own != '\0' ? Quoted(own) : "$HOME";
  // The user's .zshenv may change ZDOTDIR, so the value it leaves is what .zshrc gets. ZDOTDIR
  // then points back here, or zsh would miss this directory's .zshrc.
  const std::string zshenv = "ZDOTDIR=" + user + "\n[[ -r $ZDOTDIR/.zshenv ]] && . $ZDOTDIR/.zshenv\n" +
                             "QX_USER_ZDOTDIR=$ZDOTDIR\nZDOTDIR=" + Quoted(dir) + "\n";
  const std::string zshrc = std::string("ZDOTDIR=$QX_USER_ZDOTDIR\nunset QX_USER_ZDOTDIR\n") +
                            "[[ -r $ZDOTDIR/.zshrc ]] && . $ZDOTDIR/.zshrc\n" +
                            (own == nullptr ? "unset ZDOTDIR\n" : "") + "alias EXIT=exit\n";
  for (const auto& [name, text] : {std::pair{".zshenv", zshenv}, std::pair{".zshrc", zshrc}}) {
    std::string path = dir + "/" + name;
    if (!Keep(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600), path, text)) return;
  }
  // Set last: with one of the two files missing, zsh keeps its usual start-up.
  SetEnv("ZDOTDIR", dir);
}

}  // namespace platform::host
