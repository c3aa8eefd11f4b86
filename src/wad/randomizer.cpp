/*
 * Changes levels as a build writes them: replaces things from a weighted lottery, alters sector
 * lights and specials, and permutes level slots. The random choices share one generator state, so
 * the same seed, settings and sequence of calls repeat the same result, and an added or dropped
 * draw shifts the ones after it. The lottery must be built before things are randomized. The
 * mission flags decide which slots change, except that PrayToGod changes things in every slot.
 */
#include "wad/randomizer.h"

#include <algorithm>
#include <utility>

#include "config/config_rec.h"
#include "config/message_box.h"
#include "platform/record.h"
#include "wad/progress.h"

namespace wad {

// Row order matters: RandomWeights is indexed by the same row number. One weight point buys 10 of
// the 1000 lottery cells, so Shotgun at 2 takes 20 cells, a 2 percent chance.
const std::array<ObjectClass, ObjectClassCount> ObjectClasses = {{
    {"Former Human", 3004, false, 0, 0, 0},
    {"Former Sergeant", 9, false, 0, 5, 5},
    {"Former Chaingunner", 65, true, 0, 0, 3},
    {"Imp", 3001, false, 0, 5, 2},
    {"Demon", 3002, false, 0, 0, 0},
    {"Spectre", 58, false, 0, 0, 0},
    {"Cacodemon", 3005, false, 0, 0, 0},
    {"Lost Soul", 3006, false, 0, 0, 0},
    {"Baron of Hell", 3003, false, 0, 0, 0},
    {"Cyber Demon", 16, false, 0, 0, 0},
    {"Spider Demon", 7, false, 0, 0, 0},
    {"Wolfenstein SS Trooper", 84, true, 0, 0, 0},
    {"ArchVile", 64, true, 0, 0, 1},
    {"Revenant", 66, true, 0, 0, 0},
    {"Mancubus", 67, true, 0, 0, 0},
    {"Arachnotron", 68, true, 0, 0, 0},
    {"Hell Knight", 69, true, 0, 0, 0},
    {"Pain Elemental", 71, true, 0, 0, 0},
    {"Boss Brain", 88, true, 0, 0, 0},
    {"Boss Shooter", 89, true, 0, 0, 0},
    {"Spawn Spot", 87, true, 0, 0, 0},
    {"Shotgun", 2001, false, 2, 2, 2},
    {"Chaingun", 2002, false, 2, 2, 2},
    {"Rocket Launcher", 2003, false, 2, 2, 2},
    {"Plasma Gun", 2004, false, 2, 2, 2},
    {"Chainsaw", 2005, false, 2, 2, 2},
    {"BFG9000", 2006, false, 2, 2, 2},
    {"Super Shotgun", 82, true, 2, 0, 2},
    {"Ammo Clip", 2007, false, 2, 2, 2},
    {"4 Shells", 2008, false, 2, 2, 2},
    {"1 Rocket", 2010, false, 2, 2, 2},
    {"Cell Charge", 2047, false, 2, 2, 2},
    {"Box of Ammo", 2048, false, 3, 3, 3},
    {"Box of Shells", 2049, false, 3, 3, 3},
    {"Box of Rockets", 2046, false, 3, 5, 3},
    {"Cell Recharge", 17, false, 2, 2, 2},
    {"Backpack", 8, false, 2, 2, 2},
    {"StimPacks", 2011, false, 5, 4, 4},
    {"MediKits", 2012, false, 5, 4, 4},
    {"Health Potions", 2014, false, 5, 4, 4},
    {"Soul Spheres", 2013, false, 2, 2, 2},
    {"Berserker Boxes", 2023, false, 2, 2, 2},
    {"Green Armor", 2018, false, 5, 4, 4},
    {"Blue Armor", 2019, false, 2, 2, 2},
    {"Armor Helmets", 2015, false, 5, 4, 4},
    {"Invulnerable Spheres", 2022, false, 2, 2, 2},
    {"Invisibility Spheres", 2024, false, 2, 2, 2},
    {"Radiation Suits", 2025, false, 5, 5, 4},
    {"Computer Maps", 2026, false, 5, 5, 5},
    {"Barrels", 2035, false, 10, 10, 5},
    {"Burning Barrels", 70, true, 5, 0, 5},
    {"Lite Amplification", 2045, false, 5, 5, 5},
    {"Mega Spheres", 83, true, 0, 0, 0},
}};

std::array<int16_t, LotteryCells> ItemLottery;
std::array<bool, MissionCount> MissionSelected;

namespace {

uint32_t state = 0;

using record::GetI16;
using record::PutI16;

// The class types as a table by type, looked up once per thing.
constexpr int MaxClassType = 4095;
// Types outside 0..4095 are refused before indexing. A type added to ObjectClasses must stay
// within MaxClassType, since filling the table does not check it.
bool IsClassType(int16_t type) {
  static const std::array<bool, MaxClassType + 1> isClass = [] {
    std::array<bool, MaxClassType + 1> t{};
    for (const ObjectClass& c : ObjectClasses) t[size_t(c.Type)] = true;
    return t;
  }();
  return type >= 0 && type <= MaxClassType && isClass[size_t(type)];
}

// Things a level cannot be finished without. The Icon of Sin's brain, shooter and spawn
// spots, on every map; and the monsters whose deaths open the exit, on the map where DOOM
// looks for them (game, episode, map; episode 4 for DOOM 2).
struct KeptThing {
  int16_t game, episode, map, type;
};
constexpr KeptThing KeptThings[] = {
    {1, 1, 8, 3003},  // E1M8: the barons lower the floor
    {1, 2, 8, 16},    // E2M8: the cyberdemon ends the episode
    {1, 3, 8, 7},     // E3M8: the spider mastermind ends the episode
    {1, 4, 6, 16},    // E4M6: the cyberdemon opens the exit
    {1, 4, 8, 7},     // E4M8: the spider mastermind lowers the floor
    {2, 4, 7, 67},    // MAP07: the mancubi lower the walls,
    {2, 4, 7, 68},    //        the arachnotrons raise the exit
    {2, 4, 32, 72},   // MAP32: the Commander Keens open the exit
};

// A table row counts only when game, episode, map and type all match: type 16 is kept on E2M8 but
// may be replaced on E1M8.
bool Kept(const RandomizerSettings& s, int slot, int16_t type) {
  if (type == 87 || type == 88 || type == 89) return true;
  return std::any_of(std::begin(KeptThings), std::end(KeptThings), [&](const KeptThing& k) {
    return k.game == s.Game && k.episode == s.Episode && k.map == slot && k.type == type;
  });
}

bool Selected(int slot) { return slot >= 1 && slot <= MissionCount && MissionSelected[slot - 1]; }

int16_t WeightOf(const RandomizerSettings& s, int i) {
  if (!s.PrayToGod) return s.RandomWeights[i];
  return s.Game == 1 ? ObjectClasses[i].PrayDoom : ObjectClasses[i].PrayDoom2;
}

// Sector specials by a draw of 0..999, in steps of 50 from 650 (light effects).
int16_t LightEffect(uint16_t r) {
  static const int16_t effects[] = {1, 2, 3, 8, 12, 13, 17};
  // 650 draws in 1000 give no effect and each listed effect gets 50: r = 720 gives index 70 / 50 =
  // 1, effect 2.
  return r < 650 ? 0 : effects[(r - 650) / 50];
}

}  // namespace

void SeedRandom(int16_t seed) { state = uint32_t(int32_t(seed)); }
uint32_t RandomState() { return state; }

// Scales the new 32-bit state to 0..n-1; Random(0) gives 0 but still advances the state. After
// SeedRandom(1) the state becomes 134775814, so Random(1000) returns 31.
uint16_t Random(uint16_t n) {
  state = state * 134775813u + 1u;
  return uint16_t((uint64_t(state) * n) >> 32);
}

void SelectAllMissions() { MissionSelected.fill(true); }

bool BuildItemLottery(const RandomizerSettings& s) {
  // PrayToGod needs no such check, as its DOOM column holds 0 for the DOOM 2 rows. A refusal comes
  // before any draw and leaves the old lottery in place.
  if (s.Game == 1 && !s.PrayToGod) {
    for (int i = 0; i < ObjectClassCount; ++i) {
      if (ObjectClasses[i].Doom2Only && s.RandomWeights[i] != 0) {
        config::TwoLineMessageBox("Sorry, but your randomizer is setup to use DOOM 2 items.",
                            "Please check your settings and try again.");
        return false;
      }
    }
  }
  ItemLottery.fill(-1);
  int free = LotteryCells;
  for (int i = 0; i < ObjectClassCount && free > 0; ++i) {
    int w = WeightOf(s, i);
    for (int t = 0; t < 10 * w && free > 0; ++t, --free) {
      // A taken cell passes the draw on to the next one, wrapping from 999 to 0. The search ends
      // because free > 0 means an empty cell remains.
      int k = Random(LotteryCells);
      while (ItemLottery[k] != -1) k = (k + 1) % LotteryCells;
      ItemLottery[k] = ObjectClasses[i].Type;
    }
  }
  return true;
}

bool RandomizesThings(const RandomizerSettings& s, int slot) {
  return s.PrayToGod || (s.RandomItems && Selected(slot));
}

bool RandomizesSectors(const RandomizerSettings& s, int slot) {
  return (s.RandomLights || s.RandomLightFx || s.RandomFloors) && Selected(slot);
}

void RandomizeThings(const RandomizerSettings& s, uint8_t* things, uint32_t n, int slot) {
  if (!RandomizesThings(s, slot)) return;
  ShowProgress(1, "Randomizing Items...", -1);
  for (uint32_t r = 0; r < n; ++r) {
    uint8_t* thing = things + r * ThingSize;
    int16_t cell = ItemLottery[Random(LotteryCells)];
    int16_t type = GetI16(thing + 6);
    // An empty cell leaves the thing alone, so the total weight sets how much changes: weights
    // adding up to 30 fill 300 cells and replace about 30 percent of the class things. Types
    // outside the table, such as player starts, stay.
    if (cell == -1 || !IsClassType(type)) continue;
    bool ambush = Random(2) == 1;  // drawn for a kept thing too: the later draws stay in step
    if (Kept(s, slot, type)) continue;
    PutI16(thing + 6, cell);
    int16_t flags = GetI16(thing + 8);
    PutI16(thing + 8, ambush ? int16_t(flags | 8) : int16_t(flags & ~8));
  }
  if (n <= 1) return;
  // Whole records trade places, so each thing keeps its position, type and flags together; only
  // the order in the lump changes.
  for (uint32_t r = 0; r < n; ++r) {
    uint32_t other = Random(uint16_t(n));
    std::swap_ranges(things + r * ThingSize, things + (r + 1) * ThingSize,
                     things + other * ThingSize);
  }
}

void RandomizeSectors(const RandomizerSettings& s, uint8_t* sectors, uint32_t n, int slot) {
  if (!RandomizesSectors(s, slot)) return;
  ShowProgress(1, "Randomizing Sectors...", -1);
  // A maximum below the minimum gives an empty range: every light is the minimum.
  uint16_t range = uint16_t(std::max(0, s.LightMax - s.LightMin));
  for (uint32_t r = 0; r < n; ++r) {
    uint8_t* sector = sectors + r * SectorSize;
    // The defaults 100 and 255 give a range of 155, so lights fall in 100..254.
    if (s.RandomLights) PutI16(sector + 20, int16_t(s.LightMin + Random(range)));
    // A draw below 650 writes 0, which clears the special the sector had.
    if (s.RandomLightFx) PutI16(sector + 22, LightEffect(Random(1000)));
    if (s.RandomFloors) {
      uint16_t d = Random(1000);
      // Comes after the light effect and overwrites it for about a quarter of the sectors; below
      // 750 the special stays. For example, d = 870 writes 7.
      if (d >= 750) PutI16(sector + 22, d < 800 ? 4 : d < 850 ? 5 : d < 900 ? 7 : 16);
    }
  }
}


int LevelSlotCount(int16_t game) { return game == 1 ? 9 : 32; }

bool Randomizes(const RandomizerSettings& s) {
  return s.RandomLevels || s.RandomItems || s.RandomLights || s.RandomLightFx || s.RandomFloors || s.PrayToGod;
}

std::string IwadPath(int16_t game) {
  std::string path;
  config::GameDirFileOr2(game, game == 1 ? "DOOM.WAD" : "DOOM2.WAD", path);
  return path;
}

// Empty slots are filled before the swaps because SrcMap is taken from the slot's own number:
// empty slot 3 in DOOM 2 becomes episode 4, map 3, and may then move. Slots past the level count
// are not touched.
void ShuffleLevels(const RandomizerSettings& s, SlotTable& slots) {
  int count = LevelSlotCount(s.Game);
  for (int i = 1; i <= count; ++i) {
    MissionSelected[i - 1] = true;
    players::SlotRec& slot = slots[i - 1];
    if (!slot.PwadPath.empty()) continue;
    slot.PwadPath = IwadPath(s.Game);
    slot.SrcEpisode = uint8_t(s.Game == 1 ? s.Episode : 4);
    slot.SrcMap = uint8_t(i);
  }
  for (int i = 1; i <= count; ++i) std::swap(slots[i - 1], slots[Random(uint16_t(count))]);
}

}  // namespace wad
