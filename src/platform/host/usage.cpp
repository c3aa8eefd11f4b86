/*
 * Answers the two switches that only print text and tells the caller whether the program should go
 * on. AnswerUsage scans the arguments and passes the chosen text to Print, whose result becomes
 * the exit code.
 */
#include "platform/host/usage.h"

#include <cstdio>
#include <cstring>

namespace platform::host {

namespace {

constexpr const char* Help =
    "Usage: qx [-USE_CD] [-DBGMD]\n"
    "       qx --help | --version\n"
    "\n"
    "QX, the ultimate DOOM shell: a full-screen text-mode front-end for DOOM and DOOM 2\n"
    "with a database of players, 50 PWAD slots merged into one PWAD, a randomizer, and\n"
    "the launching of the game, its multiplayer drivers and source ports.\n"
    "\n"
    "  -USE_CD    DOOM 2 runs from its CD-ROM (saved games in C:\\DOOMDATA)\n"
    "  -DBGMD     debug mode: the PWAD menu says why it leaves a WAD out\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "The switches -USE_CD and -DBGMD take any case; other arguments are ignored.\n"
    "\n"
    "Drive C: is $XDG_DATA_HOME/qx/C (~/.local/share/qx/C), QX's own directory C:\\QX.\n"
    "The host configuration is $QX_CONF, else $XDG_CONFIG_HOME/qx/qx.conf\n"
    "(~/.config/qx/qx.conf). See qx(1), and F1 in QX for the guide.\n";

// A failed write (a full disk, a closed pipe) is an error, as for any program that prints.
int Print(const char* text) {
  // fputs may only fill stdio's buffer, so a full disk can first show at the flush. The flush
  // stands first in the condition below so that it runs even when fputs failed.
  const bool written = std::fputs(text, stdout) >= 0;
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace

std::optional<int> AnswerUsage(int argc, const char* const* argv) {
  // Starts past the program's name. The first match wins: "-DBGMD --version --help" prints the
  // version.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return Print(Help);
    if (std::strcmp(argv[i], "--version") == 0) return Print("qx (QX for Linux) " QX_VERSION "\n");
  }
  return std::nullopt;
}

}  // namespace platform::host
