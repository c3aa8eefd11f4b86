// What a port's error output and its end tell the user: the last error line as the message
// box can show it, and which ends are failures, in words.
#include "platform/host/port_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

using platform::host::EndingOf;
using platform::host::IsFailure;
using platform::host::LastErrorLine;

TEST(PortLog, LastErrorLineIsTheLastLineThatSaysSomething) {
  const struct {
    std::string output, line;
  } cases[] = {
      {"W_Init: Init WADfiles.\nR_FindPlane: no more visplanes\n\n", "R_FindPlane: no more visplanes"},
      {"  W_InitFiles: no files found \r\n \r\n\t\r\n", "W_InitFiles: no files found"},
      {"no new line at the end", "no new line at the end"},
      // a terminal's escape sequences and tabs reach the screen as blanks, never as controls
      {"\x1b[31mI_Error:\tbad\x1b[0m\n", "[31mI_Error: bad [0m"},
      {"Datei f\xc3\xbcr DOOM fehlt\n", "Datei f\x81r DOOM fehlt"},  // UTF-8 in code page 437
      {"\xff\xfe broken \x80\n", "?? broken ?"},
      {"", ""},
      {"\n \n\r\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LastErrorLine(c.output), c.line) << c.output;
}

TEST(PortLog, AFailureIsASignalOrAnExitStatusButARecordingsEnd) {
  const struct {
    int status;
    std::string output;
    bool failure;
    std::string ending;
  } cases[] = {
      {W_EXITCODE(0, 0), "I_InitSound: SDL audio driver is none", false, "Ended with exit code 0."},
      {W_EXITCODE(255, 0), "W_GetNumForName: nonexist not found!", true, "Ended with exit code 255."},
      {W_EXITCODE(1, 0), "", true, "Ended with exit code 1."},
      {W_EXITCODE(255, 0), "Demo solodemo.lmp recorded\n\n", false, "Ended with exit code 255."},
      {W_EXITCODE(255, 0), "Demo h1.lmp recorded\r\n\r\nSV: Shutting down server...\n", false,
       "Ended with exit code 255."},
      {W_EXITCODE(255, 0), "Demo recorded", true, "Ended with exit code 255."},
      {W_EXITCODE(0, SIGTERM), "Demo t1.lmp recorded", true, "Ended by a signal: Terminated (SIGTERM)."},
      {W_EXITCODE(0, SIGSEGV), "", true, "Ended by a signal: Segmentation fault (SIGSEGV)."},
      {W_EXITCODE(0, SIGINT), "", true, "Ended by a signal: Interrupt (SIGINT)."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFailure(c.status, c.output), c.failure) << c.status << " " << c.output;
    EXPECT_EQ(EndingOf(c.status), c.ending);
  }
}
