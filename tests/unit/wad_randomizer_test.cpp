/*
 * Checks the random generator and what is built on it: the item lottery, the thing and sector
 * randomizers and the level shuffle. BuildItemLottery turns class weights into the global
 * ItemLottery cells, from which RandomizeThings later draws, so it has to run first. All of them
 * share one seeded generator, and many tests compare its final state with a plain count of draws.
 * That fixes the number of draws as well as the outcome, since one draw more or less would change
 * everything that follows from the same seed.
 */
#include "wad/randomizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "config/config_rec.h"
#include "fixtures/wad_fixture.h"
#include "platform/sim/sim_machine.h"

using namespace fixture;

namespace {

// Types that hold no cell are absent from the map instead of being listed with 0.
std::map<int16_t, int> CellCounts() {
  std::map<int16_t, int> counts;
  for (int16_t c : wad::ItemLottery) ++counts[c];
  return counts;
}

// The state after `draws` draws from `seed`, to check how many draws an operation made.
uint32_t StateAfter(int16_t seed, int draws) {
  // The state moves on in the same way whatever range is asked for, so Random(1) can stand for any
  // draw. The shared generator is reseeded here, so a test that wants further draws from its own
  // sequence must seed again.
  wad::SeedRandom(seed);
  for (int i = 0; i < draws; ++i) wad::Random(1);
  return wad::RandomState();
}

struct RandomizerTest : ::testing::Test {
  platform::sim::SimMachine machine;
  wad::RandomizerSettings s;
  // The mission selection is global and some tests clear parts of it.
  void SetUp() override { wad::SelectAllMissions(); }
};

}  // namespace

TEST(Random, FirstValuesForSeed42) {
  // state := state * 134775813 + 1 mod 2^32, by hand:
  //   42 * 134775813 + 1 = 5660584147 = 4294967296 + 1365616851
  //   1365616851 * 1000 div 2^32 = 317
  //   1365616851 * 134775813 + 1 mod 2^32 = 3768653856; * 1000 div 2^32 = 877
  //   3768653856 * 134775813 + 1 mod 2^32 = 882243745; * 2 div 2^32 = 0
  wad::SeedRandom(42);
  EXPECT_EQ(wad::Random(1000), 317);
  EXPECT_EQ(wad::RandomState(), 1365616851u);
  EXPECT_EQ(wad::Random(1000), 877);
  EXPECT_EQ(wad::RandomState(), 3768653856u);
  EXPECT_EQ(wad::Random(2), 0);
  EXPECT_EQ(wad::RandomState(), 882243745u);
  EXPECT_EQ(wad::Random(0), 0);  // still a draw: the state moves on
  EXPECT_EQ(wad::RandomState(), 673767206u);
  // The range counts as unsigned: 65535 is the widest 16-bit one, not -1.
  EXPECT_EQ(wad::Random(65535), 1291);
}

TEST(Random, NegativeSeedIsSignExtended) {
  // -1 is FFFFFFFFh: FFFFFFFFh * 134775813 + 1 mod 2^32 = 2^32 - 134775812 = 4160191484
  wad::SeedRandom(-1);
  // 4160191484 * 1000 div 2^32 is 968. Widening the seed to 65535 instead of FFFFFFFFh would give
  // another state.
  EXPECT_EQ(wad::Random(1000), 968);
  EXPECT_EQ(wad::RandomState(), 4160191484u);
}

