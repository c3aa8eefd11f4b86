/*
 * Gives the start-up globals their storage; both switches begin off.
 */
#include "program/startup_state.h"

namespace program {

std::string ProgramDir;
std::string SwapFilePath;
bool ForceDoom2CD = false;
bool DebugMode = false;
std::vector<uint8_t> FontBuffer;

}  // namespace program
