/*
 * Keeps a row of log files per game program and turns the end of a run into words for the user.
 * StartPortLog moves the older logs along and makes the new one, and ErrorFileOf names the error
 * file in the same directory. MoveErrorOutput later empties that file into the log and hands back
 * its tail, the kind of text LastErrorLine and IsFailure read. Nothing is remembered between the
 * calls: the files and the passed strings carry it all.
 */
#include "platform/host/port_log.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"

namespace platform::host {

namespace {

// The log of the run and the three before it.
constexpr int KeptLogs = 4;
// Enough of the end of the error output for its last lines, however much the port wrote.
constexpr uint32_t TailBytes = 4096;
// Where the error output waits during a run: a name of QX's own, as one port runs at a time.
constexpr const char* ErrorFile = "QXPORT.ERR";

bool Exists(Dos& dos, const std::string& path) {
  SearchRec search;
  return dos.FindFirst(path, fattr::AnyFile, search) == doserr::None;
}

// "C:\QX\DOOM2." and the extension of the n-th log: LOG, then LO1, LO2, ...
std::string LogName(const std::string& stem, int n) { return stem + (n == 0 ? "LOG" : "LO" + std::to_string(n)); }

}  // namespace

std::string StartPortLog(Dos& dos, const std::string& program) {
  const std::string qx = dos.ProgramPath();
  std::string name = program.substr(program.find_last_of("\\:") + 1);
  name = name.substr(0, name.find('.'));
  if (name.empty()) return "";
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::string stem = qx.substr(0, qx.find_last_of('\\') + 1) + name + ".";
  // Goes from the oldest down so that no log is overwritten before it has moved: LO2 to LO3, LO1
  // to LO2, LOG to LO1. A gap in the row just skips its step.
  for (int n = KeptLogs - 1; n > 0; --n)
    if (Exists(dos, LogName(stem, n - 1))) dos.Replace(LogName(stem, n - 1), LogName(stem, n));
  int handle = -1;
  if (dos.Create(LogName(stem, 0), handle) != doserr::None) return "";
  dos.Close(handle);
  return LogName(stem, 0);
}

std::string ErrorFileOf(const std::string& log) { return log.substr(0, log.rfind('\\') + 1) + ErrorFile; }

std::string MoveErrorOutput(Dos& dos, const std::string& errorFile, const std::string& log) {
  int from = -1, to = -1;
  std::string tail;
  if (dos.Open(errorFile, OpenMode::Read, from) != doserr::None) return tail;
  uint32_t size = 0, done = 0;
  dos.FileSize(from, size);
  if (dos.Open(log, OpenMode::Write, to) == doserr::None) {
    uint32_t end = 0;
    dos.FileSize(to, end);
    dos.Seek(to, end);
    dos.Copy(from, 0, to, size, done);
    dos.Close(to);
  }
  // A short output is taken whole: 1000 bytes give a tail of 1000 from offset 0, 10000 give 4096
  // from offset 5904. The tail is read even when the log could not be opened.
  tail.resize(std::min(size, TailBytes));
  dos.Seek(from, size - uint32_t(tail.size()));
  dos.Read(from, tail.data(), uint32_t(tail.size()), done);
  tail.resize(done);
  dos.Close(from);
  dos.Delete(errorFile);
  return tail;
}

std::string LastErrorLine(const std::string& text) {
  size_t end = text.size();
  while (end > 0) {
    const size_t start = text.find_last_of('\n', end - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    std::string line = text.substr(from, end - from);
    // The cast keeps bytes from 0x80 up out of the blanking, so UTF-8 sequences are still whole
    // when Utf8ToCp437 gets them.
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    const size_t a = line.find_first_not_of(' ');
    if (a != std::string::npos) return Utf8ToCp437(line.substr(a, line.find_last_not_of(' ') - a + 1));
    if (start == std::string::npos) break;
    // The search goes on before this newline: in "ab\n" the first pass sees the empty line after
    // it, the second "ab".
    end = start;
  }
  return "";
}

bool IsFailure(int waitStatus, const std::string& errorOutput) {
  if (WIFSIGNALED(waitStatus)) return true;
  if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) == 0) return false;
  // chocolate-doom's server still says it shuts down after the demo's line
  for (size_t start = 0; start < errorOutput.size();) {
    size_t end = errorOutput.find('\n', start);
    if (end == std::string::npos) end = errorOutput.size();
    std::string line = errorOutput.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // More than 14 characters, as "Demo " and " recorded" take 5 and 9: there must be a name
    // between them.
    if (line.size() > 14 && line.rfind("Demo ", 0) == 0 && line.compare(line.size() - 9, 9, " recorded") == 0)
      return false;
    start = end + 1;
  }
  return true;
}

std::string EndingOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return "Ended with exit code " + std::to_string(WEXITSTATUS(waitStatus)) + ".";
  if (!WIFSIGNALED(waitStatus)) return "Ended.";
  const int sig = WTERMSIG(waitStatus);
  // Both calls give null for a number without a name, so signal 40 becomes "Ended by a signal:
  // signal 40."
  const char* words = sigdescr_np(sig);
  const char* abbrev = sigabbrev_np(sig);
  std::string text = "Ended by a signal: " + (words != nullptr ? std::string(words) : "signal " + std::to_string(sig));
  if (abbrev != nullptr) text += std::string(" (SIG") + abbrev + ")";
  return text + ".";
}

}  // namespace platform::host
