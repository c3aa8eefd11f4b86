/*
 * Checks the fixed byte layout of player keys and records by encoding them, looking at absolute
 * offsets and decoding them back. Text fields hold a length byte followed by their characters, and
 * 16-bit numbers lie low byte first. An offset asserted here is part of the format: if it moves,
 * bytes written under the old layout are read wrongly.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "players/player_rec.h"

using namespace players;

namespace {

// Joins two bytes low first, so 2C 01 gives 300, and the cast turns FF FF into -1. Nothing checks
// the bounds, so callers assert the buffer's size first.
int16_t I16At(const std::vector<uint8_t>& b, size_t at) {
  return int16_t(b[at] | (b[at + 1] << 8));
}

}  // namespace

TEST(PlayerRec, KeyIsFiftyTwoBytesWithFieldsInPlace) {
  PlayerKey key{"Bob", "555-1234", 7, 300};
  std::vector<uint8_t> b;
  EncodeKey(key, b);
  ASSERT_EQ(b.size(), PlayerKeySize);
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[1], 'B');
  // A text field takes 24 bytes, one for the length and 23 for characters, which puts the second
  // at 24 and the numbers at 48.
  EXPECT_EQ(b[24], 8);
  EXPECT_EQ(b[25], '5');
  EXPECT_EQ(I16At(b, 48), 7);
  EXPECT_EQ(I16At(b, 50), 300);
  PlayerKey back = DecodeKey(b.data());
  EXPECT_EQ(back.Handle, "Bob");
  EXPECT_EQ(back.DataPhone, "555-1234");
  EXPECT_EQ(back.Rating, 7);
  EXPECT_EQ(back.RecordNo, 300);
}

TEST(PlayerRec, KeyWithOverlongLengthByteStaysInsideItsField) {
  std::vector<uint8_t> b(PlayerKeySize, 'x');
  b[0] = 200;  // damaged length byte
  b[24] = 0;
  PlayerKey key = DecodeKey(b.data());
  // The length of 200 is cut to the 23 characters the field has room for; otherwise the handle
  // would run on into the phone number.
  EXPECT_EQ(key.Handle.size(), 23u);
  EXPECT_EQ(key.DataPhone, "");
}

TEST(PlayerRec, NewPlayerEncodesToTheRecordLayout) {
  PlayerRec rec = NewPlayerRec();
  rec.LevelSlots[1] = {"C:\\WADS\\E1.WAD", 1, 3};
  std::vector<uint8_t> b = EncodePlayer(rec);
  ASSERT_EQ(b.size(), PlayerRecSize);
  EXPECT_EQ(b[48], ' ');
  // The notes are 960 blanks with no length byte, from 48 to 48 + 959 = 1007.
  EXPECT_EQ(b[1007], ' ');
  EXPECT_EQ(I16At(b, 1106), 21);
  EXPECT_EQ(b[1108], 3);
  EXPECT_EQ(I16At(b, 1109), 2);
  EXPECT_EQ(I16At(b, 1111), 4);
  EXPECT_EQ(I16At(b, 1113), 1);
  EXPECT_EQ(b[1115], 1);
  EXPECT_EQ(I16At(b, 1117), 128);
  EXPECT_EQ(I16At(b, 1120), 15);
  // Slots lie end to end from 1131, and within one the path takes 256 bytes, length included,
  // before the two map bytes.
  const size_t slot2 = 1131 + SlotRecSize;
  EXPECT_EQ(b[slot2], 14);
  EXPECT_EQ(b[slot2 + 1], 'C');
  EXPECT_EQ(b[slot2 + 256], 1);
  EXPECT_EQ(b[slot2 + 257], 3);
  EXPECT_EQ(I16At(b, 14031), 42);
  EXPECT_EQ(I16At(b, 14033 + 2 * 21), 2);
  EXPECT_EQ(I16At(b, 14033 + 2 * 49), 10);
  EXPECT_EQ(I16At(b, 14140), 100);
  EXPECT_EQ(I16At(b, 14142), 255);
  EXPECT_EQ(b[14148], 0);
  EXPECT_EQ(I16At(b, 14149), 3);
  EXPECT_EQ(b[FreeMarkOffset], 0);
}

TEST(PlayerRec, EveryFieldSurvivesARoundTrip) {
  PlayerRec rec = NewPlayerRec();
  rec.RealName = "Jane";
  rec.VoicePhone = "555";
  rec.Notes[959] = 'z';
  rec.Address1 = "a1";
  rec.Address2 = "a2";
  rec.Sex = 5;
  rec.Game = 1;
  rec.Turbo = rec.UseTimer = rec.ReplayDemo = rec.RandomLights = rec.RandomItems = true;
  rec.LevelSlots[49] = {"Z.WAD", 4, 32};
  rec.RandomWeights[52] = -7;
  rec.LightMax = 200;
  rec.FreeMark = 1;
  std::vector<uint8_t> b = EncodePlayer(rec);
  // Comparing bytes catches a field that decoding loses, but one that encoding never wrote would
  // match on both sides, hence the checks by value below.
  EXPECT_EQ(EncodePlayer(DecodePlayer(b)), b);
  PlayerRec back = DecodePlayer(b);
  EXPECT_EQ(back.LevelSlots[49].PwadPath, "Z.WAD");
  EXPECT_EQ(back.LevelSlots[49].SrcMap, 32);
  EXPECT_TRUE(back.ReplayDemo);
  EXPECT_FALSE(back.RecordDemo);
  EXPECT_EQ(back.FreeMark, 1);
}

TEST(PlayerRec, InitialWeightsAddUpToOneHundred) {
  EXPECT_EQ(std::accumulate(InitialRandomWeights.begin(), InitialRandomWeights.end(), 0), 100);
  EXPECT_EQ(InitialRandomWeights[20], 0);
  EXPECT_EQ(InitialRandomWeights[52], 0);
}

TEST(PlayerRec, DefaultPlayerCarriesItsNoteAndPlaceholders) {
  PlayerRec rec = NewPlayerRec();
  PlayerKey key = NewPlayerKey(0);
  MakeDefaultPlayer(rec, key);
  EXPECT_EQ(key.Handle, "Revir Orezuve (Default)");
  EXPECT_EQ(key.Rating, 5);
  ASSERT_EQ(key.DataPhone.size(), 14u);
  EXPECT_EQ(key.DataPhone.substr(0, 10), "1-800-555-");
  std::string notes(rec.Notes.begin(), rec.Notes.end());
  EXPECT_EQ(notes.substr(0, 28), "This is your default player.");
  // The note's text ends within the first 139 characters, and blanks fill the rest of the 960.
  EXPECT_EQ(notes.substr(139), std::string(960 - 139, ' '));
  EXPECT_EQ(rec.Address2, "Smalltown, USA  12345");
}
