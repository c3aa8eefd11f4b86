#include "shell/exit_dialog.h"

namespace shell {

// Leaves without asking until the dialog is built.
int ExitDialog() { return 2; }

}  // namespace shell
