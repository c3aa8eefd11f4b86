// The merged WAD's bytes for ten seeds under several settings, against checksums taken from
// the build as it first shipped: any change to how the build reads, copies or writes must
// leave every byte where it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/config_rec.h"
#include "fixtures/wad_fixture.h"
#include "platform/sim/sim_machine.h"
#include "ui/window.h"
#include "wad/convert.h"
#include "wad/merge_build.h"
#include "wad/wad_file.h"

using namespace fixture;

namespace {

// Xor comes before the multiply, and the product wraps at 64 bits; both matter to the tables
// below. Each byte's effect depends on its place, so bytes that merely moved change the sum too.
// Empty input returns the starting value.
uint64_t Fnv1a(const Bytes& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// A level whose edited lumps span several chunks, and whose other lumps do too.
LevelSpec BigLevel(uint8_t seed) {
  LevelSpec spec;
  spec.seed = seed;
  spec.things.clear();
  const int16_t types[] = {3004, 9, 2011, 1, 3001, 2035, 67, 68, 88, 2001};
  // The type cycles every 10 things and the flag every 3, so the pattern repeats every 30 and each
  // type occurs both with and without flag 8: things 0 and 10 are both 3004, but only thing 0 has
  // it.
  for (int t = 0; t < 6000; ++t) spec.things.push_back({types[t % 10], int16_t(t % 3 == 0 ? 8 : 0)});
  spec.sides.assign(2200, Side{"STARTAN3", "-", "BROWN1"});
  spec.sectors.assign(2600, Sector{});
  // More than a 16-bit length can hold (65535).
  spec.otherSize = 70000;
  return spec;
}

// The seed also sets the lump size: seeds 2 to 5 give 302 to 305 bytes, so the small levels of one
// IWAD differ in length as well.
LevelSpec SmallLevel(uint8_t seed) {
  LevelSpec spec;
  spec.seed = seed;
  spec.things = {{3004}, {2001, 8}, {16}, {3003}, {1}, {2035}, {7}};
  spec.sectors.assign(5, Sector{});
  spec.otherSize = 300 + seed;
  return spec;
}

// A script with every pair it may hold: chains forward and back, a name mapped twice, an
// empty from-name; and DOOM levels whose walls and flats meet all of them, in any case, with
// bytes after a name's NUL.
std::string Texture(int i) { return "W" + std::to_string(i); }

void PlaceLongConversion() {
  // The loop below adds W5=T5, so this name is mapped three times, once in lower case with spaces
  // round the equals sign. These three pairs come on top of the loop's MaxWallPairs lines.
  std::string script = "=EMPTY\r\nw5 = first\r\nW5=SECOND\r\n";
  for (int i = 0; i < wad::MaxWallPairs; ++i) {
    // The test for 7 comes first. W7 goes to W8, whose own pair follows later; W11 goes back to
    // W8; W77, a multiple of both, goes forward to W78; W5 gets the plain T5.
    std::string to = i % 7 == 0 ? Texture(i + 1) : i % 11 == 0 ? Texture(i - 3) : "T" + std::to_string(i);
    script += Texture(i) + "=" + to + "\r\n";
  }
  // The flats chain as well: FLOOR4_8 to F1 to F2, while F3 points back to the first pair's
  // from-name.
  script += "~~FLOOR_TEXTURES\r\nFLOOR4_8=F1\r\nF1=F2\r\nF3=FLOOR4_8\r\n";
  WriteDosFile("C:\\QX\\LONG.DCS", Bytes(script.begin(), script.end()));
  // The length 5 is needed: built from the bare literal, the string would end at the NUL and lose
  // the ZZ.
  const std::string withTail("W3\0ZZ", 5), empty;
  std::vector<Lump> pwad;
  for (int m = 1; m <= 4; ++m) {
    LevelSpec spec;
    spec.seed = uint8_t(20 + m);
    spec.sides.clear();
    for (int r = 0; r < 3000; ++r) {
      // Lower case, while the loop's from-names are upper case. The numbers run to 529, and the
      // upper textures' to 519, past the last of 500 pairs, so some walls have no pair to match.
      std::string lower = r % 5 == 0 ? "-" : "w" + std::to_string((r * m) % 530);
      // The first match wins: row 0 is empty, row 17 has the tail, row 221 (13 times 17) is empty,
      // row 3 is T3. The T names occur in the script only as targets.
      std::string middle = r % 13 == 0   ? empty
                           : r % 17 == 0 ? withTail
                           : r % 3 == 0  ? "T" + std::to_string(r % 600)
                                         : "STARTAN3";
      spec.sides.push_back({Texture((r * 7 + m) % 520), lower, middle});
    }
    spec.sectors.clear();
    // F1 and F3 have pairs of their own; F0, F2 and F4 have none, though F2 is a target.
    for (int r = 0; r < 300; ++r)
      spec.sectors.push_back(
          {r % 4 == 0 ? "floor4_8" : "F" + std::to_string(r % 5), r % 3 == 0 ? "F1" : "CEIL3_5"});
    Append(pwad, Level("E1M" + std::to_string(m), spec));
  }
  WriteDosFile("C:\\PWADS\\CONVERT.WAD", MakeWad(pwad));
}

// Game 1 gets a DOOM IWAD, any other value a DOOM II one; the PWADs and scripts are the same for
// both.
void PlaceWads(int16_t game) {
  std::vector<Lump> iwad = {{"PLAYPAL", Filler(10752, 3)}};
  const char* doomNames[] = {"E1M1", "E1M2", "E1M8", "E2M1", "E2M8"};
  const char* doom2Names[] = {"MAP01", "MAP02", "MAP07", "MAP12", "MAP30"};
  for (int m = 0; m < 5; ++m) {
    const char* name = game == 1 ? doomNames[m] : doom2Names[m];
    // Only the first map is big, so a build copies long and short levels from the same IWAD.
    Append(iwad, Level(name, m == 0 ? BigLevel(uint8_t(m + 1)) : SmallLevel(uint8_t(m + 1))));
  }
  WriteDosFile(game == 1 ? "C:\\DOOM\\DOOM.WAD" : "C:\\DOOM2\\DOOM2.WAD", MakeWad(iwad, "IWAD"));

  // Besides its levels this PWAD has a music lump and a sprite between zero-length markers. MAP05
  // and E1M3 are the two levels that InputFor puts in slots.
  std::vector<Lump> pwad = {{"D_RUNNIN", Filler(90000, 5)}, {"S_START", {}}, {"SKY1", Filler(200, 6)},
                            {"S_END", {}}};
  Append(pwad, Level("MAP05", BigLevel(9)));
  Append(pwad, Level("E1M3", SmallLevel(10)));
  WriteDosFile("C:\\PWADS\\LEVELS.WAD", MakeWad(pwad));
  WriteDosFile("C:\\PWADS\\MUSIC.WAD",
               MakeWad({{"D_DM2TTL", Filler(130000, 7)}, {"DEMO1", {}}, {"TITLEPIC", Filler(64000, 8)}}));
  // One wall, one flat and one thing pair. The long script has no things section, so only this one
  // covers that kind.
  std::string script = "STARTAN3=STARTAN2\r\n~~FLOOR_TEXTURES\r\nFLOOR4_8=FLOOR0_1\r\n~~THINGS\r\n3004=65\r\n";
  WriteDosFile("C:\\QX\\T.DCS", Bytes(script.begin(), script.end()));
  PlaceLongConversion();
}

// Rows are filled by position, so a new field belongs at the end with a default, as longScript
// has; anywhere else it would shift the flags of every row.
struct Setting {
  const char* name;
  int16_t game;
  bool levels, items, lights, lightFx, floors, pray, pwads;
  bool longScript = false;  // four DOOM levels through the 500-pair script
};

// The row number is the link to kExpected: a row added or moved here needs the same change there.
// A setting without sums compares against zeros.
const Setting kSettings[] = {
    {"doom2 items, lights, effects, floors", 2, false, true, true, true, true, false, false},
    {"doom2 shuffled levels and pwads", 2, true, true, true, false, false, false, true},
    {"doom2 pray to god", 2, false, false, false, false, false, true, false},
    {"doom pray to god and pwads", 1, false, false, false, false, true, true, true},
    {"doom2 converted pwads, lights only", 2, false, false, true, false, false, false, true},
    {"doom2 levels converted by a 500-pair script", 2, false, false, false, false, true, false, false,
     true},
};
constexpr int kSeeds = 10;

wad::BuildInput InputFor(const Setting& s) {
  wad::BuildInput in;
  wad::RandomizerSettings& r = in.Settings;
  r.Game = s.game;
  r.Episode = 2;
  r.RandomLevels = s.levels;
  r.RandomItems = s.items;
  r.RandomLights = s.lights;
  r.RandomLightFx = s.lightFx;
  r.RandomFloors = s.floors;
  r.PrayToGod = s.pray;
  r.LightMin = 96;
  r.LightMax = 224;
  // The weights follow the game and not the pray flag: the DOOM II pray row still carries the
  // Default weights.
  for (size_t i = 0; i < r.RandomWeights.size(); ++i)
    r.RandomWeights[i] = s.game == 1 ? wad::ObjectClasses[i].PrayDoom : wad::ObjectClasses[i].Default;
  if (s.pwads) {
    // The two numbers name the level: 4 and 5 for MAP05, 1 and 3 for E1M3. MUSIC.WAD holds no
    // level and takes zeros, in a slot past the 9 maps of a DOOM episode or the 32 of DOOM II.
    in.Slots[2] = {"C:\\PWADS\\LEVELS.WAD", 4, 5};
    in.Slots[3] = {"C:\\PWADS\\LEVELS.WAD", 1, 3};  // a DOOM level: the build converts
    in.Slots[s.game == 1 ? 11 : 33] = {"C:\\PWADS\\MUSIC.WAD", 0, 0};
  }
  // Slots 1 to 4 take E1M1 to E1M4. This would overwrite slots 2 and 3 of the block above, so a
  // row sets pwads or longScript, not both.
  if (s.longScript)
    for (int m = 1; m <= 4; ++m) in.Slots[size_t(m)] = {"C:\\PWADS\\CONVERT.WAD", 1, uint8_t(m)};
  return in;
}

// Expected FNV-1a of the merged WAD, per setting and seed 1..10.
const uint64_t kExpected[std::size(kSettings)][kSeeds] = {
    {0xb5980cca114c0418ull, 0xaeb8488dda6c75bbull, 0x1757003ffd3f68b8ull, 0xdfd739547227770cull, 0xfd09570437937b66ull,
     0xf0832244838b5b86ull, 0x3da15cf73b2cad54ull, 0x9809afb3d562cb62ull, 0xf3d937520c774e94ull, 0x4d5644ad0219aadcull},
    {0x6969fdf4522c4fcbull, 0x8c9c808aa9afaca2ull, 0xe6a8d3394feb5e7cull, 0x4d18c90ad8f53a18ull, 0xa1484d0936c930e6ull,
     0xce6f9743d041c77ull, 0x334ce712da0c18a9ull, 0x25864aa52415ef00ull, 0xf3ccdb13dd59c5c0ull, 0xaf4a4cc032797e74ull},
    {0xfd0f9cf9bb01b677ull, 0x5e37f4d714fab2a9ull, 0x2804dca26d864b53ull, 0x13660dd044c80427ull, 0xf0cf6f5b8187c3full,
     0xb4977e8751b0162dull, 0x1704fef3feb270bfull, 0x9019384b0fdf783dull, 0x7cb4876c999f6bdeull, 0x4d754b684c7d7297ull},
    {0x4ca679b2e28b7856ull, 0x2d6bcf62bc3e5b00ull, 0xc4cc591a145eed04ull, 0x4d8fe9d214525250ull, 0xee673ebe52e7200bull,
     0x50d9c5bb9c348fb3ull, 0x9682b9f5d631525eull, 0x64a7bbe8af64f550ull, 0x8003fb430d0efe37ull, 0xb74bd57847a2de86ull},
    {0x1caebafa15e12a1bull, 0x858daa06561127cdull, 0xc0f014e8d84d7b87ull, 0x7265f56005aa905cull, 0x5302b8c54d1e8ba8ull,
     0x3f1861baad623fcfull, 0x23ced4181f15d2bcull, 0x5978fd079a8bb9e8ull, 0x908e0186284e9026ull, 0x8b8622598ba4b3dfull},
    {0x8387b58834c3bfe9ull, 0xf0d2356cd2c34f3dull, 0xd41435e5f9882cf1ull, 0x52df917beb6e3f06ull, 0xdfe6e544502b19bfull,
     0xb2f3aa16a8ebe83dull, 0x408708aa93daf780ull, 0x7e47660b9e4f5b08ull, 0x5983b416f8f55ed0ull, 0x71a4c1c69eaec2ebull},
};

TEST(MergedWadChecksums, EverySeedAndSettingGivesTheSameBytes) {
  std::string (*picker)() = wad::ChooseConversionScript;
  for (size_t k = 0; k < std::size(kSettings); ++k) {
    const Setting& s = kSettings[k];
    // Each setting gets a machine of its own, while its ten seeds share one and build to the same
    // target path in turn.
    platform::sim::SimMachine machine;
    ui::WindowInit();
    config::SetDefaults();
    // Set after SetDefaults, which could otherwise replace the directories that PlaceWads writes
    // to.
    config::ConfigRec.DoomDir = "C:\\DOOM";
    config::ConfigRec.Doom2Dir = "C:\\DOOM2";
    // The plus turns each lambda into a plain function pointer. The two lambdas have different
    // types, and the conditional needs a common one; neither may capture anything.
    wad::ChooseConversionScript = s.longScript ? +[] { return std::string("C:\\QX\\LONG.DCS"); }
                                               : +[] { return std::string("C:\\QX\\T.DCS"); };
    PlaceWads(s.game);
    wad::BuildInput in = InputFor(s);
    for (int seed = 1; seed <= kSeeds; ++seed) {
      // The keys are queued before the build, which reads them while it runs. Rows that shuffle
      // levels or pray get none.
      if (!s.levels && !s.pray) {  // "What to Randomize??": Tab to "Randomize All Missions", Enter
        machine.PushKey(9, 15);
        machine.PushKey(13, 28);
      }
      // Reseeding before each build makes a sum independent of the seeds run before it. The cast
      // wraps: seed 4 gives 31676, seed 5 gives 39595 and so -25941, seed 9 gives 5735.
      wad::SeedRandom(int16_t(seed * 7919));
      std::string target = wad::BuildMergedWad(in);
      ASSERT_EQ(target, "C:\\QX\\RANDOM.WAD") << s.name;
      uint64_t sum = Fnv1a(ReadDosFile(target));
      // EXPECT lets the loop go on, so one run lists every sum that differs, in hex as the table
      // has it.
      EXPECT_EQ(sum, kExpected[k][seed - 1]) << s.name << ", seed " << seed << ": 0x" << std::hex << sum;
    }
    wad::ChooseConversionScript = picker;
  }
}

// The same on freedoom2.wad as merge_bench builds it (every mission randomized with items,
// lights, effects and floors), seeds 1..10; skipped without Debian's freedoom package.
TEST(MergedWadChecksums, FreedoomBuildsGiveTheSameBytes) {
  const std::string iwad = "/usr/share/games/doom/freedoom2.wad";
  if (!std::filesystem::exists(iwad)) GTEST_SKIP() << iwad << " is missing: install freedoom";
  // These sums hold for one content of freedoom2.wad: a package release with other lumps gives
  // other sums though the build is unchanged.
  const uint64_t expected[kSeeds] = {
      0xfb8ec932727e8f45ull, 0x99feffa0e133480cull, 0x13427821ab6317d4ull, 0x8bfc182c7b4e4b10ull,
      0x514357fd28a9999eull, 0xfc7d6c7974e23fecull, 0xdd423fed628e78b0ull, 0x0e46d046490334d3ull,
      0x5f75fbf474c3c698ull, 0xc1d26ddbc1cd2764ull};
  platform::sim::SimMachine machine;
  ui::WindowInit();
  config::SetDefaults();
  config::ConfigRec.Doom2Dir = "C:\\DOOM2";
  // The directory must exist before the link can be made in it on the host side.
  platform::dos().MakeDir("C:\\DOOM2");
  std::filesystem::create_symlink(iwad, machine.HostRoot('C') + "/DOOM2/DOOM2.WAD");
  wad::BuildInput in;
  wad::RandomizerSettings& r = in.Settings;
  r.Game = 2;
  r.Episode = 1;
  r.RandomItems = r.RandomLights = r.RandomLightFx = r.RandomFloors = true;
  for (size_t i = 0; i < r.RandomWeights.size(); ++i) r.RandomWeights[i] = wad::ObjectClasses[i].Default;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    machine.PushKey(9, 15);  // "What to Randomize??": "Randomize All Missions"
    machine.PushKey(13, 28);
    // The seed goes in as it is here, without the factor of the test above.
    wad::SeedRandom(int16_t(seed));
    ASSERT_EQ(wad::BuildMergedWad(in), "C:\\QX\\RANDOM.WAD");
    uint64_t sum = Fnv1a(ReadDosFile("C:\\QX\\RANDOM.WAD"));
    EXPECT_EQ(sum, expected[seed - 1]) << "seed " << seed << ": 0x" << std::hex << sum;
  }
}

}  // namespace
