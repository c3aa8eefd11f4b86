// The crunched text-screen image format (colour codes, runs of blanks, repeated characters,
// line feeds), as the program draws it and as the screen compiler writes it. Pure functions
// over byte buffers, so the build-time tools share this one implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ui {

inline constexpr int ImageRowBytes = 160;  // a line feed moves one screen row down

// Decodes `length` bytes of a crunched image into `memory` (text video memory layout) with
// the first cell at byte `offset`, which may lie anywhere, before the start as well. Nothing
// is clipped: a line longer than the row continues on the next one. Cells that would fall
// outside `memory` are dropped.
void UncrunchImage(const uint8_t* image, size_t length, std::span<uint8_t> memory, std::ptrdiff_t offset);

// Encodes a width x height block of cells, given row by row as (character, attribute) pairs,
// so that UncrunchImage reproduces every cell exactly. Uses runs of blanks and repeated
// characters where they are shorter than plain cells.
std::vector<uint8_t> CrunchImage(std::span<const uint8_t> cells, int width, int height);

}  // namespace ui
