// The player option dialogs that the main screen opens as alternate actions of its options.
#pragma once

#include <cstdint>

namespace shell {

void RandomizerSettings();  // RandomWeights of the current player
void TurboSpeedDialog(int16_t& speed);
void TimerDialog(int16_t& minutes);
void LightLevelsDialog(int16_t& minimum, int16_t& maximum);

}  // namespace shell
