// Conversion scripts (*.DCS): wall texture, flat and thing translations applied to DOOM levels
// written into a DOOM 2 game's merged WAD.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace wad {

inline constexpr int MaxWallPairs = 500;
inline constexpr int MaxFloorPairs = 20;
inline constexpr int MaxThingType = 3050;

using Name8 = std::array<uint8_t, 8>;

// What a script's pairs make of each 8-byte name met so far: the last pair that replaced it,
// -1 for none. A level names a few hundred textures thousands of times, so the pairs run once
// per name and script instead of once per field.
using NameResults = std::unordered_map<uint64_t, int16_t>;

struct ConversionTables {
  std::array<Name8, MaxWallPairs> WallFrom, WallTo;
  int16_t WallCount = 0;
  std::array<Name8, MaxFloorPairs> FloorFrom, FloorTo;
  int16_t FloorCount = 0;
  std::array<int16_t, MaxThingType + 1> ThingMap;  // index 1..3050; -1 leaves a type alone
  NameResults WallResults, FloorResults;            // emptied with the pairs
};
extern ConversionTables Conversion;

// Where the script comes from: a DOS path, or "" when the user picks none. The file picker,
// in the current directory, unless a test puts its own choice here.
extern std::string (*ChooseConversionScript)();

enum class ScriptLoad { Loaded, NotChosen, Unreadable };

// Asks for a script and reads it into the tables; `path` is the one chosen.
ScriptLoad LoadConversionScript(std::string& path);
// Reads a script file into the tables; false (the tables empty) when it cannot be read.
bool ReadConversionScript(const std::string& path);

// A script's number: optional sign and decimal digits, or "$" and hexadecimal digits;
// anything else reads as 0.
int16_t ScriptNumber(const std::string& text);

// Replaces the 8-byte field by `to` when it matches `from` up to the field's first NUL,
// without regard to case.
void ReplaceName(uint8_t* field, const Name8& from, const Name8& to);

void TranslateThings(uint8_t* things, uint32_t n);
void TranslateSidedefs(uint8_t* sidedefs, uint32_t n);
void TranslateSectors(uint8_t* sectors, uint32_t n);

}  // namespace wad
