#include "comm/terminal.h"

#include "config/message_box.h"

namespace comm {

void Terminal() { config::NotAvailableYet("The terminal"); }

}  // namespace comm
