// Single-line input fields: the text editor and the text, decimal and hexadecimal fields
// built on it, with the range check that reports a value out of range.
#pragma once

#include <cstdint>
#include <string>

#include "ui/input.h"

namespace ui {

extern uint8_t FieldAttr;       // while editing
extern uint8_t FieldFreshAttr;  // the old text before the first key
inline constexpr uint8_t FieldDoneAttr = 0x0A;  // a text field after editing

// kind 1: below the minimum, 2: above the maximum.
using RangeErrorHandler = void (*)(int row, int column, const std::string& entered, const std::string& limit,
                                   int kind);
extern RangeErrorHandler RangeErrorProc;
void ShowRangeError(int row, int column, const std::string& entered, const std::string& limit, int kind);
// The same message box for a value that is not one word.
void ShowWordError(int row, int column, const std::string& entered);

// `allowed` empty: any character.
KeyCode EditString(std::string& text, int maxLen, int row, int column, int width, const std::string& allowed);
KeyCode EditTextField(std::string& text, int maxLen, int row, int x1, int x2);
// A text field for a value that becomes one word of a command line (ui::IsOneWord): any other
// value typed is refused with the field's message and edited again; Esc keeps the old value.
KeyCode EditWordField(std::string& text, int maxLen, int row, int x1, int x2);
KeyCode EditIntField(int16_t& value, int16_t min, int16_t max, int row, int x1, int x2);
KeyCode EditShortField(int8_t& value, int8_t min, int8_t max, int row, int x1, int x2);
KeyCode EditHexByteField(uint8_t& value, uint8_t min, uint8_t max, int row, int x1, int x2);
KeyCode EditHexWordField(uint16_t& value, uint16_t min, uint16_t max, int row, int x1, int x2);

}  // namespace ui
