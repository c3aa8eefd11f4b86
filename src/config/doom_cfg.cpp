#include "config/doom_cfg.h"

#include "config/message_box.h"
#include "shell/startup.h"

namespace config {

int ImportCFG(ConfigRecord&) {
  NotAvailableYet("Importing DEFAULT.CFG");
  return 2;
}

void ImportModemCFG() {}
void WriteQxDoomCfg(const ConfigRecord&) {}
void WriteModemCfg() {}
bool Doom2OnCd() { return shell::ForceDoom2CD; }

}  // namespace config
