/*
 * Turns the keys and player records between their memory form and the fixed byte layout of the
 * database files, and supplies the values of new players. One field list for keys and one for
 * records serve both directions: the encode functions run them with an encoder, the decode
 * functions with a decoder, so reading and writing cannot drift apart. A new player is built from
 * NewPlayerRec and NewPlayerKey; for the first one MakeDefaultPlayer then fills in its texts.
 */
#include "players/player_rec.h"

#include <algorithm>
#include <cstring>

#include "platform/record.h"

namespace players {

namespace {

constexpr size_t ShortText = 23;
constexpr size_t AddressText = 48;
constexpr size_t PathText = 255;

const char DefaultNotes[] =
    "This is your default player.  He is a god, and  can not deleted.  You should use this "
    "player to hold the settings for a single player game.     ";
// 144 is three whole notes lines of 48 characters, so the spaces inside the text place its line
// breaks.
static_assert(sizeof(DefaultNotes) - 1 == 144);

// The order of the calls is the file layout. A text takes a length byte and its 23 characters: 24
// + 24 + 2 + 2 = 52, PlayerKeySize.
template <typename Codec, typename Key>
void KeyFields(Codec& c, Key& key) {
  c.Str(key.Handle, ShortText);
  c.Str(key.DataPhone, ShortText);
  c.I16(key.Rating);
  c.I16(key.RecordNo);
}

// Adding, removing or moving a field shifts all that follow and makes existing files unreadable.
// The 50 slots take 258 bytes each, 12900 of the 14152.
template <typename Codec, typename Rec>
void PlayerFields(Codec& c, Rec& rec) {
  c.Str(rec.RealName, ShortText);
  c.Str(rec.VoicePhone, ShortText);
  c.Bytes(rec.Notes.data(), rec.Notes.size());
  c.Str(rec.Address1, AddressText);
  c.Str(rec.Address2, AddressText);
  c.I16(rec.Age);
  c.U8(rec.Sex);
  c.I16(rec.Game);
  c.I16(rec.Skill);
  c.I16(rec.Episode);
  c.U8(rec.StartLevel);
  c.Flag(rec.Turbo);
  c.I16(rec.TurboSpeed);
  c.Flag(rec.UseTimer);
  c.I16(rec.TimerMinutes);
  for (auto* f : {&rec.FastMonsters, &rec.Respawn, &rec.NoMonsters, &rec.Deathmatch,
                  &rec.AltDeathmatch, &rec.DevMode, &rec.LoadGame, &rec.RecordDemo, &rec.ReplayDemo})
    c.Flag(*f);
  for (auto& slot : rec.LevelSlots) {
    c.Str(slot.PwadPath, PathText);
    c.U8(slot.SrcEpisode);
    c.U8(slot.SrcMap);
  }
  c.I16(rec.RandomSeed);
  for (auto& weight : rec.RandomWeights) c.I16(weight);
  c.Flag(rec.RandomLights);
  c.I16(rec.LightMin);
  c.I16(rec.LightMax);
  for (auto* f : {&rec.RandomLightFx, &rec.RandomFloors, &rec.RandomLevels, &rec.RandomItems})
    c.Flag(*f);
  c.U8(rec.SpareByte);
  c.I16(rec.SpareWord);
  // Must stay last: FreeRecord reads this byte straight from the stored record at FreeMarkOffset,
  // 14151.
  c.U8(rec.FreeMark);
}

}  // namespace

// Copied into new records only; stored players keep their own weights.
const std::array<int16_t, RandomWeightCount> InitialRandomWeights = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 2, 2, 5, 5, 5, 2, 2, 5, 2, 5, 2, 2, 5, 5, 10, 5, 5, 0};

void EncodeKey(const PlayerKey& key, std::vector<uint8_t>& out) {
  record::Encoder e(out);
  KeyFields(e, key);
}

PlayerKey DecodeKey(const uint8_t* data) {
  record::Decoder d(data, PlayerKeySize);
  PlayerKey key;
  KeyFields(d, key);
  return key;
}

std::vector<uint8_t> EncodePlayer(const PlayerRec& rec) {
  std::vector<uint8_t> out;
  out.reserve(PlayerRecSize);
  record::Encoder e(out);
  PlayerFields(e, rec);
  return out;
}

PlayerRec DecodePlayer(const std::vector<uint8_t>& bytes) {
  record::Decoder d(bytes.data(), std::min(bytes.size(), PlayerRecSize));
  PlayerRec rec;
  PlayerFields(d, rec);
  return rec;
}

PlayerRec NewPlayerRec() {
  PlayerRec rec;
  // Notes have no length byte, so blank text means spaces in all 960 places, not zeros.
  rec.Notes.fill(' ');
  rec.Age = 21;
  rec.Sex = 3;
  rec.Game = 2;
  rec.Skill = 4;
  rec.Episode = 1;
  rec.StartLevel = 1;
  rec.TurboSpeed = 128;
  rec.TimerMinutes = 15;
  rec.RandomSeed = 42;
  rec.RandomWeights = InitialRandomWeights;
  rec.LightMin = 100;
  rec.LightMax = 255;
  rec.SpareWord = 3;
  return rec;
}

PlayerKey NewPlayerKey(int16_t recordNo) {
  PlayerKey key;
  key.Handle = "-- New Player --";
  key.Rating = 5;
  key.RecordNo = recordNo;
  return key;
}

// Expects a record and key fresh from the two functions above: only these texts and the first
// three notes lines are replaced, while RecordNo, the rating and the settings stay. The handle
// fills its 23 characters exactly.
void MakeDefaultPlayer(PlayerRec& rec, PlayerKey& key) {
  key.Handle = "Revir Orezuve (Default)";
  key.DataPhone = "1-800-555-DOOM";
  rec.RealName = "Sergeant Joe Doe";
  rec.Address1 = "123 Happy Face Lane";
  rec.Address2 = "Smalltown, USA  12345";
  std::memcpy(rec.Notes.data(), DefaultNotes, sizeof(DefaultNotes) - 1);
}

}  // namespace players
