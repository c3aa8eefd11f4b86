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
static_assert(sizeof(DefaultNotes) - 1 == 144);

void EncodeSlot(record::Writer& w, const SlotRec& slot) {
  w.Str(slot.PwadPath, PathText);
  w.U8(slot.SrcEpisode);
  w.U8(slot.SrcMap);
}

SlotRec DecodeSlot(record::Reader& r) {
  SlotRec slot;
  slot.PwadPath = r.Str(PathText);
  slot.SrcEpisode = r.U8();
  slot.SrcMap = r.U8();
  return slot;
}

}  // namespace

const std::array<int16_t, RandomWeightCount> InitialRandomWeights = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 2, 2, 5, 5, 5, 2, 2, 5, 2, 5, 2, 2, 5, 5, 10, 5, 5, 0};

void EncodeKey(const PlayerKey& key, std::vector<uint8_t>& out) {
  record::Writer w(out);
  w.Str(key.Handle, ShortText);
  w.Str(key.DataPhone, ShortText);
  w.I16(key.Rating);
  w.I16(key.RecordNo);
}

PlayerKey DecodeKey(const uint8_t* data) {
  record::Reader r(data, PlayerKeySize);
  PlayerKey key;
  key.Handle = r.Str(ShortText);
  key.DataPhone = r.Str(ShortText);
  key.Rating = r.I16();
  key.RecordNo = r.I16();
  return key;
}

std::vector<uint8_t> EncodePlayer(const PlayerRec& rec) {
  std::vector<uint8_t> out;
  out.reserve(PlayerRecSize);
  record::Writer w(out);
  w.Str(rec.RealName, ShortText);
  w.Str(rec.VoicePhone, ShortText);
  w.Bytes(rec.Notes.data(), rec.Notes.size());
  w.Str(rec.Address1, AddressText);
  w.Str(rec.Address2, AddressText);
  w.I16(rec.Age);
  w.U8(rec.Sex);
  w.I16(rec.Game);
  w.I16(rec.Skill);
  w.I16(rec.Episode);
  w.U8(rec.StartLevel);
  w.Flag(rec.Turbo);
  w.I16(rec.TurboSpeed);
  w.Flag(rec.UseTimer);
  w.I16(rec.TimerMinutes);
  for (bool f : {rec.FastMonsters, rec.Respawn, rec.NoMonsters, rec.Deathmatch,
                 rec.AltDeathmatch, rec.DevMode, rec.LoadGame, rec.RecordDemo, rec.ReplayDemo})
    w.Flag(f);
  for (const SlotRec& slot : rec.LevelSlots) EncodeSlot(w, slot);
  w.I16(rec.RandomSeed);
  for (int16_t weight : rec.RandomWeights) w.I16(weight);
  w.Flag(rec.RandomLights);
  w.I16(rec.LightMin);
  w.I16(rec.LightMax);
  for (bool f : {rec.RandomLightFx, rec.RandomFloors, rec.RandomLevels, rec.RandomItems})
    w.Flag(f);
  w.U8(rec.SpareByte);
  w.I16(rec.SpareWord);
  w.U8(rec.FreeMark);
  return out;
}

PlayerRec DecodePlayer(const std::vector<uint8_t>& bytes) {
  record::Reader r(bytes.data(), std::min(bytes.size(), PlayerRecSize));
  PlayerRec rec;
  rec.RealName = r.Str(ShortText);
  rec.VoicePhone = r.Str(ShortText);
  r.Bytes(rec.Notes.data(), rec.Notes.size());
  rec.Address1 = r.Str(AddressText);
  rec.Address2 = r.Str(AddressText);
  rec.Age = r.I16();
  rec.Sex = r.U8();
  rec.Game = r.I16();
  rec.Skill = r.I16();
  rec.Episode = r.I16();
  rec.StartLevel = r.U8();
  rec.Turbo = r.Flag();
  rec.TurboSpeed = r.I16();
  rec.UseTimer = r.Flag();
  rec.TimerMinutes = r.I16();
  for (bool* f : {&rec.FastMonsters, &rec.Respawn, &rec.NoMonsters, &rec.Deathmatch,
                  &rec.AltDeathmatch, &rec.DevMode, &rec.LoadGame, &rec.RecordDemo,
                  &rec.ReplayDemo})
    *f = r.Flag();
  for (SlotRec& slot : rec.LevelSlots) slot = DecodeSlot(r);
  rec.RandomSeed = r.I16();
  for (int16_t& weight : rec.RandomWeights) weight = r.I16();
  rec.RandomLights = r.Flag();
  rec.LightMin = r.I16();
  rec.LightMax = r.I16();
  for (bool* f : {&rec.RandomLightFx, &rec.RandomFloors, &rec.RandomLevels, &rec.RandomItems})
    *f = r.Flag();
  rec.SpareByte = r.U8();
  rec.SpareWord = r.I16();
  rec.FreeMark = r.U8();
  return rec;
}

PlayerRec NewPlayerRec() {
  PlayerRec rec;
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

void MakeDefaultPlayer(PlayerRec& rec, PlayerKey& key) {
  key.Handle = "Revir Orezuve (Default)";
  key.DataPhone = "1-800-555-DOOM";
  rec.RealName = "Sergeant Joe Doe";
  rec.Address1 = "123 Happy Face Lane";
  rec.Address2 = "Smalltown, USA  12345";
  std::memcpy(rec.Notes.data(), DefaultNotes, sizeof(DefaultNotes) - 1);
}

}  // namespace players
