/*
 * Carries settings between DOOM's text configuration files and the configuration record. ImportCFG
 * finds a DEFAULT.CFG, asks through ChooseGame when both games have one, and feeds its lines to
 * ImportCfgLine; ImportModemCFG does the same for the three lines of MODEM.CFG. WriteQxDoomCfg and
 * WriteModemCfg go the other way. The game directories come from ConfigRec, so it must be filled
 * before an import or WriteModemCfg.
 */
#include "config/doom_cfg.h"

#include <cctype>
#include <cstdint>
#include <vector>

#include "config/message_box.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "screens/choose_game.h"
#include "program/startup_state.h"
#include "ui/buttons.h"
#include "ui/console.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace config {

// The position carries the meaning: entries 0 to 32 are the indexes of DoomSettings and 33 to 42
// are chat macros 0 to 9. Import, export and the settings on page 3 all depend on this order.
const std::array<const char*, DoomKeyCount> DoomKeys = {
    "mouse_sensitivity", "sfx_volume", "music_volume", "show_messages", "key_right", "key_left",
    "key_up", "key_down", "key_strafeleft", "key_straferight", "key_fire", "key_use", "key_strafe",
    "key_speed", "use_mouse", "mouseb_fire", "mouseb_strafe", "mouseb_forward", "use_joystick",
    "joyb_fire", "joyb_strafe", "joyb_use", "joyb_speed", "screenblocks", "detaillevel",
    "snd_channels", "snd_musicdevice", "snd_sfxdevice", "snd_sbport", "snd_sbirq", "snd_sbdma",
    "snd_mport", "usegamma", "chatmacro0", "chatmacro1", "chatmacro2", "chatmacro3", "chatmacro4",
    "chatmacro5", "chatmacro6", "chatmacro7", "chatmacro8", "chatmacro9"};

namespace {

// Must stay the index of show_messages in DoomKeys.
constexpr int ShowMessagesKey = 3;
// The older spelling of the message switch, read by no game but found in old files.
constexpr const char* ShowMessagesOld = "showmessages";
constexpr const char* DefaultCfg = "DEFAULT.CFG";
constexpr const char* ModemCfg = "MODEM.CFG";
constexpr const char* CdDefaultCfg = "C:\\DOOMDATA\\DEFAULT.CFG";
constexpr size_t MacroMax = 80;
constexpr size_t StringMax = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The key's index in DoomKeys, or -1.
int KeyIndex(const std::string& key) {
  if (key == ShowMessagesOld) return ShowMessagesKey;
  for (int k = 0; k < DoomKeyCount; ++k)
    if (key == DoomKeys[size_t(k)]) return k;
  return -1;
}

// A whole decimal integer that fits 16 bits, else 0.
int16_t SettingValue(const std::string& text) {
  // The wider type lets the range be tested before narrowing: 818 is kept, 40000 becomes 0 instead
  // of wrapping to a negative number.
  const int32_t v = ui::TextToLong(text);
  return v < INT16_MIN || v > INT16_MAX ? 0 : int16_t(v);
}

// A file in a game's directory; an empty directory is a game that is not installed.
bool FileInDir(const std::string& dir, const char* name, std::string& path) {
  if (dir.empty()) return false;
  path = ui::JoinPath(dir, name);
  return rtl::Exists(path);
}

// The file of DOOM or DOOM 2, asking which when both have one; empty when neither has.
std::string ChooseSource(bool doomHas, const std::string& doomPath, bool doom2Has, const std::string& doom2Path,
                         const char* fileName) {
  if (doomHas && doom2Has) {
    const int game = ChooseGame(" Both DOOM (Registered) and DOOM 2 exist on your   ",
                                " hard drive.  Which one do you wish to import the ",
                                std::string(" settings in ") + fileName + " from.                     ");
    return game == 1 ? doomPath : doom2Path;
  }
  if (doomHas) return doomPath;
  if (doom2Has) return doom2Path;
  return "";
}

// Nothing to import: on the console during the first run, in a box over a screen.
void SayNothingImported(const std::string& tag, const std::string& text) {
  if (ui::WindowCount == 0) {
    ui::WriteLine(tag + ": " + text);
  } else {
    MessageBox(text);
  }
}

// Each line, the last one included, ends in CR LF, and the file is written in one go.
void SaveLines(const std::string& path, const std::vector<std::string>& lines) {
  std::vector<uint8_t> bytes;
  for (const std::string& line : lines) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
  }
  rtl::SaveWholeFile(path, bytes);
}

}  // namespace

