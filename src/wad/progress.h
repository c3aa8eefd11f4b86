// The build's progress window "Creating Temporary PWAD file...": source and target boxes,
// the level label and the two bars.
#pragma once

#include <string>

namespace wad {

void OpenProgressWindow();
void CloseProgressWindow();
bool ProgressWindowOpen();

// The source path in the "Current Source PWAD" box (its last 48 characters).
void ShowSourcePath(const std::string& path);
// The target's file name in the "Target PAD" box: centred in 14 columns from column 59.
void ShowTargetName(const std::string& path);
// The same name in the 12-character field from column 60.
void ShowTargetField(const std::string& path);
// Row 17 of the level box: a "Replacing ..." label from column 11, or a status text from
// column 10.
void ShowLevelLabel(const std::string& label);
void ShowLevelStatus(const std::string& text);

// Progress value and step, percentages.
void ResetProgress(double step);
double ProgressValue();
// Draws bar 1 (row 19) or bar 2 (row 18) with the caption at `value` percent; -1 redraws at
// the current value without advancing, any other value advances by one step.
void ShowProgress(int bar, const std::string& caption, double value);

}  // namespace wad
