// "Bye Bye": what to do on leaving.
#pragma once

namespace shell {

// 1 save the current settings and quit, 2 quit, 3 go back to the main screen.
int ExitDialog();

}  // namespace shell
