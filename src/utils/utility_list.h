// The external utility list: QX.EDB, a plain sequence of 173-byte records, and its table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace utils {

inline constexpr char UtilityFile[] = "QX.EDB";
inline constexpr size_t UtilityRecSize = 173;
inline constexpr int MaxUtilities = 10;

struct UtilityRec {
  std::string UtilityName;      // string[40]
  std::string UtilityPath;      // string[65]
  std::string UtilitySwitches;  // string[65]
};

extern std::array<UtilityRec, MaxUtilities> Utilities;
extern int16_t UtilityCount;

void EncodeUtility(const UtilityRec& rec, std::vector<uint8_t>& out);  // appends 173 bytes
UtilityRec DecodeUtility(const uint8_t* data);                         // reads 173 bytes

// QX.EDB into the table, at most 10 records; a file that cannot be opened gives an empty table.
void LoadUtilities();
// QX.EDB anew with the table's records; a file that cannot be created is left alone, silently.
// False then.
bool SaveUtilities();

}  // namespace utils
