#include "config/configure.h"

#include "config/message_box.h"

namespace config {

void Configure() { NotAvailableYet("The configuration screens"); }

}  // namespace config
