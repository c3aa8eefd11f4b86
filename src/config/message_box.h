// The program's two small modal dialogs: the message box (one or two lines, any key or click
// closes it) and the warning dialog (up to four lines, yes or no).
#pragma once

#include <string>

namespace config {

void MessageBox(const std::string& text);  // up to 78 characters
void TwoLineMessageBox(const std::string& line1, const std::string& line2);
// True for "Just Do It, DAMN YOU!"; with NoWarnings on, true at once without showing anything.
// What a button says while the part of the program behind it is not there yet.
void NotAvailableYet(const std::string& feature);
bool WarningDialog(const std::string& line1, const std::string& line2, const std::string& line3,
                   const std::string& line4);

}  // namespace config