TEST(ObjectTable, ColumnsAddUpTo100AndDefaultsMatchNewPlayers) {
  int d = 0, p1 = 0, p2 = 0;
  for (const wad::ObjectClass& c : wad::ObjectClasses) {
    d += c.Default;
    p1 += c.PrayDoom;
    p2 += c.PrayDoom2;
    // The DOOM column is used for praying in a DOOM game, so an object found only in DOOM 2 must
    // have no share in it.
    if (c.Doom2Only) {
      EXPECT_EQ(c.PrayDoom, 0) << c.Name;
    }
  }
  EXPECT_EQ(d, 100);
  EXPECT_EQ(p1, 100);
  EXPECT_EQ(p2, 100);
  // The two tables are matched by index, so reordering the classes means reordering the initial
  // weights too.
  for (int i = 0; i < wad::ObjectClassCount; ++i)
    EXPECT_EQ(wad::ObjectClasses[size_t(i)].Default, players::InitialRandomWeights[size_t(i)]) << i;
  EXPECT_EQ(wad::ObjectClasses[52].Type, 83);
  EXPECT_EQ(wad::ObjectClasses[2].Type, 65);
}

TEST_F(RandomizerTest, LotteryCellsFollowTheWeights) {
  for (size_t i = 0; i < s.RandomWeights.size(); ++i) s.RandomWeights[i] = wad::ObjectClasses[i].Default;
  wad::SeedRandom(7);
  ASSERT_TRUE(wad::BuildItemLottery(s));
  auto counts = CellCounts();
  EXPECT_EQ(counts.count(-1), 0u);  // exactly 100: every cell taken
  // One point of weight is worth 10 of the 1000 cells, so 10 points give 100 cells and 2 points
  // give 20.
  EXPECT_EQ(counts[2035], 100);    // Barrels, 10
  EXPECT_EQ(counts[2001], 20);
  // One draw per cell filled, with none spent on hitting a cell that is already taken.
  EXPECT_EQ(wad::RandomState(), StateAfter(7, 1000));
}

TEST_F(RandomizerTest, WeightsAbove100AreCutWhereTheLotteryIsFull) {
  // The weights add up to 150. Classes are served in table order: the first takes 600 cells, the
  // second gets the remaining 400 instead of 600, and the third gets none.
  s.RandomWeights[0] = 60;   // Former Human
  s.RandomWeights[3] = 60;   // Imp
  s.RandomWeights[21] = 30;  // Shotgun, past the end
  wad::SeedRandom(1);
  ASSERT_TRUE(wad::BuildItemLottery(s));
  auto counts = CellCounts();
  EXPECT_EQ(counts[3004], 600);
  EXPECT_EQ(counts[3001], 400);
  EXPECT_EQ(counts.count(2001), 0u);
  EXPECT_EQ(wad::RandomState(), StateAfter(1, 1000));
}

TEST_F(RandomizerTest, Doom2ObjectsAreRefusedInADoomGame) {
  s.Game = 1;
  s.RandomWeights[52] = 1;  // Mega Spheres
  // The key is queued beforehand because the box waits for one; an empty queue afterwards shows
  // that the box appeared and took it.
  machine.PushKey(13);      // closes the message box
  EXPECT_FALSE(wad::BuildItemLottery(s));
  EXPECT_EQ(machine.PendingInput(), 0u);
  // Pray to God uses the DOOM column whatever the weights say: no message.
  s.PrayToGod = true;
  EXPECT_TRUE(wad::BuildItemLottery(s));
  auto counts = CellCounts();
  for (const wad::ObjectClass& c : wad::ObjectClasses)
    EXPECT_EQ(counts.count(c.Type) ? counts[c.Type] : 0, 10 * c.PrayDoom) << c.Name;
}

TEST_F(RandomizerTest, PrayToGodInDoom2UsesTheDoom2Column) {
  s.Game = 2;
  s.PrayToGod = true;
  ASSERT_TRUE(wad::BuildItemLottery(s));
  auto counts = CellCounts();
  EXPECT_EQ(counts[65], 30);  // Former Chaingunner, 3
  EXPECT_EQ(counts[64], 10);  // ArchVile, 1
}

