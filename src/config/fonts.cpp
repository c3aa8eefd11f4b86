#include "config/fonts.h"

#include <vector>

#include "config/config_rec.h"
#include "config/message_box.h"
#include "fonts/StandardFont.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "program/startup_state.h"
#include "ui/cursor.h"
#include "ui/mouse.h"

namespace config {

namespace {

constexpr uint8_t MaxScanLines = 16;

// The character generator takes the font with the pointer out of the way.
void Upload(const uint8_t* font) {
  ui::MouseHide();
  ui::LoadFont(font);
  ui::MouseShow();
}

}  // namespace

void ReadFontFile(const std::string& name) {
  if (name.empty()) return;
  std::vector<uint8_t> font(FontFileSize);
  uint32_t got = 0;
  {
    rtl::IoCheckOff quiet;
    rtl::File f;
    if (rtl::Reset(f, name, 1, platform::OpenMode::Read) == 0) {
      rtl::Read(f, font.data(), FontFileSize, &got);
      rtl::Close(f);
    }
    rtl::IoResult();
  }
  // A short file or a height the 16-line glyph layout cannot hold would upload garbage.
  if (got < FontFileSize || font[0] == 0 || font[0] > MaxScanLines) {
    MessageBox("Your font was either missing, or corrupted.");
    ConfigRec.FontFile.clear();
    return;
  }
  program::FontBuffer = font;
}

void UseFont() {
  if (ConfigRec.FontFile.empty() || program::FontBuffer.size() < FontFileSize) return;
  Upload(program::FontBuffer.data());
}

void UseStandardFont() { Upload(StandardFont.data()); }

void ResetVideoMode() { platform::video().SetMode(platform::video().Mode()); }

}  // namespace config
