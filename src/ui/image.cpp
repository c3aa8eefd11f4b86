#include "ui/image.h"

#include "platform/machine.h"
#include "ui/image_codec.h"
#include "ui/mouse.h"

namespace ui {

void PutImage(const uint8_t* image, uint16_t length, int column, int row) {
  const long offset = (long(row - 1) * platform::ScreenCols + long(column - 1)) * 2;
  if (offset < 0) return;
  // One text memory serves every mode here, so the monochrome segment needs no case of its own.
  std::span<uint8_t> memory(platform::video().TextMemory(), platform::TextMemorySize);
  UncrunchImage(image, length, memory, size_t(offset));
}

void DrawImage(int column, int row, const uint8_t* image, uint16_t length) {
  MouseHide();
  PutImage(image, length, column, row);
  MouseShow();
}

}  // namespace ui
