/*
 * Starts a program for the DOS side as a Linux child process and turns its end into a DOS result.
 * Run first looks for a mapping, then treats Z:\COMMAND.COM as a shell, and otherwise lets the
 * file's first bytes decide between direct execution and the DOS runner. Host programs, shells and
 * the runner's own process all start through Spawn, which opens redirections, hands over the
 * terminal, forks and waits. The returned int says whether the program could be started; how it
 * ended goes into `result`. Run clears the failure text that HostCommand may set, so that text
 * belongs to the latest run.
 */
#include "platform/host/child.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/host/exit_alias.h"

extern char** environ;

namespace platform::host {

namespace {

// The cast matters: toupper is undefined for a negative char, which a byte above 127 may be.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string TrimLeft(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a);
}

// Serves both opening redirections and a failed start. ENOEXEC, for one, has no case of its own
// and ends as BadFormat.
int DosErrorOf(int err) {
  switch (err) {
    case ENOENT: return doserr::FileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return doserr::PathNotFound;
    case EACCES: case EPERM: case ETXTBSY: case EROFS: return doserr::AccessDenied;
    case ENOMEM: case EAGAIN: return doserr::InsufficientMemory;
    case E2BIG: return doserr::BadEnvironment;
    case EMFILE: case ENFILE: return doserr::TooManyOpenFiles;
    default: return doserr::BadFormat;
  }
}

// An empty path is what HostPath gives for a DOS path that leads nowhere. stat follows links, so a
// link to a regular file counts.
bool IsRegularFile(const std::string& path) {
  struct stat st{};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The text after the first word, which may be quoted: the tail of "/C PROG.EXE tail".
std::string AfterFirstWord(const std::string& text) {
  // For a blank text this is npos, which fails both size tests below and gives an empty tail.
  // Otherwise the blank before the tail is kept: "PROG.EXE /x" gives " /x".
  size_t i = text.find_first_not_of(" \t");
  for (bool quoted = false; i < text.size() && (quoted || (text[i] != ' ' && text[i] != '\t')); ++i)
    if (text[i] == '"') quoted = !quoted;
  return i < text.size() ? text.substr(i) : std::string();
}

std::string UserShell() {
  const char* shell = std::getenv("SHELL");
  return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

// Opens the host file behind a redirection; -1 with the DOS error in `error`.
int OpenRedirect(Dos& dos, const std::string& dosPath, int flags, int& error) {
  std::string host = dos.HostPath(dosPath);
  // O_CLOEXEC closes only this descriptor at exec; the copy dup2 makes in the child does not
  // inherit the flag. The mode counts only when the flags hold O_CREAT.
  int fd = host.empty() ? -1 : open(host.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) error = host.empty() ? doserr::PathNotFound : DosErrorOf(errno);
  return fd;
}

// The parent's interrupt and quit keys belong to the child while it runs.
class SignalsToChild {
 public:
  // Must be constructed before the fork, so that no key press can end the parent once the child
  // runs. The old handlers are kept for the destructor.
  SignalsToChild() {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &int_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~SignalsToChild() {
    sigaction(SIGINT, &int_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }
  SignalsToChild(const SignalsToChild&) = delete;
  SignalsToChild& operator=(const SignalsToChild&) = delete;

 private:
  struct sigaction int_{}, quit_{};
};

// In the child between fork and exec: nothing that allocates.
[[noreturn]] void ChildExec(char* const argv[], const char* dir, const int fds[3], int errorPipe) {
  // Ignored signals stay ignored across execve, so without this the child would inherit the
  // SIG_IGN that SignalsToChild has just set. The signal mask is inherited too and is cleared
  // below.
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGWINCH, SIGTSTP}) std::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int err = 0;
  // Done in the child, so the parent's own working directory never moves.
  if (chdir(dir) != 0) err = errno;
  // A descriptor of -1 means no redirection: the child keeps the parent's handle.
  for (int h = 0; h < 3 && err == 0; ++h)
    if (fds[h] >= 0 && dup2(fds[h], h) < 0) err = errno;
  // Only the standard handles go to the program, as DOS passes only its first five.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  if (err == 0) {
    execve(argv[0], argv, environ);
    err = errno;
  }
  (void)!write(errorPipe, &err, sizeof err);
  // _exit, not exit: the parent's exit handlers and unflushed stdio buffers were copied by fork
  // and must not run or be written twice.
  _exit(127);
}

}  // namespace

bool IsHostProgram(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4] = {};
  ssize_t n = read(fd, head, sizeof head);
  close(fd);
  // The literal is split because "\x7fE" would be read as one longer hex escape. A file that is
  // too short or cannot be read is no host program, and RunFile then passes it to the DOS runner.
  return (n >= 2 && head[0] == '#' && head[1] == '!') || (n == 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0);
}

