// Screen fonts (*.DFF) and the video mode after another program ran.
#pragma once

#include <string>

namespace config {

// Fills the start-up's FontBuffer; a missing or damaged file is reported and empties FontFile.
void ReadFontFile(const std::string& name);
// Switches the character generator to FontBuffer when FontFile is not empty.
void UseFont();
// Sets the current video mode again, as the BIOS reports it.
void ResetVideoMode();

}  // namespace config