TEST_F(RandomizerTest, AllWeightsZeroStillShufflesWithTheSameDraws) {
  s.RandomItems = true;
  ASSERT_TRUE(wad::BuildItemLottery(s));
  Bytes things = Things({{1}, {3004, 8}, {2001}, {9999, 7}, {3001}});
  Bytes before = things;
  wad::SeedRandom(5);
  wad::RandomizeThings(s, things.data(), 5, 1);
  // With no weights the cells stay at -1 and no thing changes type, so there is no ambush draw
  // even for class objects such as 3004.
  EXPECT_EQ(wad::RandomState(), StateAfter(5, 5 + 5));  // one lottery draw and one swap each
  EXPECT_NE(things, before);
  std::vector<Bytes> a, b;
  // Splits both arrays into their 10-byte records and sorts them, so the comparison ignores order
  // but still catches a record that was altered, lost or doubled.
  for (size_t r = 0; r < 5; ++r) {
    a.emplace_back(things.begin() + long(r * 10), things.begin() + long(r * 10 + 10));
    b.emplace_back(before.begin() + long(r * 10), before.begin() + long(r * 10 + 10));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);  // the same records, reordered
}

TEST_F(RandomizerTest, FullLotteryReplacesEveryClassObject) {
  s.RandomItems = true;
  s.RandomWeights[4] = 100;  // Demon everywhere
  ASSERT_TRUE(wad::BuildItemLottery(s));
  std::vector<Thing> list;
  // Odd positions get a class object and even ones a player start, 20 of each.
  for (int i = 0; i < 40; ++i) list.push_back({int16_t(i % 2 ? 3004 : 1), 0x07});
  Bytes things = Things(list);
  wad::SeedRandom(9);
  wad::RandomizeThings(s, things.data(), 40, 3);
  // 40 lottery draws, 20 ambush draws for the class objects, 40 swaps.
  EXPECT_EQ(wad::RandomState(), StateAfter(9, 100));
  int demons = 0, ambush = 0;
  for (size_t r = 0; r < 40; ++r) {
    // In a 10-byte thing record the type is at byte 6 and the flags at byte 8.
    int16_t type = GetI16(things, r * 10 + 6), flags = GetI16(things, r * 10 + 8);
    if (type == 3002) {
      ++demons;
      // Bit 8 is the ambush flag and may be set by chance; the other bits must survive the change
      // of type.
      EXPECT_EQ(flags & ~8, 0x07);
      ambush += (flags & 8) ? 1 : 0;
    } else {
      EXPECT_EQ(type, 1);  // a player start stays
      EXPECT_EQ(flags, 0x07);
    }
  }
  EXPECT_EQ(demons, 20);
  // Strict bounds on both sides show that the flag is drawn for each object and not set for all or
  // none.
  EXPECT_GT(ambush, 0);
  EXPECT_LT(ambush, 20);
}

TEST_F(RandomizerTest, ThingsOfDeselectedMissionsStayUnlessPrayingToGod) {
  s.RandomItems = true;
  s.RandomWeights[4] = 100;
  wad::BuildItemLottery(s);
  // Index 6 belongs to slot 7, as the table counts from 0 and the slot argument from 1.
  wad::MissionSelected[6] = false;
  Bytes things = Things({{3004}, {3001}});
  Bytes before = things;
  wad::RandomizeThings(s, things.data(), 2, 7);
  EXPECT_EQ(things, before);
  // Praying works without RandomItems and overrides the cleared mission; the lottery built above
  // is used again.
  s.RandomItems = false;
  s.PrayToGod = true;
  wad::RandomizeThings(s, things.data(), 2, 7);
  EXPECT_NE(things, before);
}

