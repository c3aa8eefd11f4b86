// String and file-name helpers on code page 437 strings of at most 255 characters.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

std::string FileNameOf(const std::string& path);
std::string JoinPath(const std::string& directory, const std::string& name);
// The DOS split of a path into directory (with its trailing backslash), name and extension
// (with its dot).
void SplitPath(const std::string& path, std::string& dir, std::string& name, std::string& ext);
std::string CenterText(const std::string& text, int width);
std::string Spaces(int n);
std::string TrimLeft(const std::string& text);
std::string UpperText(const std::string& text);
std::string IntToText(int16_t n);
std::string ShortToText(int8_t n);
std::string WordToText4(uint16_t n);
std::string ByteToText4(uint8_t n);
int32_t TextToLong(const std::string& text);
int16_t TextToInt(const std::string& text);
int8_t TextToShort(const std::string& text);
std::string HexByte(uint8_t b);
std::string HexWord(uint16_t w);
uint8_t HexToByte(const std::string& text);
uint16_t HexToWord(const std::string& text);
std::string FormatPicture(const std::string& value, const std::string& picture);

// A character that ends or changes a word of a command line: a blank or another control
// character, a double quote, a redirection or a pipe.
bool HoldsWordBreak(const std::string& text);
// A typed value that goes into a command line as one word of its own: no word break, and no
// leading "-" or "@", which would make it a switch or a response file.
bool IsOneWord(const std::string& text);

}  // namespace ui
