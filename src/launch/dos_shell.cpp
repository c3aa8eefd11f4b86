#include "launch/dos_shell.h"

#include "config/message_box.h"

namespace launch {

void DosShell() { config::NotAvailableYet("The DOS shell"); }
void ShowDocs() { config::NotAvailableYet("The documentation"); }
void ShowReadme() {}
void RunProgramAt(const std::string& path, const std::string&) { config::NotAvailableYet("Running " + path); }
void RunErrorReport(const std::string&, uint16_t) {}

}  // namespace launch
