#include "utils/utility_menu.h"

#include "config/message_box.h"

namespace utils {

void UtilityMenu() { config::NotAvailableYet("The utility menu"); }

}  // namespace utils
