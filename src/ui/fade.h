// Palette fades on the first 64 DAC entries: the text stays, only its colours dim.
#pragma once

#include <array>
#include <cstdint>

namespace ui {

inline constexpr int PaletteBytes = 64 * 3;

// Read once by the start-up sequence; FadeIn climbs back to it.
extern std::array<uint8_t, PaletteBytes> StartupPalette;

void ReadPalette(int first, int count, uint8_t* buffer);
// Whether the fades are switched off; the layer that keeps the setting installs it (no hook:
// the fades run).
extern bool (*FadesOff)();

void FadeOut();  // both do nothing when FadesOff says so
void FadeIn();

}  // namespace ui
