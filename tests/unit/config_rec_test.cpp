/*
 * Pins the byte layout of the configuration record and the joining of game directories to file
 * names. The tests share the global ConfigRec, so each one calls SetDefaults first to drop what
 * another test left there. Offsets are literal numbers, so a moved or resized field fails here.
 */
#include "config/config_rec.h"

#include <gtest/gtest.h>

using namespace config;

TEST(ConfigRec, DefaultsLieAtTheirOffsets) {
  SetDefaults();
  std::vector<uint8_t> b = EncodeConfig(ConfigRec);
  ASSERT_EQ(b.size(), ConfigRecSize);
  EXPECT_EQ(b[0], 7);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 8), "QX 1.00");
  // A string field is a length byte followed by its text: at 2056 the bytes are 1 and '0'.
  auto str = [&](size_t at) { return std::string(b.begin() + long(at) + 1, b.begin() + long(at) + 1 + b[at]); };
  // Low byte first; the cast restores the sign of negative values.
  auto i16 = [&](size_t at) { return int16_t(b[at] | (b[at + 1] << 8)); };
  struct StrField {
    size_t at;
    const char* value;
  };
  const StrField strings[] = {
      {8, ""},           {1032, "SERSETUP.EXE"}, {1288, ""},         {1544, "IPXSETUP.EXE"},
      {2056, "0"},       {2312, ""},             {2573, "D2RESP.LST"}, {3349, "RANDOM.WAD"},
      {3605, "TEMP.WAD"}, {4737, "ATZ"},         {4993, "ATH0"},     {5249, "19200"},
      {5510, ""},        {5771, "COMMAND.COM"},
  };
  for (const StrField& f : strings) EXPECT_EQ(str(f.at), f.value) << "at " << f.at;
  const std::pair<size_t, int> bytes[] = {
      {2568, 1}, {2569, 0}, {2570, 1}, {2571, 0}, {2572, 1}, {2829, 0}, {2830, 100},
      {2831, 1}, {2834, 0}, {2835, 0}, {2836, 1}, {5509, 0}, {5766, 0}, {5770, 0}, {6027, 1},
  };
  for (auto [at, value] : bytes) EXPECT_EQ(b[at], value) << "at " << at;
  EXPECT_EQ(i16(2832), 128);
  EXPECT_EQ(i16(3861), 5);             // mouse_sensitivity
  EXPECT_EQ(i16(3861 + 2 * 28), 544);  // snd_sbport
  EXPECT_EQ(i16(3861 + 2 * 31), 818);  // snd_mport
  EXPECT_EQ(i16(5505), 1);
  EXPECT_EQ(i16(5507), 0);
}

TEST(ConfigRec, DecodeReadsWhatEncodeWrote) {
  SetDefaults();
  ConfigRecord rec = ConfigRec;
  rec.DoomDir = "C:\\DOOM";
  rec.ChatMacros[9] = "gg";
  rec.UartBase = -2;
  rec.SwapTo = 2;
  std::vector<uint8_t> b = EncodeConfig(rec);
  // Each macro takes 81 bytes, so macro 9 starts at 4656, where the length of "gg" is stored.
  EXPECT_EQ(b[3927 + 81 * 9], 2);
  b.push_back(0xEE);  // a longer file is read for its first record only
  EXPECT_EQ(EncodeConfig(DecodeConfig(b)), EncodeConfig(rec));
}

TEST(ConfigRec, GameDirectories) {
  SetDefaults();
  ConfigRec.DoomDir = "C:\\DOOM";
  // Already ends in a backslash, so joining must not add a second one.
  ConfigRec.Doom2Dir = "D:\\";
  std::string path = "unchanged";
  GameDirFile(3, "X.WAD", path);
  EXPECT_EQ(path, "unchanged");
  GameDirFile(1, "DOOM.WAD", path);
  EXPECT_EQ(path, "C:\\DOOM\\DOOM.WAD");
  GameDirFile(2, "DOOM2.WAD", path);
  EXPECT_EQ(path, "D:\\DOOM2.WAD");
  // Game 0 falls back to the second directory.
  GameDirFileOr2(0, "DOOMSAV0.DSG", path);
  EXPECT_EQ(path, "D:\\DOOMSAV0.DSG");
}
