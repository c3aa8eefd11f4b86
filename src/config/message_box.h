// The program's two small modal dialogs: the message box (one or two lines, any key or click
// closes it) and the warning dialog (up to four lines, yes or no).
#pragma once

#include <string>

namespace config {

void MessageBox(const std::string& text);  // up to 78 characters
void TwoLineMessageBox(const std::string& line1, const std::string& line2);
// True for "Just Do It, DAMN YOU!"; with NoWarnings on, true at once without showing anything.
bool WarningDialog(const std::string& line1, const std::string& line2, const std::string& line3,
                   const std::string& line4);
// The two buttons side by side on row 14..16 of a choice window (the warning, the game choice):
// 0 or 1 as chosen, its press shown. Esc chooses `escape` (none when negative); `arrows` lets
// Left and Right move the focus as Tab does.
int ChooseOfTwo(int escape, bool arrows);

}  // namespace config
