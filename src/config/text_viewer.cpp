#include "config/text_viewer.h"

#include "config/message_box.h"

namespace config {

void ViewTextFile(const std::string& name) { NotAvailableYet("The text viewer (" + name + ")"); }

}  // namespace config
