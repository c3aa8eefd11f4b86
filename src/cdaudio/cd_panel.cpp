#include "cdaudio/cd_panel.h"

#include "config/message_box.h"

namespace cdaudio {

void CdPanel() { config::NotAvailableYet("The CD player"); }

}  // namespace cdaudio
