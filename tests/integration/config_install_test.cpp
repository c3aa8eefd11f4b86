// The Installation Menu: its refusals, its keys and clicks, Cancel; the utility entries of the
// DOOM setup programs.
#include "config/install.h"
#include "config_support.h"
#include "utils/utility_list.h"

namespace {

using config::ConfigRec;

// Scan codes of the letter keys; PushScan sends them without a character, which is what makes them
// Alt keys.
constexpr uint8_t AltO = 0x18, AltC = 0x2E;
constexpr uint8_t Up = 72, Down = 80;

class Install : public ConfigTest {
 protected:
  // Only adds files. A test that needs a game to be absent after an earlier case has to delete its
  // WAD itself.
  void Games(bool doom, bool doom2) {
    if (doom) PutFile("C:\\DOOM\\DOOM.WAD", "IWAD");
    if (doom2) PutFile("C:\\DOOM2\\DOOM2.WAD", "IWAD");
  }
  void Backspaces(int n) {
    for (int i = 0; i < n; ++i) m.PushKey(8, 14);
  }
  // Runs the menu on the scripted input; the exit code when it ended the program, -1 when it
  // returned, 0 when it waits for more input (a message box, say).
  int Run() {
    // Since 0 only says that input ran out, the tests that expect it also look at the message on
    // the screen.
    try {
      return platform::sim::RunProgram(config::InstallationMenu);
    } catch (const platform::sim::OutOfInput&) {
      return 0;
    }
  }
  std::string MessageRow() { return m.Row(12); }
};

TEST_F(Install, RefusalsInOrder) {
  struct Case {
    const char* name;
    bool doom, doom2;
    // To empty both fields takes seven backspaces for C:\DOOM, Down to the next field, and eight
    // for C:\DOOM2.
    std::vector<std::pair<uint8_t, uint8_t>> keys;  // before Alt-O
    const char* message;
  } cases[] = {
      {"defaults without DOOM.WAD", false, true, {}, "DOOM (Registered) does not exists in the directory you have entered."},
      {"defaults without DOOM2.WAD", true, false, {}, "DOOM 2 - HOE does not exists in the directory you have entered."},
      {"both fields emptied", true, true,
       {{8, 14}, {8, 14}, {8, 14}, {8, 14}, {8, 14}, {8, 14}, {8, 14}, {0, Down},
        {8, 14}, {8, 14}, {8, 14}, {8, 14}, {8, 14}, {8, 14}, {8, 14}, {8, 14}},
       "You must have at least one of the two DOOM games installed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both go first, because the files of the case before would otherwise satisfy the check.
    platform::dos().Delete("C:\\DOOM\\DOOM.WAD");
    platform::dos().Delete("C:\\DOOM2\\DOOM2.WAD");
    Games(c.doom, c.doom2);
    for (auto [ch, scan] : c.keys) m.PushKey(ch, scan);
    m.PushScan(AltO);
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(MessageRow().find(c.message), std::string::npos) << m.Screen();
    // A refused OK must not have stored any of the answers.
    EXPECT_EQ(ConfigRec.DoomDir, "");
    CloseAll();
  }
}

TEST_F(Install, EmptyingTheMissingGameLetsOkPass) {
  Games(true, false);
  m.PushScan(AltO);      // refused
  m.PushKey(13, 28);     // the message box
  m.PushScan(Down);      // field 2
  // Eight is the length of C:\DOOM2, the answer standing in field 2. Once emptied, that game is no
  // longer looked for.
  Backspaces(8);
  m.PushScan(Down);      // field 3: a trailing backslash is kept
  m.PushScan(79);        // End: the answer is edited, not replaced
  m.PushText("\\");
  m.PushKey(13, 28);     // field 4
  m.PushKey(13, 28);     // OK
  m.PushKey(13, 28);     // presses it
  EXPECT_EQ(Run(), -1) << m.Screen();
  EXPECT_EQ(ConfigRec.DoomDir, "C:\\DOOM");
  EXPECT_EQ(ConfigRec.Doom2Dir, "");
  // The two PWAD directories are stored as they stand in their fields: the first with the
  // backslash typed at its end, the second as offered.
  EXPECT_EQ(ConfigRec.DoomPwadDir, "C:\\DOOM\\WADS\\");
  EXPECT_EQ(ConfigRec.Doom2PwadDir, "C:\\DOOM2\\WADS");
  EXPECT_EQ(ui::WindowCount, 0);
}

TEST_F(Install, KeysMoveTheFocusWithWrapAndClicksChoose) {
  Games(true, true);
  m.PushScan(Up);        // 1 wraps to Cancel
  m.PushScan(77);        // Right: OK
  // Scan code 15 without a character is Shift-Tab; plain Tab comes with character 9.
  m.PushScan(15);        // Shift-Tab: field 4
  m.PushText("x");       // replaces the fresh answer
  m.Click(30, 16);       // field 3
  // A click makes the field's answer fresh too, so the letter replaces the whole directory and "y"
  // alone is stored.
  m.PushText("y");
  m.Click(60, 22);       // OK
  EXPECT_EQ(Run(), -1) << m.Screen();
  EXPECT_EQ(ConfigRec.Doom2PwadDir, "x");
  EXPECT_EQ(ConfigRec.DoomPwadDir, "y");
  EXPECT_EQ(ConfigRec.Doom2Dir, "C:\\DOOM2");
  EXPECT_EQ(ConfigRec.DoomDir, "C:\\DOOM");
}

// No game file is put on the disk here, so a click on OK has to run into the same check as Alt-O,
// which names the first game first.
TEST_F(Install, ClickOnOkWithAMissingDirectoryIsRefused) {
  m.Click(60, 22);
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(MessageRow().find("DOOM (Registered) does not exists"), std::string::npos) << m.Screen();
}

TEST_F(Install, CancelEndsTheProgramWithNothingSaved) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> keys;
  } cases[] = {{"Esc", {{27, 1}}},
               {"Alt-C", {{0, AltC}}},
               {"Enter on Cancel", {{0, Up}, {13, 28}}},
               {"a click", {{0xFF, 0}}}};
  for (const Case& c : cases) {
    for (auto [ch, scan] : c.keys) {
      // The pair {0xFF, 0} is no key: it marks the case that clicks on Cancel.
      if (ch == 0xFF) {
        m.Click(70, 22);
      } else {
        m.PushKey(ch, scan);
      }
    }
    // Exit code 1 shows that the program ended; a menu that merely returned would give -1.
    EXPECT_EQ(Run(), 1) << c.name;
    EXPECT_EQ(m.Row(1).rfind("Ok, maybe you will want to install QX later.", 0), 0u) << c.name << m.Screen();
    // A blank second row shows that the menu was cleared away before the farewell line was
    // written.
    EXPECT_EQ(m.Row(2).find_first_not_of(' '), std::string::npos) << c.name;
    EXPECT_FALSE(rtl::Exists("C:\\QX\\QX.CFG"));
    EXPECT_EQ(ConfigRec.DoomDir, "");
    // The program ended from inside the menu, so the window count and the used save space are set
    // back by hand before the next case opens its windows.
    ui::WindowCount = 0;
    ui::SaveUsed = 0;
  }
}

