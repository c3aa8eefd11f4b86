// The player database's records: the key of QX.PKF, the PWAD slot and the player record of
// QX.PDB, with their little-endian codecs and the values of a new and of the default player.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace players {

inline constexpr size_t PlayerKeySize = 52;
inline constexpr size_t SlotRecSize = 258;
inline constexpr size_t PlayerRecSize = 14152;

inline constexpr int SlotCount = 50;
inline constexpr int RandomWeightCount = 53;
inline constexpr int NotesLines = 20;
inline constexpr int NotesCols = 48;
inline constexpr size_t NotesSize = NotesLines * NotesCols;  // 960, no length byte

struct PlayerKey {
  std::string Handle;     // string[23]
  std::string DataPhone;  // string[23]
  int16_t Rating = 0;     // 0..10
  int16_t RecordNo = 0;   // record of QX.PDB, from 0
};

struct SlotRec {
  std::string PwadPath;    // string[255]; empty: the slot is not filled
  uint8_t SrcEpisode = 0;  // 1..3 a DOOM episode, 4 a DOOM 2 MAPxx level
  uint8_t SrcMap = 0;
};

using NotesText = std::array<char, NotesSize>;  // 20 lines of 48 characters

struct PlayerRec {
  std::string RealName;    // string[23]
  std::string VoicePhone;  // string[23]
  NotesText Notes{};
  std::string Address1;  // string[48]
  std::string Address2;  // string[48]
  int16_t Age = 0;
  uint8_t Sex = 0;  // 1..5
  int16_t Game = 0;  // 1 DOOM, 2 DOOM 2
  int16_t Skill = 0;  // 1..5, 6 "Pray to God"
  int16_t Episode = 0;
  uint8_t StartLevel = 0;
  bool Turbo = false;
  int16_t TurboSpeed = 0;
  bool UseTimer = false;
  int16_t TimerMinutes = 0;
  bool FastMonsters = false, Respawn = false, NoMonsters = false;
  bool Deathmatch = false, AltDeathmatch = false, DevMode = false;
  bool LoadGame = false, RecordDemo = false, ReplayDemo = false;
  std::array<SlotRec, SlotCount> LevelSlots{};  // slot j at index j - 1
  int16_t RandomSeed = 0;
  std::array<int16_t, RandomWeightCount> RandomWeights{};
  bool RandomLights = false;
  int16_t LightMin = 0, LightMax = 0;
  bool RandomLightFx = false, RandomFloors = false, RandomLevels = false, RandomItems = false;
  uint8_t SpareByte = 0;
  int16_t SpareWord = 0;
  uint8_t FreeMark = 0;  // not 0: the record may be reused for a new player
};

// Offset of FreeMark inside a stored PlayerRec.
inline constexpr size_t FreeMarkOffset = PlayerRecSize - 1;

// The weights a new player starts with; they add up to 100.
extern const std::array<int16_t, RandomWeightCount> InitialRandomWeights;

void EncodeKey(const PlayerKey& key, std::vector<uint8_t>& out);  // appends 52 bytes
PlayerKey DecodeKey(const uint8_t* data);                         // reads 52 bytes
std::vector<uint8_t> EncodePlayer(const PlayerRec& rec);          // 14152 bytes
PlayerRec DecodePlayer(const std::vector<uint8_t>& bytes);        // the first 14152 bytes

PlayerRec NewPlayerRec();
PlayerKey NewPlayerKey(int16_t recordNo);
// Turns a new player into the default player, player 1 of every database.
void MakeDefaultPlayer(PlayerRec& rec, PlayerKey& key);

}  // namespace players
