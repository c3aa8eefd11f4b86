// Code page 437, the PC's character set, and Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

char32_t Cp437ToUnicode(uint8_t ch);  // control positions give the PC's graphic glyphs
// 0 when the character has no place in code page 437.
uint8_t UnicodeToCp437(char32_t cp);
std::string Cp437ToUtf8(const std::string& text);
// Unknown characters become '?'.
std::string Utf8ToCp437(const std::string& text);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
