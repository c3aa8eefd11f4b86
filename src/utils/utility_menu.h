// The menu of external utilities.
#pragma once

namespace utils {

void UtilityMenu();

}  // namespace utils
