/*
 * Fades the 64 colours by stepping a working copy and sending it to the DAC every 10 ms. FadeOut
 * refills that copy from the DAC, while FadeIn goes on from what the copy last held, so it belongs
 * after a FadeOut. StartupPalette must be filled before FadeIn climbs to it.
 */
#include "ui/fade.h"

#include "platform/machine.h"

namespace ui {

std::array<uint8_t, PaletteBytes> StartupPalette{};
bool (*FadesOff)() = nullptr;

namespace {

constexpr int FadeStep = 2;
constexpr int FadeTickMs = 10;

// The colours as the last fade step wrote them.
std::array<uint8_t, PaletteBytes> working{};

void WriteWorking() {
  for (int i = 0; i < PaletteBytes / 3; ++i) {
    platform::video().SetDac(i, working[size_t(i * 3)], working[size_t(i * 3 + 1)], working[size_t(i * 3 + 2)]);
  }
}

bool StepDown() {
  bool any = false;
  for (uint8_t& c : working) {
    // A 1 goes to 0 without counting as a change: 5 passes 3 and 1, and the step that reaches 0
    // ends the loop.
    if (c >= FadeStep) {
      any = true;
      c = uint8_t(c - FadeStep);
    } else {
      c = 0;
    }
  }
  WriteWorking();
  return any;
}

bool StepUp() {
  bool any = false;
  for (size_t i = 0; i < working.size(); ++i) {
    // Within one step of the target the exact value is taken, so nothing overshoots.
    if (working[i] + FadeStep < StartupPalette[i]) {
      any = true;
      working[i] = uint8_t(working[i] + FadeStep);
    } else {
      working[i] = StartupPalette[i];
    }
  }
  WriteWorking();
  return any;
}

}  // namespace

void ReadPalette(int first, int count, uint8_t* buffer) {
  for (int i = 0; i < count; ++i, buffer += 3) platform::video().GetDac(first + i, buffer[0], buffer[1], buffer[2]);
}

namespace {

bool Off() { return FadesOff != nullptr && FadesOff(); }

}  // namespace

void FadeOut() {
  if (Off()) return;
  ReadPalette(0, PaletteBytes / 3, working.data());
  do {
    platform::Delay(FadeTickMs);
  } while (StepDown());
}

void FadeIn() {
  if (Off()) return;
  do {
    platform::Delay(FadeTickMs);
  } while (StepUp());
}

}  // namespace ui
