// Running another program: the search, the command interpreter for batch files, redirection
// written in the parameters, and one 16-bit result code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/exec.h"

namespace launch {

// Result codes besides 00xxh (ended normally with exit code xx) and 01xxh..03xxh (ended by
// Ctrl-C, aborted, resident; xx the exit code).
namespace result {
inline constexpr uint16_t NoSwapPlace = 0x0101;
inline constexpr uint16_t TooLow = 0x0102;
inline constexpr uint16_t NotFound = 0x0200;         // + the path test's failure (0201h..0207h)
inline constexpr uint16_t NoInterpreter = 0x0207;
inline constexpr uint16_t ExecFailed = 0x0300;       // + the DOS error of the run
inline constexpr uint16_t RedirectSyntax = 0x0600;   // + the DOS error opening a redirection file
inline constexpr uint16_t FirstFailure = 0x0100;     // every code from here up is a failure
}  // namespace result

namespace swap {
inline constexpr uint16_t None = 0;
inline constexpr uint16_t Ems = 1;
inline constexpr uint16_t File = 4;
inline constexpr uint16_t NeedAll = 0xFFFF;  // memory needed: always swap when a mode is given
}  // namespace swap

// Every run of blanks as one blank, as a program's parameters and the banner show them.
std::string SqueezeBlanks(const std::string& text);

// The swap mode for ConfigRec's SwapTo: 1 disk, 2 EMS, otherwise none.
uint16_t SwapModeOf(uint8_t swapTo);

// Why the last ExecProgram failed, when the machine said more than a result code; else empty.
extern std::string FailureText;
// What the program of the last ExecProgram said before it failed, when the machine logged it.
extern platform::ProgramWords PortWords;

// Swapping has no counterpart on this host: the swap mode, the memory needed and the swap
// file are accepted and nothing is swapped. The started program always gets a copy of QX's
// environment.
uint16_t ExecProgram(const std::string& program, const std::string& parameters, uint16_t swapMode,
                     uint16_t needed, bool newEnvironment, const std::string& swapFile);

}  // namespace launch
