// Finding a program the way the command interpreter does: the current directory, the
// extensions .COM, .EXE and .BAT, then the PATH of the DOS environment.
#pragma once

#include <string>

namespace launch {

// Found kinds, and the failures of the path test (0200h + their negation as result codes).
namespace found {
inline constexpr int Program = 1;
inline constexpr int Batch = 2;
inline constexpr int Interpreter = 3;  // the empty name, run as the command interpreter
inline constexpr int NotFound = 0;
inline constexpr int InvalidDrive = -1;
inline constexpr int NoDirectory = -2;
inline constexpr int BadName = -3;  // wildcards, no file name, a malformed "." or ".."
inline constexpr int DriveNotLetter = -4;
inline constexpr int TooLong = -5;
inline constexpr int NoInterpreter = -7;
}  // namespace found

// The command interpreter from COMSPEC (or COMMAND.COM on the search path) and the
// arguments that COMSPEC gives it; found on the first run of a program, kept afterwards.
extern std::string CommandInterpreter;
extern std::string InterpreterArgs;
void FindCommandInterpreter();
// Back to the start-up state: the next run looks for the interpreter again.
void ForgetCommandInterpreter();

// Rewrites `name` to the full name found; the kind found, 0, or a negative failure.
int FindProgram(std::string& name);

}  // namespace launch