std::string FindHostCommand(const std::string& name, const std::vector<std::string>& gamesDirs) {
  // The execute bit alone is not enough, since directories usually carry it as well.
  auto runnable = [](const std::string& p) { return IsRegularFile(p) && access(p.c_str(), X_OK) == 0; };
  if (name.find('/') != std::string::npos) return runnable(name) ? name : "";
  const char* path = std::getenv("PATH");
  // Then where Debian installs games, which a user's PATH may lack.
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (const std::string& dir : gamesDirs) dirs += ":" + dir;
  for (size_t start = 0;;) {
    size_t end = dirs.find(':', start);
    // For the last directory `end` is npos, and substr cuts the huge count down to the rest of the
    // string. An empty entry stands for the current directory, as in any PATH.
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (runnable(candidate)) return candidate;
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

// The first word is the kind, in lower case, and the rest is the command: "Host  less -R" gives
// "host" and "less -R". A lone kind leaves the command empty, which Run rejects for "host".
ProgramMap ParseProgramMap(const std::string& program, const std::string& value) {
  ProgramMap m;
  m.program = program;
  std::string v = TrimLeft(value);
  size_t sp = v.find_first_of(" \t");
  m.kind = v.substr(0, sp);
  for (char& c : m.kind) c = char(std::tolower(static_cast<unsigned char>(c)));
  m.command = sp == std::string::npos ? "" : TrimLeft(v.substr(sp));
  return m;
}

// `inWord` is kept apart from the word's length so that "" yields an empty argument. The tail a "b
// c"d gives the two words a and b cd; a quote left open runs to the end.
std::vector<std::string> SplitTail(const std::string& tail) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : tail) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// Exit code 3 gives 0x0003, SIGINT 0x0100, and SIGKILL (9) 0x0289, as 128 + 9 is 0x89.
uint16_t DosResultOf(int status) {
  if (WIFEXITED(status)) return uint16_t(WEXITSTATUS(status) & 0xFF);
  if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    return sig == SIGINT ? 0x0100 : uint16_t(0x0200 | ((128 + sig) & 0xFF));
  }
  return 0x0200;
}

ChildRunner::ChildRunner(Dos& dos, std::vector<ProgramMap> programs, std::function<void()> handOver,
                         std::function<void()> takeBack)
    : dos_(dos), programs_(std::move(programs)), handOver_(std::move(handOver)), takeBack_(std::move(takeBack)) {}

// An entry with a drive or directory must equal the full path, so `program` has to arrive as one;
// a bare name matches in any directory. The first match wins. The pointer refers into `maps` and
// lasts only while that vector is unchanged.
const ProgramMap* ChildRunner::MapIn(const std::vector<ProgramMap>& maps, const std::string& program) {
  const std::string full = Upper(program);
  // Without a separator find_last_of gives npos, and npos + 1 is 0: the whole string is the name.
  const std::string name = full.substr(full.find_last_of("\\:") + 1);
  for (const ProgramMap& m : maps) {
    const bool byPath = m.program.find_first_of("\\:") != std::string::npos;
    if (byPath ? Upper(dos_.FullPath(m.program)) == full : Upper(m.program) == name) return &m;
  }
  return nullptr;
}

