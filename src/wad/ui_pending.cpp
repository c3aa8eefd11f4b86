#include "wad/ui_pending.h"

#include "platform/machine.h"

namespace wad::pending {
void MessageBox(const std::string&) { platform::keyboard().ReadKey(); }
void MessageBox2(const std::string&, const std::string&) { platform::keyboard().ReadKey(); }
bool EscPressed() {
  if (!platform::keyboard().KeyPressed()) return false;
  return platform::keyboard().ReadKey().ch == 27;
}
}  // namespace wad::pending
