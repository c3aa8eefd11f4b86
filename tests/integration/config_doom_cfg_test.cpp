// DOOM's settings files: DEFAULT.CFG as DOOM and the ports write it, the edge cases of its
// lines, where it is taken from, QXDOOM.CFG and MODEM.CFG both ways, and a real port reading
// and rewriting QXDOOM.CFG.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "config/doom_cfg.h"
#include "config_support.h"

namespace {

using config::ConfigRec;
using config::ConfigRecord;

// Every one of the 43 values away from the first-run defaults.
constexpr int16_t kSettings[33] = {7,  12, 3,  0,  30, 31, 17, 45, 16, 18, 19, 20, 21, 22, 0, 1, 0,
                                   2,  0,  3,  2,  1,  0,  10, 1,  6,  3,  3,  544, 7, 1, 818, 2};
// Every macro has at least 2 and fewer than 80 characters, so neither the short-value rule nor the
// 80-character cut that LineEdgeCases checks can change one on its way through a file.
const char* const kMacros[10] = {"No way", "I'm ready to kick butt!", "OK", "Help me", "Behind you",
                                 "You suck!", "Next time...", "Come here!", "Got it", "Yes"};

// Starts from the global ConfigRec, so directories and modem strings keep their current values;
// just the 33 numbers and 10 macros are replaced.
ConfigRecord Distinct() {
  ConfigRecord rec = ConfigRec;
  for (int k = 0; k < 33; ++k) rec.DoomSettings[size_t(k)] = kSettings[k];
  for (int k = 0; k < 10; ++k) rec.ChatMacros[size_t(k)] = kMacros[k];
  return rec;
}

// The 43 lines with the separator and line end given, in table order.
std::string CfgText(const ConfigRecord& rec, const std::string& sep, const std::string& eol) {
  std::string text;
  for (int k = 0; k < config::DoomKeyCount; ++k) {
    // The key table runs on from the numbers into the macros: index 33 is macro 0 and index 42 is
    // macro 9. Macros go between double quotes, numbers stand bare.
    std::string value = k < 33 ? std::to_string(rec.DoomSettings[size_t(k)])
                               : "\"" + rec.ChatMacros[size_t(k - 33)] + "\"";
    text += std::string(config::DoomKeys[size_t(k)]) + sep + value + eol;
  }
  return text;
}

// Compares the 43 imported values and nothing else of the record. EXPECT rather than ASSERT lets
// one run list each key that differs, by its name.
void ExpectSameSettings(const ConfigRecord& got, const ConfigRecord& want) {
  for (int k = 0; k < 33; ++k) EXPECT_EQ(got.DoomSettings[size_t(k)], want.DoomSettings[size_t(k)]) << config::DoomKeys[size_t(k)];
  for (int k = 0; k < 10; ++k) EXPECT_EQ(got.ChatMacros[size_t(k)], want.ChatMacros[size_t(k)]) << "chatmacro" << k;
}

class DoomCfg : public ConfigTest {
 protected:
  // With a single game directory set, an import has one place to read from and asks no question.
  // Tests that want the choose-game dialog set Doom2Dir themselves.
  DoomCfg() {
    ConfigRec.DoomDir = "C:\\DOOM";
    ConfigRec.Doom2Dir = "";
  }
};

TEST_F(DoomCfg, ImportsAllKeysAsDoomAndAsAPortWriteThem) {
  const ConfigRecord want = Distinct();
  struct Case {
    const char* name;
    std::string sep, eol;
  } cases[] = {{"DOOM: two tabs, CR LF", "\t\t", "\r\n"},
               {"a port: blank padding, LF", std::string(12, ' '), "\n"},
               {"mixed blanks and tabs", " \t  \t", "\r\n"}};
  for (const Case& c : cases) {
    // The line added after the 43 must neither make the import fail nor disturb the values read
    // before it.
    PutFile("C:\\DOOM\\DEFAULT.CFG", CfgText(want, c.sep, c.eol) + "mouseb_speed" + c.sep + "3" + c.eol);
    // A fresh copy for each case, so a separator style that reads nothing can't pass on the values
    // the case before it left in the record.
    ConfigRecord rec = ConfigRec;
    EXPECT_EQ(config::ImportCFG(rec), 0) << c.name;
    ExpectSameSettings(rec, want);
  }
}

// Each case checks one field, picked by key: below 33 it compares number, from 33 on it compares
// macro, so 36 means chatmacro3. Cases that expect a line to be ignored name the default instead:
// sfx_volume stays at 8. In the long-line case the key and tabs take 9 characters and the digits
// 291, 300 in all; key_up after it must still arrive as 17, which shows that the tail beyond 255
// doesn't spoil the next line.
TEST_F(DoomCfg, LineEdgeCases) {
  struct Case {
    const char* name;
    std::string file;
    int key;  // DoomSettings index, or 33 + macro
    int16_t number;
    std::string macro;
  } cases[] = {
      {"missing key keeps the field", "sfx_volume\t\t12\r\n", 0, 5, ""},
      {"key twice: the last wins", "sfx_volume\t\t12\r\nsfx_volume\t\t4\r\n", 1, 4, ""},
      {"negative value", "mouseb_forward\t\t-1\r\n", 17, -1, ""},
      {"single tab separates", "sfx_volume\t12\r\n", 1, 12, ""},
      {"no separator: ignored", "sfx_volume12\r\n", 1, 8, ""},
      {"not a number stores 0", "usegamma\t\tx\r\n", 32, 0, ""},
      {"beyond 16 bits stores 0", "snd_sbport\t\t70000\r\n", 28, 0, ""},
      {"trailing blanks", "snd_sbirq\t\t7  \r\n", 29, 7, ""},
      {"old spelling of the message switch", "showmessages\t\t0\r\n", 3, 0, ""},
      {"port spelling of the message switch", "show_messages 0\n", 3, 0, ""},
      {"keys match with their case", "SFX_VOLUME\t\t12\r\n", 1, 8, ""},
      {"no final newline", "key_fire\t\t30", 10, 30, ""},
      {"300-character line: the first 255 count", "key_use\t\t" + std::string(291, '1') + "\r\nkey_up\t\t17\r\n", 6, 17, ""},
      {"macro with quotes inside", "chatmacro3\t\t\"say \"hi\"\"\r\n", 36, 0, "say \"hi\""},
      {"macro of 90 characters keeps 80", "chatmacro0\t\t\"" + std::string(90, 'm') + "\"\r\n", 33, 0, std::string(80, 'm')},
      {"macro shorter than 2 is empty", "chatmacro9\t\tx\r\n", 42, 0, ""},
  };
  for (const Case& c : cases) {
    // The expected numbers of ignored or missing keys are the defaults, so these are set anew for
    // each case, and the game directory is then given again.
    config::SetDefaults();
    ConfigRec.DoomDir = "C:\\DOOM";
    PutFile("C:\\DOOM\\DEFAULT.CFG", c.file);
    ConfigRecord rec = ConfigRec;
    // Gives the last macro a text beforehand, so the case that expects it empty proves that the
    // import stored an empty string and didn't just skip the line.
    rec.ChatMacros[9] = "before";
    EXPECT_EQ(config::ImportCFG(rec), 0) << c.name;
    if (c.key < 33) {
      EXPECT_EQ(rec.DoomSettings[size_t(c.key)], c.number) << c.name;
    } else {
      EXPECT_EQ(rec.ChatMacros[size_t(c.key - 33)], c.macro) << c.name;
    }
  }
}

// Each DEFAULT.CFG holds a different sfx_volume, so the number that arrives (1, 2 or 3) tells
// which file was read.
TEST_F(DoomCfg, SourceOfTheImport) {
  PutFile("C:\\DOOM\\DEFAULT.CFG", "sfx_volume\t\t1\r\n");
  PutFile("C:\\DOOM2\\DEFAULT.CFG", "sfx_volume\t\t2\r\n");
  PutFile("C:\\DOOMDATA\\DEFAULT.CFG", "sfx_volume\t\t3\r\n");
  PutFile("D:\\DOOM2\\DOOM2.WAD", "IWAD");
  struct Case {
    const char* name;
    std::string doomDir, doom2Dir;
    bool forceCd;
    std::vector<uint8_t> keys;  // answers to the choose-game dialog
    int16_t want;
  } cases[] = {
      {"only DOOM", "C:\\DOOM", "", false, {}, 1},
      {"only DOOM 2, no question", "", "C:\\DOOM2", false, {}, 2},
      {"both: the first button", "C:\\DOOM", "C:\\DOOM2", false, {13}, 1},
      {"both: Tab to DOOM 2", "C:\\DOOM", "C:\\DOOM2", false, {9, 13}, 2},
      {"DOOM 2 on a CD-ROM drive reads C:\\DOOMDATA", "", "D:\\DOOM2", false, {}, 3},
      {"lower-case CD-ROM drive letter", "", "d:\\doom2", false, {}, 3},
      {"-USE_CD reads C:\\DOOMDATA", "", "C:\\DOOM2", true, {}, 3},
  };
  for (const Case& c : cases) {
    ConfigRec.DoomDir = c.doomDir;
    ConfigRec.Doom2Dir = c.doom2Dir;
    program::ForceDoom2CD = c.forceCd;
    // Pushes each answer with its scan code, 28 for Enter and 15 for Tab. Cases without a question
    // push nothing, so a dialog that opened by mistake would run out of input and fail the test.
    for (uint8_t k : c.keys) m.PushKey(k, k == 13 ? 28 : 15);
    ConfigRecord rec = ConfigRec;
    EXPECT_EQ(config::ImportCFG(rec), 0) << c.name;
    EXPECT_EQ(rec.DoomSettings[1], c.want) << c.name;
    // No key left over means the dialog took exactly the answers meant for it; a leftover would
    // also answer the next case's dialog.
    EXPECT_EQ(m.PendingInput(), 0u) << c.name;
    EXPECT_EQ(ui::WindowCount, 0) << c.name;
  }
}

TEST_F(DoomCfg, ChooseGameAsksWithItsLinesAndTakesAClick) {
  PutFile("C:\\DOOM\\MODEM.CFG", "AT&F\r\nATH\r\n9600\r\n");
  PutFile("C:\\DOOM2\\MODEM.CFG", "ATZ2\r\nATH2\r\n2400\r\n");
  ConfigRec.Doom2Dir = "C:\\DOOM2";
  // The click lands on the second button, so the values expected next are those of the DOOM 2
  // file. It is used up by the first import; the second finds no input, and its exception leaves
  // the dialog on the screen for the row checks.
  m.Click(50, 15);
  config::ImportModemCFG();
  EXPECT_EQ(ConfigRec.ModemInit, "ATZ2");
  EXPECT_EQ(ConfigRec.BaudRate, "2400");
  EXPECT_THROW(config::ImportModemCFG(), platform::sim::OutOfInput);  // waits in the dialog
  EXPECT_EQ(m.Row(10).substr(14, 51), " Both DOOM (Registered) and DOOM 2 exist on your   ");
  EXPECT_EQ(m.Row(11).substr(14, 50), " hard drive.  Which one do you wish to import the ");
  EXPECT_EQ(m.Row(12).substr(14, 49), " settings in MODEM.CFG from.                     ");
  EXPECT_NE(m.Row(15).find("Use DOOM's Settings"), std::string::npos);
  EXPECT_NE(m.Row(15).find("Use DOOM 2's Settings"), std::string::npos);
}

TEST_F(DoomCfg, NothingToImportKeepsTheDefaultsAndSaysSo) {
  ui::CurrentAttr = 0x07;
  ConfigRecord rec = ConfigRec;
  // 99 is not the default of 8, so finding it afterwards shows that a failed import neither
  // changes the record nor resets it to defaults.
  rec.DoomSettings[1] = 99;
  EXPECT_EQ(config::ImportCFG(rec), 2);
  EXPECT_EQ(rec.DoomSettings[1], 99);
  EXPECT_GT(RowStarting("_ImportCFG: No DEFAULT.CFG found: nothing imported, DOOM's own defaults kept."), 0)
      << m.Screen();
  config::ImportModemCFG();
  EXPECT_EQ(ConfigRec.ModemInit, "ATZ");
  EXPECT_EQ(ConfigRec.ModemHangup, "ATH0");
  EXPECT_EQ(ConfigRec.BaudRate, "19200");
  EXPECT_GT(RowStarting("_ImportModemCFG: No MODEM.CFG found: nothing imported, the modem defaults kept."), 0)
      << m.Screen();

  // Over a screen (the configuration pages) it says so in a box.
  ui::OpenWindow(1, 1, 80, 25, "", 0x1F, false, "", 0, ui::AlignLeft, true);
  // The box waits for a key that never comes. The exception leaves both the box and the page below
  // it open, which is why CloseAll has to follow.
  EXPECT_THROW(config::ImportCFG(rec), platform::sim::OutOfInput);
  EXPECT_NE(m.Row(12).find("No DEFAULT.CFG found: nothing imported, DOOM's own defaults kept."), std::string::npos)
      << m.Screen();
  CloseAll();
}

// The lines count by position: init string, hang-up string, baud rate. A one-line file must clear
// the other two fields and not leave ATH0 and 19200 standing; a fourth line is ignored.
TEST_F(DoomCfg, ModemCfgReadsThreeLinesAndMissingOnesAreEmpty) {
  PutFile("C:\\DOOM\\MODEM.CFG", "AT&F1\n");
  config::ImportModemCFG();
  EXPECT_EQ(ConfigRec.ModemInit, "AT&F1");
  EXPECT_EQ(ConfigRec.ModemHangup, "");
  EXPECT_EQ(ConfigRec.BaudRate, "");
  PutFile("C:\\DOOM\\MODEM.CFG", "A\r\nB\r\n14400\r\nextra\r\n");
  config::ImportModemCFG();
  EXPECT_EQ(ConfigRec.ModemInit + "|" + ConfigRec.ModemHangup + "|" + ConfigRec.BaudRate, "A|B|14400");
}

TEST_F(DoomCfg, QxDoomCfgHas43LinesInTableOrder) {
  config::WriteQxDoomCfg(ConfigRec);
  const std::string text = GetFile("C:\\QX\\QXDOOM.CFG");
  // rfind with position 0 matches at the very start of the text or not at all, so this checks the
  // first four lines and their order.
  EXPECT_EQ(text.rfind("mouse_sensitivity\t\t5\r\nsfx_volume\t\t8\r\nmusic_volume\t\t8\r\nshow_messages\t\t1\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\nsnd_sbport\t\t544\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nsnd_mport\t\t818\r\n"), std::string::npos);
  // An empty macro is still written, as a pair of quotes, and the last line has its line end too.
  const std::string tail = "chatmacro9\t\t\"\"\r\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  size_t lines = 0;
  // Steps by 2 to pass the CR LF just counted. As the last line ends in CR LF as well, the count
  // of pairs equals the count of lines.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 43u);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);

  // What it writes reads back as it was.
  const ConfigRecord want = Distinct();
  config::WriteQxDoomCfg(want);
  // The import reads DEFAULT.CFG, so the written text is copied there under that name. The record
  // it fills starts from ConfigRec and not from want, so the values have to come from the file.
  PutFile("C:\\DOOM\\DEFAULT.CFG", GetFile("C:\\QX\\QXDOOM.CFG"));
  ConfigRecord rec = ConfigRec;
  EXPECT_EQ(config::ImportCFG(rec), 0);
  ExpectSameSettings(rec, want);
}

// Only the DOOM 2 directory holds SERSETUP.EXE, and that decides the target even though DOOM
// already has a MODEM.CFG. With AltSerialDriver on, no file appears there. The last check covers
// both calls: DOOM's old file stays as it was.
TEST_F(DoomCfg, ModemCfgGoesWhereSersetupIs) {
  PutFile("C:\\DOOM2\\SERSETUP.EXE", "MZ");
  PutFile("C:\\DOOM\\MODEM.CFG", "old\r\n");
  ConfigRec.Doom2Dir = "C:\\DOOM2";
  ConfigRec.ModemInit = "AT&F";
  ConfigRec.AltSerialDriver = true;
  config::WriteModemCfg();
  EXPECT_EQ(GetFile("C:\\DOOM2\\MODEM.CFG"), "<none>");
  ConfigRec.AltSerialDriver = false;
  config::WriteModemCfg();
  EXPECT_EQ(GetFile("C:\\DOOM2\\MODEM.CFG"), "AT&F\r\nATH0\r\n19200\r\n");
  EXPECT_EQ(GetFile("C:\\DOOM\\MODEM.CFG"), "old\r\n");
}

// chocolate-doom, run headless with a demo of no tics, reads QXDOOM.CFG through -config and
// writes its own full set back into it at its exit.
std::string FindPort() {
  // Takes the first directory with a copy this user may execute; an empty result makes the test
  // below skip instead of fail.
  for (const char* dir : {"/usr/games", "/usr/bin", "/usr/local/games", "/usr/local/bin"}) {
    std::string path = std::string(dir) + "/chocolate-doom";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

TEST_F(DoomCfg, APortKeepsEveryValueOfQxDoomCfg) {
  const std::string port = FindPort();
  const std::string iwad = "/usr/share/games/doom/freedoom2.wad";
  if (port.empty() || access(iwad.c_str(), R_OK) != 0)
    GTEST_SKIP() << "chocolate-doom or freedoom2.wad is not installed (scripts/setup.sh installs both)";
  const ConfigRecord want = Distinct();
  config::WriteQxDoomCfg(want);
  // The port is a host program and knows nothing of DOS drives, so it gets the host path of the
  // file. Drive E's host directory serves as its home and working directory, which keeps its log
  // and own files out of the user's home.
  const std::string cfg = m.HostFile("C:\\QX\\QXDOOM.CFG");
  const std::string home = m.HostRoot('E');
  std::ofstream(home + "/extra.cfg") << "show_endoom 0\n";
  // The cast is needed where char is signed: 0x80 doesn't fit there, and a braced initialiser
  // refuses a narrowing constant.
  const char demo[] = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, char(0x80)};
  std::ofstream(home + "/none.lmp", std::ios::binary).write(demo, sizeof demo);
  // The dummy SDL drivers let the port run without a display or sound device. If it hangs, timeout
  // ends it after 60 seconds with a non-zero status, which the ASSERT below catches.
  const std::string command = "cd '" + home + "' && HOME='" + home +
                              "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 '" + port + "' -iwad '" +
                              iwad + "' -config '" + cfg + "' -extraconfig '" + home +
                              "/extra.cfg' -nosound -nomusic -playdemo '" + home + "/none' >port.log 2>&1";
  ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << command;
  const std::string written = GetFile("C:\\QX\\QXDOOM.CFG");
  // WriteQxDoomCfg ends its lines with CR LF and the port writes plain LF, so a CR still present
  // means the file is the one written above. Without this check the comparison at the end would
  // pass without the port having done anything.
  ASSERT_EQ(written.find('\r'), std::string::npos) << "the port did not rewrite the file";
  // A blank after the key, where WriteQxDoomCfg puts tabs, shows that this line is in the port's
  // own layout.
  ASSERT_NE(written.find("show_messages "), std::string::npos);
  PutFile("C:\\DOOM\\DEFAULT.CFG", GetFile("C:\\QX\\QXDOOM.CFG"));
  // Back to defaults before the import, so that each value compared must have come through the
  // port's file; want was copied earlier and is not affected.
  config::SetDefaults();
  ConfigRec.DoomDir = "C:\\DOOM";
  ConfigRecord rec = ConfigRec;
  EXPECT_EQ(config::ImportCFG(rec), 0);
  ExpectSameSettings(rec, want);
}

}  // namespace
