// The menu of external utilities and its edit dialog.
#pragma once

#include <string>

namespace utils {

struct UtilityRec;

// "Select External Utility to run...": the list in QX.EDB, its add, revise and delete
// dialogs, and the chosen program run from its own directory.
void UtilityMenu();

// The edit dialog on a copy of `rec`; all three strings empty when cancelled.
UtilityRec EditUtility(const UtilityRec& rec);

// What runs the chosen utility: the start-up installs the launcher's RunProgramAt. Tests put a
// recorder here.
extern void (*RunUtilityProc)(const std::string& path, const std::string& switches);

}  // namespace utils