// Splits a line at its first run of blanks: screenblocks, two tabs and 9 give key 23 and the value
// 9. A line that starts with a blank, has no blank after its key or has an unknown key leaves the
// record alone.
void ImportCfgLine(const std::string& line, ConfigRecord& rec) {
  size_t keyEnd = 0;
  while (keyEnd < line.size() && !IsBlank(line[keyEnd])) ++keyEnd;
  if (keyEnd == 0 || keyEnd == line.size()) return;
  const int k = KeyIndex(line.substr(0, keyEnd));
  if (k < 0) return;
  size_t valueStart = keyEnd;
  while (valueStart < line.size() && IsBlank(line[valueStart])) ++valueStart;
  size_t valueEnd = line.size();
  while (valueEnd > valueStart && IsBlank(line[valueEnd - 1])) --valueEnd;
  const std::string value = line.substr(valueStart, valueEnd - valueStart);
  if (k < DoomSettingCount) {
    rec.DoomSettings[size_t(k)] = SettingValue(value);
  } else {
    // Drops the first and last characters, which are the quotes: "No" in quotes becomes No. A
    // value shorter than two characters gives an empty macro.
    std::string macro = value.size() < 2 ? std::string() : value.substr(1, value.size() - 2);
    // The record stores a macro as at most 80 characters.
    if (macro.size() > MacroMax) macro.resize(MacroMax);
    rec.ChatMacros[size_t(k - DoomSettingCount)] = macro;
  }
}

bool Doom2OnCd() {
  if (program::ForceDoom2CD) return true;
  auto& dos = platform::dos();
  const std::string& dir = ConfigRec.Doom2Dir;
  const size_t colon = dir.find(':');
  // A lower-case letter names the same drive, as everywhere else in DOS.
  const int drive = colon == 1 ? std::toupper(static_cast<unsigned char>(dir[0])) - 'A' : dos.CurrentDrive();
  uint8_t media = 0xFF;
  // A drive that cannot be asked counts as no CD.
  if (dos.MediaDescriptor(drive, media) != 0) return false;
  return media == 0;
}

// Returns 0 on success, else a DOS error code, and changes rec on success alone. The directories
// searched are those of ConfigRec, whatever rec holds.
int ImportCFG(ConfigRecord& rec) {
  std::string doomPath, doom2Path;
  const bool doomHas = FileInDir(ConfigRec.DoomDir, DefaultCfg, doomPath);
  bool doom2Has = false;
  if (!ConfigRec.Doom2Dir.empty()) {
    // With DOOM 2 on a CD the file is looked for in the fixed directory on drive C, not in
    // Doom2Dir.
    if (Doom2OnCd()) {
      doom2Path = CdDefaultCfg;
      doom2Has = rtl::Exists(doom2Path);
    } else {
      doom2Has = FileInDir(ConfigRec.Doom2Dir, DefaultCfg, doom2Path);
    }
  }
  const std::string source = ChooseSource(doomHas, doomPath, doom2Has, doom2Path, DefaultCfg);
  if (source.empty()) {
    SayNothingImported("_ImportCFG", "No DEFAULT.CFG found: nothing imported, DOOM's own defaults kept.");
    return platform::doserr::FileNotFound;
  }
  // Stays in force to the end of the function, so that errors from opening and closing come back
  // as codes to return.
  rtl::IoCheckOff quiet;
  rtl::TextFile f;
  if (int e = rtl::Reset(f, source); e != 0) {
    rtl::IoResult();
    return e;
  }
  // Starts from rec, so keys that the file lacks keep their values; the copy goes back once Close
  // has reported no error.
  ConfigRecord read = rec;
  std::string line;
  while (!rtl::Eof(f)) {
    rtl::ReadLn(f, line);
    ImportCfgLine(line, read);
  }
  const int e = rtl::Close(f);
  rtl::IoResult();
  if (e == 0) rec = read;
  return e;
}

