// The launch's dialogs: the seed with GENERATE, and the saved-game picker.
#include "config/doom_cfg.h"
#include "integration/launch_support.h"
#include "launch/saved_games.h"
#include "wad/convert.h"
#include "wad/randomizer.h"

namespace {

class DialogTest : public LaunchTest {
 protected:
  void Save(const std::string& path, const std::string& description) {
    fixture::Bytes b(description.begin(), description.end());
    b.resize(200, 0);
    MakeFile(path);
    fixture::WriteDosFile(path, b);
  }
};

}  // namespace

// GENERATE draws from the build's generator: from seed 0 after start-up, so two machines
// that press it the same way get the same seed.
TEST_F(DialogTest, GenerateDrawsFromTheBuildGenerator) {
  wad::SeedRandom(0);
  const int16_t first = int16_t(wad::Random(65535));
  const int16_t second = int16_t(wad::Random(65535));
  const int16_t third = int16_t(wad::Random(65535));
  wad::SeedRandom(0);
  int16_t seed = 7;
  m.PushKey(9, 15);   // Tab to GENERATE
  m.PushKey(13, 28);  // a new seed
  m.PushKey(13, 28);  // and another
  m.PushKey(9, 15);   // Cancel
  m.PushKey(9, 15);   // Use
  m.PushKey(13, 28);
  EXPECT_TRUE(launch::SeedDialog(seed));
  EXPECT_EQ(seed, second);
  EXPECT_NE(first, second);

  m.Click(50, 14);  // GENERATE by mouse, then Esc
  m.PushKey(27, 1);
  EXPECT_FALSE(launch::SeedDialog(seed));
  EXPECT_EQ(seed, third);
}

TEST_F(DialogTest, SeedTypedInTheField) {
  int16_t seed = 42;
  m.PushKey(8, 14);  // Backspace twice, then the new number
  m.PushKey(8, 14);
  m.PushText("-1234");
  m.PushKey(13, 28);
  m.PushKey(13, 28);
  EXPECT_TRUE(launch::SeedDialog(seed));
  EXPECT_EQ(seed, -1234);
}

TEST_F(DialogTest, PickerListsTheSavedGamesAndGivesTheSlot) {
  Save("C:\\DOOM2\\DOOMSAV0.DSG", "first");
  Save("C:\\DOOM2\\DOOMSAV3.DSG", "ABCDEFGHIJKLMNOPQRSTUVWX");  // 24 characters, no NUL
  m.PushKey(9, 15);   // Tab: "Do not Load Game"
  m.PushKey(9, 15);   // Tab: the list
  m.PushScan(17);     // Alt-W: the second entry
  m.PushScan(17);     // not beyond the last
  m.PushKey(13, 28);  // focus to "Load Game"
  m.PushKey(13, 28);
  std::vector<launch::SavedGame> games = launch::FindSavedGames();
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].description, "first");
  EXPECT_EQ(games[1].description, "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(launch::SaveGamePicker(), 3);
}

TEST_F(DialogTest, PickerShowsEntriesInTheListBox) {
  Save("C:\\DOOM2\\DOOMSAV0.DSG", "first");
  Save("C:\\DOOM2\\DOOMSAV3.DSG", "ABCDEFGHIJKLMNOPQRSTUVWX");
  m.Click(30, 13);  // selects the second row; the focus stays on "Load Game"
  EXPECT_THROW(launch::SaveGamePicker(), platform::sim::OutOfInput);  // the picker as it waits
  EXPECT_EQ(Cells(25, 12, 31), "          first                ");
  EXPECT_EQ(Cells(25, 13, 31), " ABCDEFGHIJKLMNOPQRSTUVWX      ");
  EXPECT_EQ(m.Attr(26, 12), 0x70);
  EXPECT_EQ(m.Attr(25, 13), 0x7F);
  EXPECT_EQ(m.Attr(26, 13), 0x7F) << "the selected row, the list without the focus";
  EXPECT_EQ(m.Char(24, 19), 0xC9) << "Load Game has the focus";
}

TEST_F(DialogTest, Doom2FromCdLooksInDoomData) {
  Save("C:\\DOOM2\\DOOMSAV1.DSG", "on the disk");
  Save("C:\\DOOMDATA\\DOOMSAV5.DSG", "on the CD's data");
  program::ForceDoom2CD = true;
  EXPECT_EQ(launch::SaveGameDir(), "C:\\DOOMDATA\\");
  std::vector<launch::SavedGame> games = launch::FindSavedGames();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].slot, 5);
  players::CurrentPlayer.Game = 1;
  EXPECT_EQ(launch::SaveGameDir(), "C:\\DOOM");
}

TEST_F(DialogTest, AtMostSixSavedGames) {
  for (int i = 0; i < 8; ++i) Save("C:\\DOOM2\\DOOMSAV" + std::to_string(i) + ".DSG", "game " + std::to_string(i));
  std::vector<launch::SavedGame> games = launch::FindSavedGames();
  ASSERT_EQ(games.size(), 6u);
  EXPECT_EQ(games[5].slot, 5);
}

// A save DOOM did not finish (shorter than its description) or a name without a slot digit is
// no saved game to offer: it is left out instead of ending QX or giving a slot DOOM lacks.
TEST_F(DialogTest, DamagedOrMisnamedSavesAreLeftOut) {
  Save("C:\\DOOM2\\DOOMSAV2.DSG", "kept");
  MakeFile("C:\\DOOM2\\DOOMSAV4.DSG", "short");
  MakeFile("C:\\DOOM2\\DOOMSAV5.DSG", "");
  Save("C:\\DOOM2\\DOOMSAVX.DSG", "no slot digit");
  std::vector<launch::SavedGame> games = launch::FindSavedGames();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].slot, 2);
  EXPECT_EQ(games[0].description, "kept");
}

// A DOOM level in a DOOM 2 game: the build asks for the conversion script in the file picker
// (in the current directory, listed scripts only) instead of launching without the PWAD.
TEST_F(DialogTest, TheConversionScriptIsChosenInTheFilePicker) {
  MakeFile("C:\\QX\\DOOM1TO2.DCS", "~~WALL_TEXTURES\r\nSTARTAN3 = STARTAN2\r\n");
  m.PushKey(13, 28);  // the first listed script is the file name: on to "O K"
  m.PushKey(13, 28);
  std::string path;
  EXPECT_EQ(wad::LoadConversionScript(path), wad::ScriptLoad::Loaded);
  EXPECT_EQ(path, "C:\\QX\\DOOM1TO2.DCS");
  EXPECT_EQ(wad::Conversion.WallCount, 1);
  m.PushKey(27, 1);
  EXPECT_EQ(wad::LoadConversionScript(path), wad::ScriptLoad::NotChosen);
}
