// Check boxes, the horizontal slider and vertical radio groups. Each Edit runs its own
// input loop and returns the key code that ended it.
#pragma once

#include <cstdint>

#include "ui/input.h"

namespace ui {

void DrawCheckMark(int column, int row, uint8_t attr, bool on);
// The box is the three cells column - 1 .. column + 1.
KeyCode EditCheckBox(int column, int row, bool& flag);
// Options that exclude each other: when `flag` is one of them, clears its partners and says
// true (the box's edit then ends). The layer that keeps such options installs it.
extern bool (*ClearExclusivePartners)(const bool& flag);

// Only attributes change; the bar's characters come from the screen image.
void DrawSlider(int x, int y, uint8_t filledAttr, uint8_t emptyAttr, int value, int max);
KeyCode EditSlider(int x, int y, int16_t& value, int max);

void DrawRadioGroup(int x, int y, uint8_t markAttr, uint8_t barAttr, int value, int count);
KeyCode EditRadioGroup(int x, int y, int16_t& value, int count);

// Every control ends on these besides its own keys.
bool EndsControl(KeyCode code);

}  // namespace ui
