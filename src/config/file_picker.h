// Choosing a file of one extension in a directory.
#pragma once

#include <string>

namespace config {

// The chosen file's full path, or "" when cancelled. `mustExist`: only listed files can be
// chosen; `stay`: the user cannot leave `dir`.
std::string PickFile(const std::string& title, const std::string& dir, const std::string& ext, bool mustExist,
                     bool stay);

}  // namespace config
