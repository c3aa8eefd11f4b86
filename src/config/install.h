// The first-run installation: the "Installation Menu" that asks where the games are, and the
// first entries of the external utility list.
#pragma once

namespace config {

// On OK the four answers go into DoomDir, Doom2Dir, DoomPwadDir and Doom2PwadDir of ConfigRec;
// Cancel clears the screen and ends the program with exit code 1, nothing saved.
void InstallationMenu();
// QX.EDB anew, with an entry for each DOOM directory that holds SETUP.EXE.
void BuildUtilityEntries();

}  // namespace config
