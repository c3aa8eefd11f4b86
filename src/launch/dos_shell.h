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

}  // namespace launch
