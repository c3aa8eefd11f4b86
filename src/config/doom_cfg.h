// DOOM's settings files: DEFAULT.CFG and MODEM.CFG read, QXDOOM.CFG and MODEM.CFG written.
#pragma once

#include "config/config_rec.h"

namespace config {

// DEFAULT.CFG into `rec`; the input/output result (0 when the file was read).
int ImportCFG(ConfigRecord& rec);
void ImportModemCFG();        // into ConfigRec
void WriteQxDoomCfg(const ConfigRecord& rec);
void WriteModemCfg();         // from ConfigRec
bool Doom2OnCd();             // DOOM 2 runs from a CD-ROM drive (or -USE_CD)

}  // namespace config