TEST_F(Install, UtilityEntriesForTheSetupProgramsThatExist) {
  struct Case {
    const char* name;
    bool doomSetup, doom2Setup;
    std::vector<std::string> names;
  } cases[] = {{"none", false, false, {}},
               {"DOOM 2 only", false, true, {"id Software's DOOM 2:HOE SETUP program"}},
               {"both", true, true, {"id Software's DOOM SETUP program", "id Software's DOOM 2:HOE SETUP program"}}};
  // One directory ends in a backslash and the other does not; the paths checked at the end must
  // have exactly one before SETUP.EXE either way.
  ConfigRec.DoomDir = "C:\\DOOM\\";
  ConfigRec.Doom2Dir = "C:\\DOOM2";
  for (const Case& c : cases) {
    platform::dos().Delete("C:\\DOOM\\SETUP.EXE");
    platform::dos().Delete("C:\\DOOM2\\SETUP.EXE");
    if (c.doomSetup) PutFile("C:\\DOOM\\SETUP.EXE", "MZ");
    if (c.doom2Setup) PutFile("C:\\DOOM2\\SETUP.EXE", "MZ");
    config::BuildUtilityEntries();
    EXPECT_EQ(GetFile("C:\\QX\\QX.EDB").size(), 173 * c.names.size()) << c.name;
    utils::LoadUtilities();
    // Stops here on a wrong count, before the loop indexes the list.
    ASSERT_EQ(utils::UtilityCount, int(c.names.size())) << c.name;
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(utils::Utilities[i].UtilityName, c.names[i]);
      EXPECT_EQ(utils::Utilities[i].UtilitySwitches, "");
    }
  }
  // Reads the list left by the last case, so "both" has to stay at the end of the table.
  EXPECT_EQ(utils::Utilities[0].UtilityPath, "C:\\DOOM\\SETUP.EXE");
  EXPECT_EQ(utils::Utilities[1].UtilityPath, "C:\\DOOM2\\SETUP.EXE");
}

}  // namespace
