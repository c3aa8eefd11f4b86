// The offer of a net game: what the hosting QX tells a joining one about the game it runs, so
// that the joiner plays the same game on the same merged WAD. A versioned text of bounded size
// (docs/launch.md, "The offer of a net game"); only names, numbers and hashes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wad/randomizer.h"

namespace launch {

inline constexpr int OfferVersion = 1;
inline constexpr size_t MaxOfferSize = 8192;

// A file the host's build read, by its DOS name and its content.
struct OfferFile {
  std::string Name;    // 8.3, capitals
  int32_t Size = 0;
  std::string Sha256;  // 64 hexadecimal digits, small letters
  bool operator==(const OfferFile&) const = default;
};

struct OfferSlot {
  int Slot = 0;  // 1..50
  OfferFile Source;
  uint8_t SrcEpisode = 0, SrcMap = 0;
  bool operator==(const OfferSlot&) const = default;
};

struct NetOffer {
  std::string Player;  // the host's handle
  // The game and the switches that must agree; Settings.Game and Settings.Episode are the
  // game's and the player's episode, Settings.PrayToGod goes with skill 6.
  int16_t Skill = 3;
  uint8_t StartLevel = 1;
  bool Deathmatch = false, AltDeathmatch = false, Respawn = false, FastMonsters = false, NoMonsters = false;
  bool Turbo = false, UseTimer = false;
  int16_t TurboSpeed = 0, TimerMinutes = 0;
  int16_t Seed = 0;
  wad::RandomizerSettings Settings;
  // The rest only when the host's launch built a merged WAD.
  bool Merged = false;
  std::array<bool, wad::MissionCount> Missions{};
  std::optional<OfferFile> Iwad, Script;
  std::vector<OfferSlot> Slots;  // ascending slot numbers
  OfferFile Wad;                 // the merged WAD itself (its name is not sent)
};

std::string EncodeOffer(const NetOffer& offer);

enum class OfferStatus { Ok, Unreadable, TooLong, Version };
struct OfferParse {
  OfferStatus status = OfferStatus::Unreadable;
  long version = 0;  // the version named, for OfferStatus::Version
};

// Strict: every line in its place, numbers in their ranges, names that are DOS file names;
// anything else is Unreadable, and nothing of it is used.
OfferParse ParseOffer(const std::string& text, NetOffer& offer);

// A DOS file name of 1..8 characters, an optional extension of 1..3, in capitals.
bool IsDosFileName(const std::string& name);

}  // namespace launch
