// The DOS shell, the documentation and the README.
#pragma once

namespace launch {

void DosShell();
void ShowDocs();
void ShowReadme();

}  // namespace launch
