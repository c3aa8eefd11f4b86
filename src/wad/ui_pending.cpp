/*
 * Each message box here reads one key from the keyboard and ignores its text.
 */
#include "wad/ui_pending.h"

#include "platform/machine.h"

namespace wad::pending {
void MessageBox(const std::string&) { platform::keyboard().ReadKey(); }
void MessageBox2(const std::string&, const std::string&) { platform::keyboard().ReadKey(); }
}  // namespace wad::pending
