// The DOS shell, the documentation, the README and other programs run from the shell.
#pragma once

#include <cstdint>
#include <string>

namespace launch {

void DosShell();
void ShowDocs();
void ShowReadme();
// Runs a program from its own directory and reports a failed run.
void RunProgramAt(const std::string& path, const std::string& arguments);
// The report of a run whose result code is not 0.
void RunErrorReport(const std::string& program, uint16_t result);
// After the screen came back from a run: a message box with what a logged program (a source
// port) said when it failed, and where its log is; nothing for any other run.
void ReportPortWords();

}  // namespace launch
