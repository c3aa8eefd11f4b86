#include "ui/image.h"

#include "platform/machine.h"
#include "ui/image_codec.h"
#include "ui/mouse.h"

namespace ui {

void PutImage(const uint8_t* image, uint16_t length, int column, int row) {
  // Any position: what falls outside video memory is dropped, whatever lands on it is drawn.
  const auto offset = (std::ptrdiff_t(row) - 1) * platform::ScreenCols * 2 + (std::ptrdiff_t(column) - 1) * 2;
  // One text memory serves every mode here, so the monochrome segment needs no case of its own.
  std::span<uint8_t> memory(platform::video().TextMemory(), platform::TextMemorySize);
  UncrunchImage(image, length, memory, offset);
}

void DrawImage(int column, int row, const uint8_t* image, uint16_t length) {
  MouseHide();
  PutImage(image, length, column, row);
  MouseShow();
}

}  // namespace ui
