/*
 * Holds the program's one configuration record and converts it to and from the fixed layout of
 * QX.CFG. Fields walks the record in file order for both EncodeConfig and DecodeConfig; Load and
 * Save place these between ConfigRec and the file. SetDefaults fills ConfigRec without a file, and
 * the path helpers read the game directories from it, so one of SetDefaults or Load has to run
 * before they are of use.
 */
#include "config/config_rec.h"

#include "platform/record.h"
#include "platform/rtl.h"
#include "ui/fade.h"
#include "ui/mouse.h"
#include "ui/strings.h"

namespace config {

ConfigRecord ConfigRec;

namespace {

// The palette fades and a game's mouse speed follow the record, whoever changed it last.
[[maybe_unused]] const bool kUiSettingsInstalled = [] {
  ui::FadesOff = [] { return ConfigRec.NoFade; };
  ui::GameMouseSpeed = [] { return ui::GameMouse{ConfigRec.SetMouse, ConfigRec.MouseHorz, ConfigRec.MouseVert}; };
  return true;
}();

constexpr const char* kFileName = "QX.CFG";
constexpr size_t kPath = 255;

// Every field in file order; one list serves the encoder and the decoder.
template <typename Codec, typename Rec>
void Fields(Codec& c, Rec& r) {
  // The order and sizes are the file format: moving or resizing a field makes existing QX.CFG
  // files unreadable. With a length byte before each string, the strings take 8 + 20 * 256 + 10 *
  // 81 = 5938 bytes and the numbers and flags 90, together ConfigRecSize.
  c.Str(r.Signature, 7);
  c.Str(r.DoomDir, kPath);
  c.Str(r.DoomParams, kPath);
  c.Str(r.Doom2Dir, kPath);
  c.Str(r.Doom2Params, kPath);
  c.Str(r.SerialDriver, kPath);
  c.Str(r.SerialParams, kPath);
  c.Str(r.NetDriver, kPath);
  c.Str(r.NetParams, kPath);
  c.Str(r.NetSocket, kPath);
  c.Str(r.FontFile, kPath);
  c.Flag(r.InitVideo);
  c.Flag(r.NoFade);
  c.Flag(r.SkipLogo);
  c.Flag(r.NoWarnings);
  c.Flag(r.SpareFlag);
  c.Str(r.Doom2RespName, kPath);
  c.Flag(r.SetMouse);
  c.U8(r.MouseHorz);
  c.U8(r.MouseVert);
  c.I16(r.DemoBufferKB);
  c.Flag(r.StartWithList);
  c.U8(r.SortOrder);
  c.Flag(r.AutoUpdate);
  c.Str(r.DoomPwadDir, kPath);
  c.Str(r.Doom2PwadDir, kPath);
  c.Str(r.RandomWadName, kPath);
  c.Str(r.TempWadName, kPath);
  for (auto& v : r.DoomSettings) c.I16(v);
  for (auto& m : r.ChatMacros) c.Str(m, 80);
  c.Str(r.ModemInit, kPath);
  c.Str(r.ModemHangup, kPath);
  c.Str(r.BaudRate, kPath);
  c.I16(r.ComPort);
  c.I16(r.UartBase);
  c.U8(r.Irq);
  c.Str(r.DialPrefix, kPath);
  c.Flag(r.ForcePlayer1);
  c.Flag(r.ForcePlayer2);
  c.Flag(r.Force8250);
  c.Flag(r.AltSerialDriver);
  c.Flag(r.AltNetDriver);
  c.Str(r.ShellPath, kPath);
  c.U8(r.SwapTo);
}

// One value for each of the first 33 entries of DoomKeys, in that order: the 9 at index 23 is
// screenblocks.
constexpr int16_t kDoomSettingDefaults[DoomSettingCount] = {
    5, 8, 8, 1, 77, 75, 72, 80, 51, 52, 29, 57, 56, 54, 1, 0, 1,
    2, 0, 0, 1, 3, 2, 9, 0, 3, 0, 0, 544, 5, 1, 818, 0};

}  // namespace

std::vector<uint8_t> EncodeConfig(const ConfigRecord& rec) {
  std::vector<uint8_t> out;
  out.reserve(ConfigRecSize);
  record::Encoder e(out);
  Fields(e, rec);
  return out;
}

ConfigRecord DecodeConfig(const std::vector<uint8_t>& bytes) {
  ConfigRecord rec;
  // Bytes beyond ConfigRecSize are ignored.
  record::Decoder d(bytes.data(), std::min(bytes.size(), ConfigRecSize));
  Fields(d, rec);
  return rec;
}

void SetDefaults() {
  ConfigRecord& c = ConfigRec;
  // Clears the whole record first, so a field not named below ends up empty, false or 0.
  c = ConfigRecord{};
  c.Signature = "QX 1.00";
  c.SerialDriver = "SERSETUP.EXE";
  c.NetDriver = "IPXSETUP.EXE";
  c.NetSocket = "0";
  c.InitVideo = true;
  c.SkipLogo = true;
  c.SpareFlag = true;
  c.Doom2RespName = "D2RESP.LST";
  c.MouseHorz = 100;
  c.MouseVert = 1;
  c.DemoBufferKB = 128;
  c.AutoUpdate = true;
  c.RandomWadName = "RANDOM.WAD";
  c.TempWadName = "TEMP.WAD";
  for (int k = 0; k < DoomSettingCount; ++k) c.DoomSettings[size_t(k)] = kDoomSettingDefaults[k];
  c.ModemInit = "ATZ";
  c.ModemHangup = "ATH0";
  c.BaudRate = "19200";
  c.ComPort = 1;
  c.ShellPath = "COMMAND.COM";
  c.SwapTo = 1;
}

void Load() {
  rtl::File f;
  std::vector<uint8_t> bytes(ConfigRecSize);
  // The record size is the whole file, so the count of 1 in the read means all 6028 bytes.
  rtl::Reset(f, kFileName, ConfigRecSize, platform::OpenMode::Read);
  rtl::Read(f, bytes.data(), 1);  // a short file is the run time's read error
  rtl::Close(f);
  // ConfigRec is replaced after the read has succeeded, not filled piece by piece.
  ConfigRec = DecodeConfig(bytes);
}

void Save() { rtl::SaveWholeFile(kFileName, EncodeConfig(ConfigRec)); }

void GameDirFile(int game, const std::string& name, std::string& path) {
  if (game == 1) path = ui::JoinPath(ConfigRec.DoomDir, name);
  else if (game == 2) path = ui::JoinPath(ConfigRec.Doom2Dir, name);
}

void GameDirFileOr2(int game, const std::string& name, std::string& path) {
  path = ui::JoinPath(game == 1 ? ConfigRec.DoomDir : ConfigRec.Doom2Dir, name);
}

}  // namespace config
