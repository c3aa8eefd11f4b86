// The WAD builder on real IWADs: Debian's freedoom package (freedoom1.wad and freedoom2.wad,
// which scripts/setup.sh installs). Each test says so and is skipped when they are absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "config/config_rec.h"
#include "fixtures/wad_fixture.h"
#include "platform/sim/sim_machine.h"
#include "ui/mouse.h"
#include "ui/window.h"
#include "wad/convert.h"
#include "wad/merge_build.h"
#include "wad/wad_file.h"

using namespace fixture;
namespace fs = std::filesystem;

namespace {

const std::string kIwadDir = "/usr/share/games/doom/";

Bytes HostBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes b(fs::file_size(path));
  in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
  return b;
}

#define REQUIRE_IWAD(name)                                                              \
  if (!fs::exists(kIwadDir + name))                                                     \
  GTEST_SKIP() << kIwadDir << name << " is missing: install Debian's freedoom package " \
               << "(scripts/setup.sh does)"

// The lump of a WAD: the first entry of the name after the entry `from`.
Bytes LumpAfter(const Wad& w, const std::string& marker, const std::string& name) {
  int m = w.Find(marker);
  for (size_t i = size_t(std::max(m, 0)); m >= 0 && i < w.entries.size(); ++i)
    if (w.entries[i].name == name) return w.Data(i);
  return {};
}

std::vector<Bytes> RecordsOf(const Bytes& things, const std::vector<int16_t>& types) {
  std::vector<Bytes> out;
  for (size_t r = 0; r + 10 <= things.size(); r += 10)
    if (std::find(types.begin(), types.end(), GetI16(things, r + 6)) != types.end())
      out.emplace_back(things.begin() + long(r), things.begin() + long(r + 10));
  std::sort(out.begin(), out.end());
  return out;
}

uint32_t StateAfter(int16_t seed, int draws) {
  wad::SeedRandom(seed);
  for (int i = 0; i < draws; ++i) wad::Random(1);
  return wad::RandomState();
}

// The texture names of TEXTURE1 and TEXTURE2.
std::set<std::string> TextureNames(const Wad& w) {
  std::set<std::string> names;
  for (const char* lump : {"TEXTURE1", "TEXTURE2"}) {
    int i = w.Find(lump);
    if (i < 0) continue;
    Bytes t = w.Data(size_t(i));
    int32_t count = GetI32(t, 0);
    for (int32_t k = 0; k < count; ++k) {
      size_t at = size_t(GetI32(t, 4 + 4 * size_t(k)));
      std::string name(t.begin() + long(at), t.begin() + long(at) + 8);
      name.resize(strnlen(name.c_str(), 8));
      std::transform(name.begin(), name.end(), name.begin(), ::toupper);
      names.insert(name);
    }
  }
  return names;
}

std::string Text(const wad::Name8& n) {
  std::string s(n.begin(), n.end());
  s.resize(strnlen(s.c_str(), 8));
  return s;
}

}  // namespace

