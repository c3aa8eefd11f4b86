#include "config/fonts.h"

#include "config/config_rec.h"
#include "config/message_box.h"
#include "platform/machine.h"
#include "shell/startup.h"
#include "ui/cursor.h"
#include "ui/mouse.h"

namespace config {

// Until font files can be read, a configured font is reported and forgotten for this run.
void ReadFontFile(const std::string& name) {
  if (name.empty()) return;
  NotAvailableYet("Loading the screen font " + name);
  ConfigRec.FontFile.clear();
}

void UseFont() {
  if (ConfigRec.FontFile.empty()) return;
  ui::MouseHide();
  ui::LoadFont(shell::FontBuffer.data());
  ui::MouseShow();
}

void ResetVideoMode() { platform::video().SetMode(platform::video().Mode()); }

}  // namespace config
