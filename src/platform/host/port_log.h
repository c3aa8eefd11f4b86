// A source port's output: its log in QX's directory, one per game program (DOOM2.EXE writes
// DOOM2.LOG; the runs before it are kept as DOOM2.LO1 .. DOOM2.LO3), and what the port's last
// error line and its end tell the user when it fails.
#pragma once

#include <string>

#include "platform/dos.h"

namespace platform::host {

// The new, empty log of the game program (a DOS path), the older logs moved one place down
// and the oldest gone; its DOS path, or empty when it cannot be made.
std::string StartPortLog(Dos& dos, const std::string& program);

// Where the port's error output waits during a run, beside the log (QXPORT.ERR).
std::string ErrorFileOf(const std::string& log);

// The error output appended to the log and its file deleted; the end of that output (at most a
// few kilobytes, whatever the port wrote), where its last words are.
std::string MoveErrorOutput(Dos& dos, const std::string& errorFile, const std::string& log);

// The last line of the text that holds anything but blanks, trimmed, its control characters
// made blanks, in code page 437.
std::string LastErrorLine(const std::string& text);

// An end worth telling: any signal, or any exit status but 0 and chocolate-doom's end of a
// recording at -maxdemo, which it reports through its error exit: a line "Demo NAME.lmp
// recorded" in the end of the error output, and status 255.
bool IsFailure(int waitStatus, const std::string& errorOutput);

// How the program ended, in words: "Ended with exit code 255." or "Ended by a signal:
// Segmentation fault (SIGSEGV)."
std::string EndingOf(int waitStatus);

}  // namespace platform::host
