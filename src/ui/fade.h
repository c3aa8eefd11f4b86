// Palette fades on the first 64 DAC entries: the text stays, only its colours dim.
#pragma once

#include <array>
#include <cstdint>

namespace ui {

inline constexpr int PaletteBytes = 64 * 3;

// Read once by the start-up sequence; FadeIn climbs back to it.
extern std::array<uint8_t, PaletteBytes> StartupPalette;

void ReadPalette(int first, int count, uint8_t* buffer);
void FadeOut();  // both do nothing when ConfigRec.NoFade is set
void FadeIn();

}  // namespace ui
