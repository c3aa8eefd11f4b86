// DOOM's settings files: DEFAULT.CFG and MODEM.CFG read, QXDOOM.CFG and MODEM.CFG written.
#pragma once

#include <array>
#include <string>

#include "config/config_rec.h"

namespace config {

inline constexpr int DoomKeyCount = DoomSettingCount + ChatMacroCount;  // 43
// The keys in the order QXDOOM.CFG is written: the 33 numeric settings, then chatmacro0..9.
// The message switch is written as DOOM and every port read it, "show_messages".
extern const std::array<const char*, DoomKeyCount> DoomKeys;

// DEFAULT.CFG (from DoomDir, Doom2Dir or C:\DOOMDATA, asking which when both exist) into `rec`;
// 0 when a file was read, otherwise the input/output result with `rec` unchanged. When neither
// DOOM directory offers a DEFAULT.CFG nothing is imported, and that is said: as a console line
// while no window is open (the first run), in a message box over a screen.
int ImportCFG(ConfigRecord& rec);
// MODEM.CFG from DoomDir or Doom2Dir into ConfigRec; when neither holds one the modem strings
// stay as they are and a console line says so.
void ImportModemCFG();
void WriteQxDoomCfg(const ConfigRecord& rec);  // QXDOOM.CFG in the current directory, whole
void WriteModemCfg();  // MODEM.CFG from ConfigRec into each DOOM directory that has SERSETUP.EXE
bool Doom2OnCd();      // DOOM 2 runs from a CD-ROM drive (or -USE_CD)

// Asks which game's file to take: 1 for DOOM, 2 for DOOM 2.
int ChooseGame(const std::string& line1, const std::string& line2, const std::string& line3);

// One DEFAULT.CFG line into `rec`: a known key, a run of blanks or tabs, the value. Other
// lines change nothing.
void ImportCfgLine(const std::string& line, ConfigRecord& rec);

}  // namespace config
