// Crunched images: any bytes decode inside the video memory; any block of cells crunches to
// an image that decodes to the same cells.
#include <array>

#include "fuzz_support.h"
#include "ui/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::array<uint8_t, 4000> memory{};
  ui::UncrunchImage(data + 2, size - 2, memory, size_t(data[0] | (data[1] << 8)) % 4200);

  int width = 1 + data[0] % 80;
  size_t cells = (size - 2) / 2;
  int height = int(std::min<size_t>(cells / size_t(width), 25));
  if (height == 0) return 0;
  std::span<const uint8_t> block(data + 2, size_t(width * height * 2));
  std::vector<uint8_t> image = ui::CrunchImage(block, width, height);
  memory.fill(0);
  ui::UncrunchImage(image.data(), image.size(), memory, 0);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width * 2; ++c)
      fuzz::Check(memory[size_t(r * ui::ImageRowBytes + c)] == block[size_t(r * width * 2 + c)],
                  "a crunched block decodes to its cells");
  return 0;
}
