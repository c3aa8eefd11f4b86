// The full-width text viewer for description files and string lists.
#pragma once

#include <string>

namespace config {

void ViewTextFile(const std::string& name);

}  // namespace config
