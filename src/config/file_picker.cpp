#include "config/file_picker.h"

#include "config/message_box.h"
#include "platform/rtl.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace config {

// A one-line prompt for the name until the full picker comes: a bare name lands in `dir`
// with the extension added; a name with a drive or directory is taken as it stands.
std::string PickFile(const std::string& title, const std::string& dir, const std::string& ext, bool mustExist,
                     bool) {
  ui::OpenWindow(3, 12, 78, 12, ui::SingleFrame, 0x1F, true, title, 0x1E, ui::AlignCentre, true);
  const std::string label = "File name (*." + ext + "): ";
  ui::WriteAt(label, 12, 4, 0x1F);
  const int x1 = 4 + int(label.size());
  std::string name, path;
  for (;;) {
    ui::KeyCode code = ui::EditTextField(name, 64, 12, x1, 77);
    if (code == ui::key::Esc) break;
    if (code != ui::key::Enter || name.empty()) continue;
    path = name.find_first_of(":\\") != std::string::npos ? name : ui::JoinPath(dir, name);
    if (ui::FileNameOf(path).find('.') == std::string::npos) path += "." + ext;
    if (!mustExist || rtl::Exists(path)) break;
    MessageBox("Sorry, but " + ui::FileNameOf(path) + " could not be found!");
    path.clear();
  }
  ui::CloseWindow();
  return ui::UpperText(path);
}

}  // namespace config