const ProgramMap* ChildRunner::MapOf(const std::string& program) {
  const ProgramMap* m = MapIn(programs_, program);
  return m != nullptr ? m : MapIn(chosen_, program);
}

ProgramKind ChildRunner::MappingOf(const std::string& program) {
  const ProgramMap* m = MapOf(program);
  if (m == nullptr) return ProgramKind::File;
  return m->kind == "host" ? ProgramKind::Host : m->kind == "engine" ? ProgramKind::Engine : ProgramKind::Dos;
}

std::string ChildRunner::FailureText() { return failure_; }
ProgramWords ChildRunner::LastWords() { return words_; }

std::string ChildRunner::HostCommand(const std::string& name) {
  std::string found = FindHostCommand(name);
  if (found.empty()) failure_ = "Could not find the command " + name + ".";
  return found;
}

int ChildRunner::Run(const std::string& program, const std::string& tail, const Redirection& redirect,
                     uint16_t& result) {
  result = 0;
  failure_.clear();
  words_ = {};
  // Mappings come first, so an entry can take the place of any program, even Z:\COMMAND.COM, and
  // its DOS file need not exist for a "host" entry.
  if (const ProgramMap* m = MapOf(program)) {
    if (m->kind == "dos") return RunDos(program, tail, redirect, result);
    if (m->kind == "engine") return RunEngine(*m, program, tail, redirect, result);
    if (m->kind != "host") return doserr::BadFormat;
    std::vector<std::string> args = SplitTail(m->command);
    if (args.empty()) return doserr::BadFormat;
    // execve searches no PATH, so the name must become a path here. The mapped command's own words
    // stay ahead of those from the tail.
    args[0] = HostCommand(args[0]);
    if (args[0].empty()) return ProgramMissing;
    for (std::string& word : SplitTail(tail)) args.push_back(std::move(word));
    return Spawn(args, redirect, result);
  }
  if (Upper(program) == "Z:\\COMMAND.COM") return RunCommandCom(tail, redirect, result);
  return RunFile(program, tail, redirect, result);
}

// The built-in command interpreter: the user's shell, or "/C text" (after any other switches,
// which it ignores). A text whose first word names a DOS file (a batch file, a program) runs
// that file with the other words; any other text is a command for the user's shell.
int ChildRunner::RunCommandCom(const std::string& tail, const Redirection& redirect, uint16_t& result) {
  std::string t = TrimLeft(tail);
  // Drops switches up to /C: "/E:1024 /C DIR" becomes "/C DIR". What is left is empty, starts with
  // /C, or is not a switch at all; only the /C form runs a text.
  while (!t.empty() && t[0] == '/' && (t.size() < 2 || std::toupper(static_cast<unsigned char>(t[1])) != 'C')) {
    size_t end = t.find_first_of(" \t", 1);
    t = end == std::string::npos ? "" : TrimLeft(t.substr(end));
  }
  if (t.size() < 2 || t[0] != '/') {
    std::vector<std::string> args = {UserShell()};
    // Lives until Spawn has returned, so it covers the shell's whole run.
    ExitAlias exitAlias(args);
    return Spawn(args, redirect, result);
  }
  std::string text = TrimLeft(t.substr(2));
  std::vector<std::string> words = SplitTail(text);
  if (words.empty()) return doserr::None;
  std::string file = dos_.FullPath(words[0]);
  // The tail is cut from the raw text rather than joined from `words`, which have lost their
  // quotes and spacing.
  if (!file.empty() && IsRegularFile(dos_.HostPath(file))) return RunFile(file, AfterFirstWord(text), redirect, result);
  return Spawn({UserShell(), "-c", text}, redirect, result);
}