// Random Items on the maps whose exits open when certain monsters die: those monsters and
// the Icon of Sin stay where they are, the rest is randomized, and the draws are those of a
// build that changed them all.
TEST(FreedoomBuild, RandomItemsKeepWhatOpensTheExit) {
  struct Case {
    std::string iwad;
    int16_t game, episode;
    int map;
    std::string level;
    std::vector<int16_t> kept;
  };
  const Case cases[] = {
      {"freedoom2.wad", 2, 4, 30, "MAP30", {87, 88, 89}},
      {"freedoom2.wad", 2, 4, 7, "MAP07", {67, 68}},
      {"freedoom1.wad", 1, 1, 8, "E1M8", {3003}},
  };
  for (const Case& c : cases) {
    REQUIRE_IWAD(c.iwad);
    platform::sim::SimMachine machine;
    ui::WindowInit();
    ui::MouseInit();
    config::SetDefaults();
    // A link named like the IWAD, so that only the level is taken from it.
    std::string pwadDir = machine.HostRoot('C') + "/PWADS";
    fs::create_directories(pwadDir);
    fs::create_symlink(kIwadDir + c.iwad, pwadDir + "/DOOM2.WAD");
    wad::BuildInput in;
    in.Settings.Game = c.game;
    in.Settings.Episode = c.episode;
    in.Settings.RandomItems = true;
    in.Settings.RandomWeights[3] = 100;  // every class object becomes an imp
    in.Slots[size_t(c.map - 1)] = {"C:\\PWADS\\DOOM2.WAD", uint8_t(c.game == 1 ? c.episode : 4),
                                   uint8_t(c.map)};
    machine.PushKey(9, 15);  // "Randomize PWADs only"
    machine.PushKey(9, 15);
    machine.PushKey(13, 28);
    wad::SeedRandom(1234);
    ASSERT_EQ(wad::BuildMergedWad(in), "C:\\QX\\RANDOM.WAD") << c.level;
    Wad source = ParseWad(HostBytes(kIwadDir + c.iwad));
    Bytes before = LumpAfter(source, c.level, "THINGS");
    Bytes after = LumpAfter(ParseWad(ReadDosFile("C:\\QX\\RANDOM.WAD")), c.level, "THINGS");
    ASSERT_EQ(after.size(), before.size()) << c.level;
    ASSERT_FALSE(RecordsOf(before, c.kept).empty()) << c.level << " has none of them";
    EXPECT_EQ(RecordsOf(after, c.kept), RecordsOf(before, c.kept)) << c.level;
    int classThings = 0, imps = 0;
    for (size_t r = 0; r < before.size(); r += 10) {
      int16_t type = GetI16(before, r + 6);
      bool isClass = std::any_of(wad::ObjectClasses.begin(), wad::ObjectClasses.end(),
                                 [&](const wad::ObjectClass& k) { return k.Type == type; });
      classThings += isClass;
      bool kept = std::find(c.kept.begin(), c.kept.end(), type) != c.kept.end() ||
                  type == 87 || type == 88 || type == 89;
      imps += isClass && !kept;
    }
    EXPECT_EQ(RecordsOf(after, {3001}).size(), size_t(imps)) << c.level;
    int things = int(before.size() / 10);
    // The lottery's 1000 draws, then per thing a lottery draw and a swap, and an ambush draw
    // for every class object, kept or not.
    EXPECT_EQ(wad::RandomState(), StateAfter(1234, 1000 + 2 * things + classThings)) << c.level;
    ui::MouseRemove();
  }
}

// Every pair of the shipped script maps a texture of DOOM to one that DOOM 2 has.
TEST(FreedoomTextures, ShippedScriptNamesTexturesOfTheGames) {
  REQUIRE_IWAD("freedoom1.wad");
  REQUIRE_IWAD("freedoom2.wad");
  std::set<std::string> doom = TextureNames(ParseWad(HostBytes(kIwadDir + "freedoom1.wad")));
  std::set<std::string> doom2 = TextureNames(ParseWad(HostBytes(kIwadDir + "freedoom2.wad")));
  ASSERT_GT(doom.size(), 100u);
  ASSERT_GT(doom2.size(), 100u);
  platform::sim::SimMachine machine;
  WriteDosFile("C:\\QX\\DOOM1TO2.DCS", HostBytes(std::string(QX_DATA_DIR) + "/DOOM1TO2.DCS"));
  ASSERT_TRUE(wad::ReadConversionScript("C:\\QX\\DOOM1TO2.DCS"));
  ASSERT_GT(wad::Conversion.WallCount, 20);
  for (int i = 0; i < wad::Conversion.WallCount; ++i) {
    EXPECT_TRUE(doom.count(Text(wad::Conversion.WallFrom[size_t(i)])))
        << Text(wad::Conversion.WallFrom[size_t(i)]) << " is no texture of DOOM";
    EXPECT_TRUE(doom2.count(Text(wad::Conversion.WallTo[size_t(i)])))
        << Text(wad::Conversion.WallTo[size_t(i)]) << " is no texture of DOOM 2";
  }
}
