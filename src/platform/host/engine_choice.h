// The engine the user picks for a game, kept in qx.conf [engines] ("DOOM2.EXE = dsda-doom",
// "DOOM2.EXE = dosbox"), written into the user's file without touching anything else in it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host/child.h"
#include "platform/host/fresh_games.h"

namespace platform::host {

// The name the engine list shows for the DOS runner.
inline constexpr const char* DosBoxEngine = "DOSBox";

// The entry that runs PROGRAM (a DOS file name) with the engine named in [engines] (a port of
// `ports` or "dosbox"); nothing when that engine is not here.
std::optional<ProgramMap> EngineEntry(const std::string& program, const std::string& engine,
                                      const std::vector<Port>& ports, bool dosRunner);

// The text of an INI file with KEY = VALUE in [SECTION]: the first line of that key there
// replaced, else a line added after the section's last setting, else the section added at the
// end; every other byte as it was, lines ended as the file ends them. Sections and keys
// compare without case.
std::string SetConfigValue(const std::string& text, const std::string& section, const std::string& key,
                           const std::string& value);

// The same on the file at `path` (through a link to it), saved whole: a new file beside it,
// with its permissions, renamed over it. Empty, or why it could not be written.
std::string SaveConfigValue(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& value);

}  // namespace platform::host
