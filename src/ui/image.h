// Drawing crunched screen images (the format is in image_codec.h).
#pragma once

#include <cstdint>

namespace ui {

// Decodes the image with its first cell at (column, row); leaves the pointer alone.
void PutImage(const uint8_t* image, uint16_t length, int column, int row);
// PutImage with the pointer hidden around it.
void DrawImage(int column, int row, const uint8_t* image, uint16_t length);

}  // namespace ui