TEST_F(RandomizerTest, LightRangeOfOneValueAndInvertedRange) {
  s.RandomLights = true;
  // Equal or inverted limits both give LightMin for every sector.
  const std::pair<int16_t, int16_t> ranges[] = {{160, 160}, {200, 120}};
  for (auto [lo, hi] : ranges) {
    s.LightMin = lo;
    s.LightMax = hi;
    Bytes sectors = Sectors(std::vector<Sector>(50));
    wad::RandomizeSectors(s, sectors.data(), 50, 1);
    // A sector record has 26 bytes, with the light level at byte 20 and the special type at byte
    // 22.
    for (size_t r = 0; r < 50; ++r) EXPECT_EQ(GetI16(sectors, r * 26 + 20), lo);
  }
  s.LightMin = 100;
  s.LightMax = 110;
  Bytes sectors = Sectors(std::vector<Sector>(200));
  wad::RandomizeSectors(s, sectors.data(), 200, 1);
  std::set<int16_t> seen;
  for (size_t r = 0; r < 200; ++r) seen.insert(GetI16(sectors, r * 26 + 20));
  EXPECT_EQ(*seen.begin(), 100);
  // LightMax itself is never reached: 100 to 110 gives 100 to 109.
  EXPECT_EQ(*seen.rbegin(), 109);
}

TEST_F(RandomizerTest, LightEffectAndFloorDrawsMapToSectorTypes) {
  // The seed whose first Random(1000) is r, found with the generator itself.
  auto seedFor = [](int r) {
    // The counter is an int because an int16_t could not pass 32767 to end the loop.
    for (int seed = -32768; seed <= 32767; ++seed) {
      wad::SeedRandom(int16_t(seed));
      if (wad::Random(1000) == r) return int16_t(seed);
    }
    return int16_t(0);
  };
  // The pairs sit on both sides of the range limits: 649 still gives no effect and 650 gives the
  // first one. The sector starts with type 9, so a result of 0 means that the light draw clears
  // the old type.
  const std::pair<int, int16_t> effects[] = {{0, 0},    {649, 0},  {650, 1},  {700, 2}, {799, 3},
                                             {800, 8},  {850, 12}, {949, 13}, {950, 17}, {999, 17}};
  s.RandomLightFx = true;
  for (auto [r, special] : effects) {
    int16_t seed = seedFor(r);
    Bytes sector = Sectors({Sector{"F", "C", 160, 9, 0}});
    wad::SeedRandom(seed);
    wad::RandomizeSectors(s, sector.data(), 1, 1);
    EXPECT_EQ(GetI16(sector, 22), special) << r;
  }
  // Light effects are switched off so that the first draw, the one the seed was chosen for,
  // decides the floor.
  s.RandomLightFx = false;
  s.RandomFloors = true;
  // Below 750 the sector keeps its type 9, unlike the light effects above, which reset it to 0.
  const std::pair<int, int16_t> floors[] = {{0, 9}, {749, 9}, {750, 4}, {800, 5},
                                            {899, 7}, {900, 16}, {999, 16}};
  for (auto [r, special] : floors) {
    int16_t seed = seedFor(r);
    Bytes sector = Sectors({Sector{"F", "C", 160, 9, 0}});
    wad::SeedRandom(seed);
    wad::RandomizeSectors(s, sector.data(), 1, 1);
    EXPECT_EQ(GetI16(sector, 22), special) << r;
  }
}

TEST_F(RandomizerTest, ShuffleFillsEmptyLevelSlotsFromTheIwadAndKeepsThePwad) {
  config::SetDefaults();
  config::ConfigRec.Doom2Dir = "C:\\DOOM2";
  s.Game = 2;
  wad::SlotTable slots{};
  // Index 3 is slot 4. Index 40 lies beyond the 32 level slots and must come through untouched.
  slots[3] = {"C:\\PWADS\\MY.WAD", 1, 3};
  slots[40] = {"C:\\PWADS\\MUSIC.WAD", 0, 0};
  wad::MissionSelected.fill(false);
  wad::SeedRandom(42);
  wad::ShuffleLevels(s, slots);
  // One draw for each of the 32 level slots; filling the empty ones costs none.
  EXPECT_EQ(wad::RandomState(), StateAfter(42, 32));
  int pwad = 0;
  std::set<int> maps;
  for (int i = 0; i < 32; ++i) {
    EXPECT_TRUE(wad::MissionSelected[size_t(i)]);
    const players::SlotRec& slot = slots[size_t(i)];
    if (slot.PwadPath == "C:\\PWADS\\MY.WAD") {
      ++pwad;
      EXPECT_EQ(slot.SrcEpisode, 1);
    } else {
      // The path is made from the configured DOOM 2 directory.
      EXPECT_EQ(slot.PwadPath, "C:\\DOOM2\\DOOM2.WAD");
      EXPECT_EQ(slot.SrcEpisode, 4);
      maps.insert(slot.SrcMap);
    }
  }
  EXPECT_EQ(pwad, 1);
  // 32 slots less the one with the PWAD leave 31 different maps, so none is used twice.
  EXPECT_EQ(maps.size(), 31u);
  EXPECT_EQ(maps.count(4), 0u);  // slot 4 held the PWAD before the shuffle
  EXPECT_EQ(slots[40].PwadPath, "C:\\PWADS\\MUSIC.WAD");
}

