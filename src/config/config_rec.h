// The configuration record: every machine-wide setting, stored whole as QX.CFG (6028 bytes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace config {

inline constexpr size_t ConfigRecSize = 6028;
inline constexpr int DoomSettingCount = 33;
inline constexpr int ChatMacroCount = 10;

struct ConfigRecord {
  std::string Signature;  // string[7]
  std::string DoomDir, DoomParams, Doom2Dir, Doom2Params;
  std::string SerialDriver, SerialParams, NetDriver, NetParams, NetSocket;
  std::string FontFile;
  bool InitVideo = false, NoFade = false, SkipLogo = false, NoWarnings = false, SpareFlag = false;
  std::string Doom2RespName;
  bool SetMouse = false;
  uint8_t MouseHorz = 0, MouseVert = 0;
  int16_t DemoBufferKB = 0;
  bool StartWithList = false;
  uint8_t SortOrder = 0;  // 0 handle, 1 data phone, 2 rating
  bool AutoUpdate = false;
  std::string DoomPwadDir, Doom2PwadDir;
  std::string RandomWadName, TempWadName;
  std::array<int16_t, DoomSettingCount> DoomSettings{};
  std::array<std::string, ChatMacroCount> ChatMacros;  // string[80]
  std::string ModemInit, ModemHangup, BaudRate;
  int16_t ComPort = 0, UartBase = 0;
  uint8_t Irq = 0;
  std::string DialPrefix;
  bool ForcePlayer1 = false, ForcePlayer2 = false, Force8250 = false;
  bool AltSerialDriver = false, AltNetDriver = false;
  std::string ShellPath;
  uint8_t SwapTo = 0;  // 1 disk, 2 EMS
};

// The one configuration of the run.
extern ConfigRecord ConfigRec;

std::vector<uint8_t> EncodeConfig(const ConfigRecord& rec);
ConfigRecord DecodeConfig(const std::vector<uint8_t>& bytes);  // the first 6028 bytes

void SetDefaults();  // the values of a first run
void Load();         // QX.CFG in the current directory; a short file ends the program
void Save();         // QX.CFG anew, replaced whole

// A file's path in the directory of a game (the current player's `Game`): DoomDir for
// game 1, Doom2Dir for game 2; for any other game `path` is left as it is.
void GameDirFile(int game, const std::string& name, std::string& path);
// The same, with every game other than 1 taking Doom2Dir.
void GameDirFileOr2(int game, const std::string& name, std::string& path);

}  // namespace config
