/*
 * Fades the simulated DAC to black and back, comparing whole palettes, text memory and the
 * simulated clock, and checks that ConfigRec.NoFade makes both fades do nothing and take no time.
 */
#include <array>

#include "ui/fade.h"
#include "ui_fixture.h"

namespace {

class Fades : public UiTest {
 protected:
  std::array<uint8_t, ui::PaletteBytes> Dac() {
    std::array<uint8_t, ui::PaletteBytes> p{};
    ui::ReadPalette(0, 64, p.data());
    return p;
  }
};

}  // namespace

TEST_F(Fades, FadeOutReachesBlackAndFadeInTheStartUpPalette) {
  ui::ReadPalette(0, 64, ui::StartupPalette.data());
  const auto start = Dac();
  // The 32 steps expected below depend on a brightest component of 63: 31 steps of 2 leave 1.
  ASSERT_EQ(*std::max_element(start.begin(), start.end()), 63);
  const auto text = Memory();

  ui::FadeOut();
  EXPECT_EQ(Dac(), (std::array<uint8_t, ui::PaletteBytes>{}));
  EXPECT_EQ(m.Now(), 32u * 10u);  // 63 down to 0 in steps of 2
  ui::FadeIn();
  EXPECT_EQ(Dac(), start);
  EXPECT_EQ(Memory(), text);  // only the colours change
  EXPECT_EQ(m.Now(), 32u * 10u + 32u * 10u);
}

TEST_F(Fades, NoFadeLeavesTheDacAlone) {
  ui::ReadPalette(0, 64, ui::StartupPalette.data());
  const auto start = Dac();
  config::ConfigRec.NoFade = true;
  ui::FadeOut();
  EXPECT_EQ(Dac(), start);
  ui::FadeIn();
  EXPECT_EQ(m.Now(), 0u);
}
