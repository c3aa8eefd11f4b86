#include "config/file_picker.h"

#include "config/message_box.h"

namespace config {

std::string PickFile(const std::string& title, const std::string&, const std::string&, bool, bool) {
  NotAvailableYet("The file picker (" + title + ")");
  return "";
}

}  // namespace config
