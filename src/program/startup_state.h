// What the start-up finds out and every layer reads: the program's directory, its swap file,
// the switches and the font. The shell sets them; nothing below it does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace program {

extern std::string ProgramDir;    // made current at start-up; every launch comes back to it
extern std::string SwapFilePath;  // ProgramDir joined with "$QXSWAP$.$$$"
extern bool ForceDoom2CD;         // "-USE_CD"
extern bool DebugMode;            // "-DBGMD"
extern std::vector<uint8_t> FontBuffer;  // 4097 bytes: height, then 256 glyphs of 16 bytes

}  // namespace program
