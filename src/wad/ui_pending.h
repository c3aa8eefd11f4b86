// Stand-ins for the screen library's message boxes and Esc poll until it is merged.
#pragma once
#include <string>
namespace wad::pending {
void MessageBox(const std::string& text);
void MessageBox2(const std::string& line1, const std::string& line2);
}  // namespace wad::pending
