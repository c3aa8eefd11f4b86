#include "launch/dos_shell.h"

#include "config/message_box.h"

namespace launch {

void DosShell() { config::NotAvailableYet("The DOS shell"); }
void ShowDocs() { config::NotAvailableYet("The documentation"); }
void ShowReadme() {}

}  // namespace launch