// What a level cannot be finished without stays, on the map where DOOM looks for it; the
// draws are made all the same, so everything drawn later is unchanged.
TEST_F(RandomizerTest, ThingsThatOpenTheExitStay) {
  struct Case {
    int16_t game, episode;
    int slot;
    std::vector<int16_t> kept;
  };
  const Case cases[] = {
      {1, 1, 8, {3003, 87, 88, 89}}, {1, 2, 8, {16, 87, 88, 89}}, {1, 3, 8, {7, 87, 88, 89}},
      {1, 4, 6, {16, 87, 88, 89}},   {1, 4, 8, {7, 87, 88, 89}},  {2, 4, 7, {67, 68, 87, 88, 89}},
      {2, 4, 30, {87, 88, 89}},      {1, 1, 7, {87, 88, 89}},     {1, 2, 6, {87, 88, 89}},
      {2, 4, 8, {87, 88, 89}},
  };
  const std::vector<int16_t> types = {3003, 16, 7, 67, 68, 87, 88, 89, 3004, 1};
  std::vector<Thing> list;
  // 60 things over 10 types give 6 of each, the count checked at the end.
  for (int i = 0; i < 60; ++i) list.push_back({types[size_t(i) % types.size()], 0x07});
  s.RandomItems = true;
  // Imps are type 3001, which is not in the list, so a replaced thing cannot be mistaken for a
  // kept one.
  s.RandomWeights[3] = 100;  // every class object becomes an imp
  ASSERT_TRUE(wad::BuildItemLottery(s));
  int classThings = 0;
  // Everything but the player start counts, which makes 54 class objects and 60 * 2 + 54 = 174
  // draws for each case.
  for (const Thing& t : list) classThings += t.type != 1;
  for (const Case& c : cases) {
    s.Game = c.game;
    s.Episode = c.episode;
    Bytes things = Things(list);
    wad::SeedRandom(77);
    wad::RandomizeThings(s, things.data(), uint32_t(list.size()), c.slot);
    // One lottery draw and one swap per thing, one ambush draw per class object.
    EXPECT_EQ(wad::RandomState(), StateAfter(77, int(list.size()) * 2 + classThings)) << c.slot;
    std::map<int16_t, int> count;
    for (size_t r = 0; r < list.size(); ++r) {
      int16_t type = GetI16(things, r * 10 + 6), flags = GetI16(things, r * 10 + 8);
      ++count[type];
      bool kept = std::find(c.kept.begin(), c.kept.end(), type) != c.kept.end();
      if (kept) {
        EXPECT_EQ(flags, 0x07) << c.slot << " " << type;  // not even the ambush flag
      }
    }
    for (int16_t t : types) {
      bool kept = std::find(c.kept.begin(), c.kept.end(), t) != c.kept.end();
      // A type either keeps all 6 of its things or loses them all, since the lottery holds nothing
      // but imps.
      EXPECT_EQ(count[t], t == 1 || kept ? 6 : 0) << "slot " << c.slot << " type " << t;
    }
  }
}
