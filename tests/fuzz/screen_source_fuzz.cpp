// Screen sources: any text is parsed or refused with a message; a parsed screen has the
// cells its size promises.
#include <string>

#include "fuzz_support.h"
#include "screen_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  screensrc::ScreenSource screen;
  std::string error;
  if (!screensrc::ParseScreenSource(text, "FUZZ.scr", screen, error)) {
    fuzz::Check(!error.empty(), "a refusal says why");
    return 0;
  }
  fuzz::Check(screen.width > 0 && screen.height > 0, "a parsed screen has a size");
  fuzz::Check(screen.cells.size() == size_t(screen.width) * size_t(screen.height) * 2,
              "a parsed screen has its cells");
  return 0;
}