void ImportModemCFG() {
  std::string doomPath, doom2Path;
  const bool doomHas = FileInDir(ConfigRec.DoomDir, ModemCfg, doomPath);
  const bool doom2Has = FileInDir(ConfigRec.Doom2Dir, ModemCfg, doom2Path);
  const std::string source = ChooseSource(doomHas, doomPath, doom2Has, doom2Path, ModemCfg);
  if (source.empty()) {
    SayNothingImported("_ImportModemCFG", "No MODEM.CFG found: nothing imported, the modem defaults kept.");
    return;
  }
  rtl::TextFile f;
  rtl::Reset(f, source);
  // The order is that of the file's lines, the same as WriteModemCfg writes. A field is cleared
  // before reading, so a file with one line leaves the hangup string and the speed empty.
  for (std::string* field : {&ConfigRec.ModemInit, &ConfigRec.ModemHangup, &ConfigRec.BaudRate}) {
    field->clear();
    if (!rtl::Eof(f)) rtl::ReadLn(f, *field);
    if (field->size() > StringMax) field->resize(StringMax);
  }
  rtl::Close(f);
}

// Writes QXDOOM.CFG in the form that ImportCfgLine reads back: key, two tabs, then a number or a
// macro in quotes.
void WriteQxDoomCfg(const ConfigRecord& rec) {
  std::vector<std::string> lines;
  for (int k = 0; k < DoomKeyCount; ++k) {
    const std::string value = k < DoomSettingCount
                                  ? std::to_string(rec.DoomSettings[size_t(k)])
                                  : "\"" + rec.ChatMacros[size_t(k - DoomSettingCount)] + "\"";
    lines.push_back(std::string(DoomKeys[size_t(k)]) + "\t\t" + value);
  }
  SaveLines("QXDOOM.CFG", lines);
}

void WriteModemCfg() {
  // With the alternative serial driver chosen, no MODEM.CFG is written.
  if (ConfigRec.AltSerialDriver) return;
  for (const std::string* dir : {&ConfigRec.DoomDir, &ConfigRec.Doom2Dir}) {
    std::string driver;
    // The file goes into a game's directory if SERSETUP.EXE is there; the path in driver is not
    // used further.
    if (FileInDir(*dir, "SERSETUP.EXE", driver))
      SaveLines(ui::JoinPath(*dir, ModemCfg), {ConfigRec.ModemInit, ConfigRec.ModemHangup, ConfigRec.BaudRate});
  }
}

int ChooseGame(const std::string& line1, const std::string& line2, const std::string& line3) {
  ui::OpenImageAt(screens::ChooseGame, screens::ChooseGameLength, screens::ChooseGameCol, screens::ChooseGameRow,
                  screens::ChooseGameWidth, screens::ChooseGameHeight);
  const std::string* lines[] = {&line1, &line2, &line3};
  for (int i = 0; i < 3; ++i) ui::WriteAt(*lines[i], 10 + i, 15, 0x1F);
  const ui::ButtonColours colours(0x10, 0x1F);
  const int chosen = ChooseOfTwo(-1, true);
  ui::CloseWindow();
  // ChooseOfTwo counts its answers from 0; callers get 1 for DOOM and 2 for DOOM 2.
  return chosen + 1;
}

}  // namespace config