int ChildRunner::RunFile(const std::string& dosPath, const std::string& tail, const Redirection& redirect,
                         uint16_t& result) {
  std::string host = dos_.HostPath(dosPath);
  if (!IsRegularFile(host)) return ProgramMissing;
  if (!IsHostProgram(host)) return RunDos(dosPath, tail, redirect, result);
  std::vector<std::string> args = SplitTail(tail);
  args.insert(args.begin(), host);
  return Spawn(args, redirect, result);
}

int ChildRunner::RunDos(const std::string& dosPath, const std::string& tail, const Redirection& redirect,
                        uint16_t& result) {
  // Also reached directly for a "dos" mapping, which skips the look at the file's content.
  if (!dosRunner_) return doserr::BadFormat;  // a DOS program, and no runner for it
  if (!IsRegularFile(dos_.HostPath(dosPath))) return ProgramMissing;
  const std::string runner = dosRunner_->command().empty() ? "" : HostCommand(dosRunner_->command().front());
  if (runner.empty()) return ProgramMissing;
  // Passes no redirection to Spawn: the runner writes it into the batch line, where it applies to
  // the DOS program and not to DOSBox itself.
  auto spawn = [this](const std::vector<std::string>& args, uint16_t& status) { return Spawn(args, {}, status); };
  return dosRunner_->Run(dos_, runner, dosPath, tail, redirect, spawn, result);
}

// Both failures before the fork and a failed exec come back as DOS errors with `result` untouched.
// Redirections are opened before the terminal is handed over, so a bad path never disturbs the
// screen.
int ChildRunner::Spawn(const std::vector<std::string>& args, const Redirection& redirect, uint16_t& result) {
  std::string dir;
  if (int e = dos_.CurrentDir(dos_.CurrentDrive(), dir); e != 0) return e;
  const std::string hostDir = dos_.HostPath(dir);
  if (hostDir.empty()) return doserr::PathNotFound;

  int error = 0;
  int fds[3] = {-1, -1, -1};
  auto closeAll = [&fds] {
    for (int& fd : fds)
      if (fd >= 0) close(fd), fd = -1;
  };
  const int outMode = O_WRONLY | O_CREAT;
  if (!redirect.input.empty()) fds[0] = OpenRedirect(dos_, redirect.input, O_RDONLY, error);
  if (error == 0 && !redirect.output.empty())
    fds[1] = OpenRedirect(dos_, redirect.output, outMode | (redirect.appendOutput ? O_APPEND : O_TRUNC), error);
  if (error == 0 && !redirect.error.empty())
    fds[2] = OpenRedirect(dos_, redirect.error, outMode | (redirect.appendError ? O_APPEND : O_TRUNC), error);
  int errorPipe[2];
  // Tells a failed start from a program that ran: a successful exec closes the write end and the
  // parent reads end of file, while a failure sends errno.
  if (error == 0 && pipe2(errorPipe, O_CLOEXEC) != 0) error = DosErrorOf(errno);
  if (error != 0) {
    closeAll();
    return error;
  }

  std::vector<char*> argv;
  // The pointers refer into `args`, which must outlive the exec. The array is built before the
  // fork because the child must not allocate.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (handOver_) handOver_();
  int childError = 0, status = 0;
  {
    SignalsToChild signals;
    pid_t pid = fork();
    if (pid == 0) ChildExec(argv.data(), hostDir.c_str(), fds, errorPipe[1]);
    // The parent's copy has to go before the read, or end of file would never come and the read
    // would block forever.
    close(errorPipe[1]);
    if (pid < 0) {
      childError = errno;
    } else {
      ssize_t n;
      while ((n = read(errorPipe[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
      }
      if (n != sizeof childError) childError = 0;
      // Waits even after a failed exec, so that no zombie process is left.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    close(errorPipe[0]);
  }
  // The signal handlers are already restored here, as the block above has ended, and only then
  // does the parent take the terminal back.
  closeAll();
  if (takeBack_) takeBack_();
  if (childError != 0) return DosErrorOf(childError);
  status_ = status;
  result = DosResultOf(status);
  return doserr::None;
}

}  // namespace platform::host
