#include "config/configure.h"

#include "config/config_page.h"
#include "config/doom_cfg.h"
#include "config/fonts.h"
#include "config/message_box.h"
#include "ui/buttons.h"
#include "ui/window.h"

namespace config {

namespace {

constexpr int PageCount = 3;

// Exit asks first; true when the user stays.
bool StayAfterExit() {
  return !WarningDialog("", "If you exit, then your new configuration will not",
                        "be saved!  Are you sure you want to EXIT?        ", "");
}

// Runs the pages until Save or a confirmed Exit; true for Save.
bool RunPages(ConfigRecord& work) {
  int page = 1;
  int focus[PageCount] = {1, 1, 1};
  PageResult (*const pages[PageCount])(ConfigRecord&, int&) = {ConfigPage1, ConfigPage2, ConfigPage3};
  for (;;) {
    const PageResult result = pages[page - 1](work, focus[page - 1]);
    for (int b = 0; b < 4; ++b)
      if (PageButtonResult[b] == result) ui::FlashButton(PageButtons[b]);
    switch (result) {
      case PageSave:
        return true;
      case PageExit:
        if (!StayAfterExit()) return false;
        break;
      case PageNext:
        page = page == PageCount ? 1 : page + 1;
        break;
      case PagePrev:
        page = page == 1 ? PageCount : page - 1;
        break;
    }
  }
}

}  // namespace

void Configure() {
  const ui::ButtonColours colours(0x10, 0x19);
  ConfigRecord work = ConfigRec;
  ui::OpenWindow(1, 1, 80, 25, "", 0x1F, false, "", 0, ui::AlignLeft, true);
  if (RunPages(work)) {
    ConfigRec = work;
    Save();
    WriteQxDoomCfg(ConfigRec);
    WriteModemCfg();
  }
  // A font tried on page 3 gives way to the configuration's own.
  ReadFontFile(ConfigRec.FontFile);
  UseFont();
  ui::CloseWindow();
}

}  // namespace config
