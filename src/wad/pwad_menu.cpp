#include "wad/pwad_menu.h"

#include "config/message_box.h"

namespace wad {

void PwadSlotMenu(SlotTable&, int, int) { config::NotAvailableYet("The PWAD slot menu"); }

}  // namespace wad
