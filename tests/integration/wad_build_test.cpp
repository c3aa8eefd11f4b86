#include "wad/merge_build.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "config/config_rec.h"
#include "fixtures/wad_fixture.h"
#include "platform/sim/sim_machine.h"
#include "ui/mouse.h"
#include "ui/window.h"
#include "wad/convert.h"
#include "wad/progress.h"
#include "wad/wad_file.h"

using namespace fixture;

namespace {

const std::vector<std::string> kLevelLumps = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                              "SEGS",     "SSECTORS", "NODES",    "SECTORS",
                                              "REJECT",   "BLOCKMAP"};

std::vector<std::string> LevelNames(const std::string& marker) {
  std::vector<std::string> n = {marker};
  n.insert(n.end(), kLevelLumps.begin(), kLevelLumps.end());
  return n;
}

struct BuildTest : ::testing::Test {
  platform::sim::SimMachine machine;
  wad::BuildInput in;
  std::string (*picker)() = wad::ChooseConversionScript;

  void SetUp() override {
    ui::WindowInit();
    config::SetDefaults();
    config::ConfigRec.DoomDir = "C:\\DOOM";
    config::ConfigRec.Doom2Dir = "C:\\DOOM2";
    in.Settings.Game = 2;
    wad::SeedRandom(42);
  }
  void TearDown() override {
    wad::ChooseConversionScript = picker;
    wad::CloseSourceWad();
    wad::DiscardMergedWad();  // a build cut short by the end of the program
  }
  void Slot(int i, const std::string& path, int episode, int map) {
    in.Slots[size_t(i - 1)] = {path, uint8_t(episode), uint8_t(map)};
  }
  void ExpectRefused(const std::string& what, int polls, const std::string& line1,
                     const std::string& line2);
  Wad Build(const std::string& expect) {
    std::string result = wad::BuildMergedWad(in);
    EXPECT_EQ(result, expect);
    if (result.empty() || result == wad::BadRand) return {};
    return ParseWad(ReadDosFile(result));
  }
};

}  // namespace

// A level is written under the name of its slot, whatever its name in the source.
TEST_F(BuildTest, LevelsAreRenumberedToTheirSlots) {
  struct Case {
    int16_t game, episode;
    std::string marker;
    int srcEpisode, srcMap, slot;
    std::string target;
  };
  const Case cases[] = {
      {2, 1, "MAP07", 4, 7, 3, "MAP03"},
      {2, 1, "MAP07", 4, 7, 12, "MAP12"},
      {1, 2, "E3M1", 3, 1, 5, "E2M5"},
      {1, 1, "MAP12", 4, 12, 2, "E1M2"},  // a DOOM 2 level in a DOOM slot
  };
  for (const Case& c : cases) {
    in = wad::BuildInput{};
    in.Settings.Game = c.game;
    in.Settings.Episode = c.episode;
    LevelSpec spec;
    spec.seed = 3;
    std::vector<Lump> lumps = Level(c.marker, spec);
    WriteDosFile("C:\\PWADS\\LEVEL.WAD", MakeWad(lumps));
    Slot(c.slot, "C:\\PWADS\\LEVEL.WAD", c.srcEpisode, c.srcMap);
    Wad w = Build("C:\\QX\\TEMP.WAD");
    EXPECT_EQ(w.Names(), LevelNames(c.target)) << c.target;
    for (size_t k = 0; k < 10 && w.entries.size() == 11; ++k)
      EXPECT_EQ(w.Data(k + 1), lumps[k + 1].data) << c.target << " " << kLevelLumps[k];
  }
}

TEST_F(BuildTest, PrefixSearchTakesE1M10ListedBeforeE1M1) {
  std::vector<Lump> lumps;
  LevelSpec ten;
  ten.seed = 10;
  LevelSpec one;
  one.seed = 1;
  Append(lumps, Level("E1M10", ten));
  Append(lumps, Level("E1M1", one));
  WriteDosFile("C:\\PWADS\\TEN.WAD", MakeWad(lumps));
  in.Settings.Game = 1;
  Slot(1, "C:\\PWADS\\TEN.WAD", 1, 1);
  Wad w = Build("C:\\QX\\TEMP.WAD");
  ASSERT_EQ(w.Names(), LevelNames("E1M1"));
  EXPECT_EQ(w.Data(2), lumps[2].data);  // LINEDEFS of E1M10
}

TEST_F(BuildTest, OnePwadInSeveralSlotsGivesItsOtherLumpsOnce) {
  std::vector<Lump> lumps;
  Append(lumps, Level("E1M1"));
  lumps.push_back({"D_E1M1", Filler(300, 5)});
  Append(lumps, Level("E1M2"));
  lumps.push_back({"TITLEPIC", Filler(70000, 9)});  // more than one chunk
  lumps.push_back({"F_START", {}});
  lumps.push_back({"HELP1", Filler(40000, 3)});  // large lumps between small ones
  lumps.push_back({"HELP2", Filler(30, 4)});
  lumps.push_back({"CREDIT", Filler(64000, 6)});
  WriteDosFile("C:\\PWADS\\EP.WAD", MakeWad(lumps));
  in.Settings.Game = 1;
  Slot(3, "C:\\PWADS\\EP.WAD", 1, 1);
  Slot(4, "C:\\PWADS\\EP.WAD", 1, 2);
  Slot(12, "C:\\PWADS\\EP.WAD", 0, 0);
  Wad w = Build("C:\\QX\\TEMP.WAD");
  std::vector<std::string> expect = LevelNames("E1M3");
  std::vector<std::string> four = LevelNames("E1M4");
  expect.insert(expect.end(), four.begin(), four.end());
  expect.insert(expect.end(), {"D_E1M1", "TITLEPIC", "F_START", "HELP1", "HELP2", "CREDIT"});
  EXPECT_EQ(w.Names(), expect);
  for (const Lump& l : lumps) {
    int i = w.Find(l.name);
    if (i >= 0 && !wad::IsLevelLumpName(l.name)) {
      EXPECT_EQ(w.Data(size_t(i)), l.data) << l.name;
    }
  }
  EXPECT_EQ(w.entries[size_t(w.Find("F_START"))].size, 0);
  // Every entry describes bytes written in directory order; the directory follows them.
  int32_t end = 12;
  for (const Entry& e : w.entries) {
    EXPECT_EQ(e.offset, end) << e.name;
    end += e.size;
  }
  EXPECT_EQ(w.dirOffset, end);
}

TEST_F(BuildTest, IwadInASlotGivesItsLevelButNotItsOtherLumps) {
  std::vector<Lump> lumps = Level("MAP05");
  lumps.push_back({"PLAYPAL", Filler(768, 1)});
  WriteDosFile("C:\\DOOM2\\DOOM2.WAD", MakeWad(lumps, "IWAD"));
  WriteDosFile("C:\\PWADS\\MUSIC.WAD", MakeWad({{"D_RUNNIN", Filler(50, 2)}}));
  Slot(5, "C:\\DOOM2\\DOOM2.WAD", 4, 5);
  Slot(40, "C:\\DOOM2\\DOOM2.WAD", 0, 0);
  Slot(41, "C:\\PWADS\\MUSIC.WAD", 0, 0);
  Wad w = Build("C:\\QX\\TEMP.WAD");
  std::vector<std::string> expect = LevelNames("MAP05");
  expect.push_back("D_RUNNIN");
  EXPECT_EQ(w.Names(), expect);
}

TEST_F(BuildTest, MarkerWithDataIsWrittenEmpty) {
  LevelSpec spec;
  spec.markerData = Filler(33, 4);
  WriteDosFile("C:\\PWADS\\M.WAD", MakeWad(Level("MAP01", spec)));
  Slot(1, "C:\\PWADS\\M.WAD", 4, 1);
  Wad w = Build("C:\\QX\\TEMP.WAD");
  ASSERT_EQ(w.Names(), LevelNames("MAP01"));
  EXPECT_EQ(w.entries[0].size, 0);
  EXPECT_EQ(w.entries[0].offset, 12);
  EXPECT_EQ(w.entries[1].offset, 12);
}

TEST_F(BuildTest, OnlyMusGfxSlots) {
  WriteDosFile("C:\\PWADS\\MUSIC.WAD",
               MakeWad({{"D_RUNNIN", Filler(50, 2)}, {"MAP01", {}}, {"THINGS", Filler(10, 1)},
                        {"DEMO1", Filler(20, 3)}}));
  Slot(33, "C:\\PWADS\\MUSIC.WAD", 0, 0);
  Wad w = Build("C:\\QX\\TEMP.WAD");
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"D_RUNNIN", "DEMO1"}));
  // Bar 1 was never advanced by a level and jumped to "Done!"; the window is closed again.
  EXPECT_EQ(ui::WindowCount, 0);
}

TEST_F(BuildTest, NothingToMerge) {
  EXPECT_EQ(wad::BuildMergedWad(in), "");
  EXPECT_FALSE(rtl::Exists("C:\\QX\\TEMP.WAD"));
}

TEST_F(BuildTest, CancelledScriptLaunchesWithoutTheMergedWad) {
  WriteDosFile("C:\\PWADS\\D1.WAD", MakeWad(Level("E1M1")));
  Slot(1, "C:\\PWADS\\D1.WAD", 1, 1);
  wad::ChooseConversionScript = [] { return std::string(); };
  EXPECT_EQ(wad::BuildMergedWad(in), "");
  EXPECT_FALSE(rtl::Exists("C:\\QX\\TEMP.WAD"));
  EXPECT_EQ(ui::WindowCount, 0);
}

// Once a DOOM level needs converting, every level of the build is translated.
TEST_F(BuildTest, ConvertTranslatesEveryLevel) {
  std::string script = "STARTAN3=STARTAN2\r\n~~FLOOR_TEXTURES\r\nFLOOR4_8=FLOOR0_1\r\n~~THINGS\r\n3004=65\r\n";
  WriteDosFile("C:\\QX\\T.DCS", Bytes(script.begin(), script.end()));
  wad::ChooseConversionScript = [] { return std::string("C:\\QX\\T.DCS"); };
  WriteDosFile("C:\\PWADS\\D1.WAD", MakeWad(Level("E1M1")));
  WriteDosFile("C:\\PWADS\\D2.WAD", MakeWad(Level("MAP02")));
  Slot(1, "C:\\PWADS\\D1.WAD", 1, 1);
  Slot(2, "C:\\PWADS\\D2.WAD", 4, 2);
  Wad w = Build("C:\\QX\\TEMP.WAD");
  for (const char* level : {"MAP01", "MAP02"}) {
    int m = w.Find(level);
    ASSERT_GE(m, 0) << level;
    EXPECT_EQ(w.Data(size_t(m + 1)), Things({{1}, {65}, {2001, 8}}));
    EXPECT_EQ(w.Data(size_t(m + 3)), Sidedefs({{"STARTAN2", "-", "BROWN1"}}));
    Sector sector;
    sector.floor = "FLOOR0_1";
    EXPECT_EQ(w.Data(size_t(m + 8)), Sectors({sector}));
  }
}

TEST_F(BuildTest, EscDuringTheMusGfxPassAbandonsTheLaunch) {
  WriteDosFile("C:\\PWADS\\A.WAD", MakeWad(Level("E1M1")));
  WriteDosFile("C:\\PWADS\\MUSIC.WAD", MakeWad({{"D_E1M1", Filler(50, 2)}}));
  in.Settings.Game = 1;
  Slot(1, "C:\\PWADS\\A.WAD", 1, 1);
  Slot(10, "C:\\PWADS\\MUSIC.WAD", 0, 0);
  // One key is read before each of the nine level slots and discarded; the Esc waits for
  // the first MUS/GFX slot, and the last key closes the "Aborted!" message.
  machine.PushText("xxxxxxxxx");
  machine.PushKey(27, 1);
  machine.PushKey(13, 28);
  EXPECT_EQ(wad::BuildMergedWad(in), wad::BadRand);
  EXPECT_EQ(machine.PendingInput(), 0u);
  EXPECT_EQ(ui::WindowCount, 0);
  EXPECT_FALSE(rtl::Exists("C:\\QX\\TEMP.WAD"));  // no half-written PWAD is left
}

TEST_F(BuildTest, SameSeedAndSettingsBuildIdenticalWads) {
  std::vector<Lump> lumps;
  for (int m = 1; m <= 3; ++m) {
    LevelSpec spec;
    spec.seed = uint8_t(m);
    spec.things.clear();
    for (int t = 0; t < 300; ++t) spec.things.push_back({int16_t(t % 3 ? 3004 : 2011), 0});
    spec.sectors.assign(120, Sector{});
    Append(lumps, Level("MAP0" + std::to_string(m), spec));
  }
  WriteDosFile("C:\\DOOM2\\DOOM2.WAD", MakeWad(lumps, "IWAD"));
  wad::RandomizerSettings& s = in.Settings;
  s.RandomItems = s.RandomLights = s.RandomLightFx = s.RandomFloors = s.RandomLevels = true;
  for (size_t i = 0; i < s.RandomWeights.size(); ++i) s.RandomWeights[i] = wad::ObjectClasses[i].Default;
  auto build = [&](int16_t seed) {
    wad::SeedRandom(seed);
    EXPECT_EQ(wad::BuildMergedWad(in), "C:\\QX\\RANDOM.WAD");
    return ReadDosFile("C:\\QX\\RANDOM.WAD");
  };
  Bytes first = build(42);
  EXPECT_EQ(build(42), first);
  EXPECT_NE(build(43), first);
  Wad w = ParseWad(first);
  EXPECT_EQ(w.count, 3 * 11);  // the three levels the IWAD has, in shuffled slots
}

// Shuffled slots that take turns between two PWADs and the IWAD open each source once per
// pass: the last few sources stay open.
TEST_F(BuildTest, ShuffledSlotsOpenEachSourceOncePerPass) {
  std::vector<Lump> lumps;
  for (int m = 1; m <= 3; ++m) Append(lumps, Level("MAP0" + std::to_string(m)));
  WriteDosFile("C:\\DOOM2\\DOOM2.WAD", MakeWad(lumps, "IWAD"));
  WriteDosFile("C:\\PWADS\\A.WAD", MakeWad(Level("MAP01")));
  WriteDosFile("C:\\PWADS\\B.WAD", MakeWad(Level("MAP01")));
  for (int i = 1; i <= 8; ++i) Slot(i, i % 2 ? "C:\\PWADS\\A.WAD" : "C:\\PWADS\\B.WAD", 4, 1);
  in.Settings.RandomLevels = true;
  for (size_t i = 0; i < in.Settings.RandomWeights.size(); ++i)
    in.Settings.RandomWeights[i] = wad::ObjectClasses[i].Default;
  // The opens as the host sees them.
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  for (const char* dir : {"/PWADS", "/DOOM2"}) inotify_add_watch(watch, (machine.HostRoot('C') + dir).c_str(), IN_OPEN);
  wad::SeedRandom(7);
  EXPECT_EQ(wad::BuildMergedWad(in), "C:\\QX\\RANDOM.WAD");
  std::map<std::string, int> opens;
  alignas(inotify_event) char events[65536];
  for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
    for (char* p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
      ++opens[reinterpret_cast<inotify_event*>(p)->name];
  close(watch);
  EXPECT_EQ(opens["A.WAD"], 2);  // the levels' pass and the MUS/GFX pass
  EXPECT_EQ(opens["B.WAD"], 2);
  EXPECT_EQ(opens["DOOM2.WAD"], 1);
}

// A level small enough to be edited in memory and one too large for that (passed lump by
// lump through the transfer buffer) give the same edited THINGS and SECTORS, chunk
// boundaries included, and their other lumps unchanged.
TEST_F(BuildTest, LevelsEditedInMemoryOrPassedThroughMatch) {
  LevelSpec spec;
  spec.things.clear();
  for (int t = 0; t < 6000; ++t)  // two chunks of THINGS
    spec.things.push_back({int16_t(t % 3 == 0 ? 2011 : t % 3 == 1 ? 3004 : 2035), 0});
  spec.sectors.assign(7000, Sector{});  // three chunks of SECTORS
  wad::RandomizerSettings& s = in.Settings;
  s.RandomItems = s.RandomLights = s.RandomLightFx = s.RandomFloors = true;
  for (size_t i = 0; i < s.RandomWeights.size(); ++i) s.RandomWeights[i] = wad::ObjectClasses[i].Default;
  auto build = [&](size_t otherSize) {
    spec.otherSize = otherSize;
    WriteDosFile("C:\\DOOM2\\DOOM2.WAD", MakeWad(Level("MAP01", spec), "IWAD"));
    wad::SeedRandom(7);
    machine.PushKey(9, 15);  // "What to Randomize??": Randomize All Missions
    machine.PushKey(13, 28);
    Wad w = Build("C:\\QX\\RANDOM.WAD");
    EXPECT_EQ(w.count, 11);
    return w;
  };
  Wad small = build(40);
  Wad large = build(1200000);  // seven lumps of 1.2 MB: above what a level may hold in memory
  ASSERT_EQ(small.count, 11);
  ASSERT_EQ(large.count, 11);
  for (int k : {1, 8}) {
    EXPECT_EQ(large.Data(size_t(k)), small.Data(size_t(k))) << kLevelLumps[size_t(k - 1)];
    EXPECT_EQ(large.entries[size_t(k)].size, small.entries[size_t(k)].size);
  }
  EXPECT_NE(small.Data(1), Things(spec.things));
  EXPECT_NE(small.Data(8), Sectors(spec.sectors));
  EXPECT_EQ(large.Data(9), Filler(1200000, uint8_t(spec.seed * 16 + 8)));
  EXPECT_EQ(small.Data(9), Filler(40, uint8_t(spec.seed * 16 + 8)));
}

// A damaged PWAD never steers reads outside the file: its levels count as absent and a
// lump beyond the end is left out; the merged WAD stays sound.
TEST_F(BuildTest, DamagedPwadsLoseTheirBrokenParts) {
  Bytes good = MakeWad(Level("MAP01"));
  size_t dir = size_t(GetI32(good, 8));
  const std::pair<const char*, Bytes> cases[] = {
      {"truncated header", Bytes(good.begin(), good.begin() + 10)},
      {"directory beyond the end", Patched(good, 8, int64_t(good.size()))},
      {"lump beyond the end", Patched(good, dir + 16 * 3 + 4, 100000)},
      {"lump offset beyond the end", Patched(good, dir + 16 * 5, int64_t(good.size()) + 5)},
      {"huge entry count", Patched(good, 4, 0x10000000)},
      {"negative entry count", Patched(good, 4, -1)},
      {"level cut off the directory", Patched(good, 4, 6)},
  };
  WriteDosFile("C:\\PWADS\\MUSIC.WAD", MakeWad({{"D_RUNNIN", Filler(50, 2)}}));
  for (const auto& [what, bytes] : cases) {
    WriteDosFile("C:\\PWADS\\BAD.WAD", bytes);
    in = wad::BuildInput{};
    Slot(1, "C:\\PWADS\\BAD.WAD", 4, 1);
    Slot(33, "C:\\PWADS\\MUSIC.WAD", 0, 0);
    Wad w = Build("C:\\QX\\TEMP.WAD");
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"D_RUNNIN"})) << what;
  }
  // A non-level lump beyond the end is left out; the others are kept.
  Bytes music = MakeWad({{"D_A", Filler(10, 1)}, {"D_B", Filler(10, 2)}, {"D_C", Filler(10, 3)}});
  size_t mdir = size_t(GetI32(music, 8));
  Bytes v;
  PutI32(v, 5000);
  std::copy(v.begin(), v.end(), music.begin() + long(mdir + 16 + 4));
  WriteDosFile("C:\\PWADS\\MUSIC.WAD", music);
  in = wad::BuildInput{};
  Slot(33, "C:\\PWADS\\MUSIC.WAD", 0, 0);
  Wad w = Build("C:\\QX\\TEMP.WAD");
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"D_A", "D_C"}));
}

TEST_F(BuildTest, MoreLumpsThanTheDirectoryHoldsAreRefused) {
  std::vector<Lump> lumps;
  for (int i = 0; i < 4100; ++i) lumps.push_back({"L" + std::to_string(i), {}});
  WriteDosFile("C:\\PWADS\\MANY.WAD", MakeWad(lumps));
  Slot(33, "C:\\PWADS\\MANY.WAD", 0, 0);
  // The Esc poll before each slot reads a key: 32 level slots and 33 MUS/GFX slots pass
  // before the overflow is reported; the last key closes the message.
  machine.PushText(std::string(65, 'x'));
  machine.PushKey(13, 28);
  EXPECT_EQ(wad::BuildMergedWad(in), wad::BadRand);
  EXPECT_EQ(machine.PendingInput(), 0u);
  EXPECT_FALSE(rtl::Exists("C:\\QX\\TEMP.WAD"));
  EXPECT_EQ(ui::WindowCount, 0);
}

// A refused build: the message it shows (read while it waits for its key), then the same
// build again, closed with the key after `polls` Esc polls: the launch is abandoned, no
// window is left and no merged WAD stays behind.
void BuildTest::ExpectRefused(const std::string& what, int polls, const std::string& line1,
                              const std::string& line2) {
  platform::sim::RunProgram([&] {
    try {
      wad::BuildMergedWad(in);
      ADD_FAILURE() << what << ": the build went on";
    } catch (const platform::sim::OutOfInput&) {
    }
  });
  std::string screen = machine.Screen();
  EXPECT_NE(screen.find(line1), std::string::npos) << what << "\n" << screen;
  EXPECT_NE(screen.find(line2), std::string::npos) << what << "\n" << screen;
  ui::CloseWindow();
  if (wad::ProgressWindowOpen()) wad::CloseProgressWindow();
  wad::CloseSourceWad();
  wad::DiscardMergedWad();
  machine.PushText(std::string(size_t(polls), 'x'));
  machine.PushKey(13, 28);
  EXPECT_EQ(wad::BuildMergedWad(in), wad::BadRand) << what;
  EXPECT_EQ(machine.PendingInput(), 0u) << what;
  EXPECT_EQ(ui::WindowCount, 0) << what;
  EXPECT_FALSE(rtl::Exists("C:\\QX\\TEMP.WAD")) << what;
  EXPECT_FALSE(rtl::Exists("C:\\QX\\RANDOM.WAD")) << what;
}

// A source that has gone since its slot was filled ends the build, not the program.
TEST_F(BuildTest, MissingSourceOrScriptAbandonsTheBuild) {
  struct Case {
    const char* what;
    std::function<void(BuildTest&)> set;
    int polls;  // Esc polls before the refusal shows
    std::string line1, line2;
  };
  const Case cases[] = {
      {"PWAD of a level slot", [](BuildTest& t) { t.Slot(2, "C:\\PWADS\\gone.wad", 4, 1); }, 2,
       "C:\\PWADS\\GONE.WAD", "could not be found!"},
      {"PWAD of a MUS/GFX slot", [](BuildTest& t) { t.Slot(33, "C:\\PWADS\\GONE.WAD", 0, 0); },
       32 + 33, "C:\\PWADS\\GONE.WAD", "could not be found!"},
      {"a PWAD that is a directory", [](BuildTest& t) {
         platform::dos().MakeDir("C:\\PWADS\\DIR.WAD");
         t.Slot(1, "C:\\PWADS\\DIR.WAD", 4, 1);
       }, 1, "C:\\PWADS\\DIR.WAD", "could not be found!"},
      {"the IWAD of a randomized game", [](BuildTest& t) { t.in.Settings.PrayToGod = true; }, 2,
       "C:\\DOOM2\\DOOM2.WAD", "could not be found!"},
      {"the conversion script", [](BuildTest& t) {
         t.Slot(1, "C:\\PWADS\\D1.WAD", 1, 1);
         wad::ChooseConversionScript = [] { return std::string("C:\\QX\\GONE.DCS"); };
       }, 0, "C:\\QX\\GONE.DCS", "could not be read!"},
  };
  WriteDosFile("C:\\PWADS\\LEVEL.WAD", MakeWad(Level("MAP01")));
  WriteDosFile("C:\\PWADS\\D1.WAD", MakeWad(Level("E1M1")));
  for (const Case& c : cases) {
    in = wad::BuildInput{};
    Slot(1, "C:\\PWADS\\LEVEL.WAD", 4, 1);  // a level is written before the refusal
    c.set(*this);
    ExpectRefused(c.what, c.polls, c.line1, c.line2);
  }
}

// A full disk under the merged WAD ends the program with the run time's report, whether its
// bytes are written or copied file to file: no launch with a cut PWAD, and no partial TEMP.WAD
// with its provisional header left behind.
TEST_F(BuildTest, FullDiskEndsTheProgram) {
  WriteDosFile("C:\\PWADS\\A.WAD", MakeWad(Level("MAP01")));
  Slot(1, "C:\\PWADS\\A.WAD", 4, 1);
  for (std::string op : {"Write", "Copy"}) {
    machine.InjectFaults([op](const platform::sim::DosCall& c) {
      return c.op == op && c.path == "C:\\QX\\TEMP.WAD" ? platform::sim::DiskFull : platform::sim::NoFault;
    });
    EXPECT_EQ(platform::sim::RunProgram([&] { wad::BuildMergedWad(in); }), rtl::DiskWriteError) << op;
    EXPECT_EQ(machine.Report(), "Runtime error 101: Disk write error (C:\\QX\\TEMP.WAD)") << op;
    EXPECT_FALSE(std::filesystem::exists(machine.HostFile("C:\\QX\\TEMP.WAD"))) << op;
  }
  machine.InjectFaults(nullptr);
}

// A slot naming the merged WAD itself is refused before the merged WAD is created, so the
// user's file is left as it is.
TEST_F(BuildTest, SlotNamingTheTargetIsRefused) {
  struct Case {
    const char* what;
    std::string slotPath, tempName, randomName;
    bool pray;
    std::string target;  // the file the build would have created
  };
  const Case cases[] = {
      {"TEMP.WAD", "C:\\QX\\TEMP.WAD", "TEMP.WAD", "RANDOM.WAD", false, "C:\\QX\\TEMP.WAD"},
      {"another case", "c:\\qx\\Temp.Wad", "TEMP.WAD", "RANDOM.WAD", false, "C:\\QX\\TEMP.WAD"},
      {"through ..", "C:\\PWADS\\..\\QX\\TEMP.WAD", "TEMP.WAD", "RANDOM.WAD", false, "C:\\QX\\TEMP.WAD"},
      {"a configured name", "C:\\QX\\MINE.WAD", "mine.wad", "RANDOM.WAD", false, "C:\\QX\\MINE.WAD"},
      {"RANDOM.WAD", "C:\\QX\\RANDOM.WAD", "TEMP.WAD", "RANDOM.WAD", true, "C:\\QX\\RANDOM.WAD"},
      {"the IWAD as target", "", "TEMP.WAD", "..\\DOOM2\\DOOM2.WAD", true, "C:\\DOOM2\\DOOM2.WAD"},
  };
  Bytes mine = MakeWad(Level("MAP01"));
  WriteDosFile("C:\\DOOM2\\DOOM2.WAD", mine);
  for (const Case& c : cases) {
    in = wad::BuildInput{};
    in.Settings.PrayToGod = c.pray;
    config::ConfigRec.TempWadName = c.tempName;
    config::ConfigRec.RandomWadName = c.randomName;
    if (!c.slotPath.empty()) {
      WriteDosFile(c.slotPath, mine);
      Slot(1, c.slotPath, 4, 1);
    }
    platform::sim::RunProgram([&] {
      try {
        wad::BuildMergedWad(in);
      } catch (const platform::sim::OutOfInput&) {
      }
    });
    std::string screen = machine.Screen();
    EXPECT_NE(screen.find("is the PWAD that this launch writes!"), std::string::npos)
        << c.what << "\n" << screen;
    ui::CloseWindow();
    machine.PushKey(13, 28);
    EXPECT_EQ(wad::BuildMergedWad(in), wad::BadRand) << c.what;
    EXPECT_EQ(ui::WindowCount, 0) << c.what;
    EXPECT_EQ(ReadDosFile(c.target), mine) << c.what;
  }
  // A WAD of the other name is an ordinary source.
  in = wad::BuildInput{};
  config::SetDefaults();
  WriteDosFile("C:\\QX\\RANDOM.WAD", mine);
  Slot(1, "C:\\QX\\RANDOM.WAD", 4, 1);
  EXPECT_EQ(Build("C:\\QX\\TEMP.WAD").Names(), LevelNames("MAP01"));
}

// The merged WAD stays a WAD: a source cannot give more bytes than it holds, and nothing
// grows the file past its int32 offsets.
TEST_F(BuildTest, OversizedSourcesAreRefused) {
  // One megabyte listed 3000 times: 3 GB from a 1 MB file.
  std::vector<Lump> lumps = {{"D_RUNNIN", Filler(1 << 20, 1)}};
  Bytes music = MakeWad(lumps);
  size_t dir = size_t(GetI32(music, 8));
  Bytes entry(music.begin() + long(dir), music.end());
  for (int i = 1; i < 3000; ++i) music.insert(music.end(), entry.begin(), entry.end());
  music = Patched(music, 4, 3000);
  WriteDosFile("C:\\PWADS\\LOOP.WAD", music);
  Slot(33, "C:\\PWADS\\LOOP.WAD", 0, 0);
  ExpectRefused("one lump listed 3000 times", 32 + 33, "C:\\PWADS\\LOOP.WAD",
                "lists more data than the file holds!");

  // A level's ten lumps over the same bytes.
  Bytes level = MakeWad(Level("MAP01"));
  size_t ldir = size_t(GetI32(level, 8));
  for (int k = 1; k <= 10; ++k) {
    level = Patched(level, ldir + 16 * size_t(k), 12);
    level = Patched(level, ldir + 16 * size_t(k) + 4, int64_t(level.size()) - 12 - 16 * 11 - 1);
  }
  WriteDosFile("C:\\PWADS\\LEVEL.WAD", level);
  in = wad::BuildInput{};
  Slot(1, "C:\\PWADS\\LEVEL.WAD", 4, 1);
  ExpectRefused("a level over the same bytes ten times", 1, "C:\\PWADS\\LEVEL.WAD",
                "lists more data than the file holds!");

  // A sparse 2.2 GB source whose level would pass 2 GB: refused before a byte is written.
  const int64_t big = 1100000000;
  Bytes head = {'P', 'W', 'A', 'D'};
  PutI32(head, 11);
  PutI32(head, 12);
  const int64_t data = 12 + 16 * 11;
  for (int k = 0; k < 11; ++k) {
    int64_t size = k == 1 || k == 2 ? big : 0;
    PutI32(head, k == 2 ? data + big : data);
    PutI32(head, size);
    PutName(head, k == 0 ? "MAP01" : kLevelLumps[size_t(k - 1)]);
  }
  WriteDosFile("C:\\PWADS\\HUGE.WAD", head);
  ASSERT_EQ(truncate(machine.HostFile("C:\\PWADS\\HUGE.WAD").c_str(), data + 2 * big), 0);
  in = wad::BuildInput{};
  Slot(1, "C:\\PWADS\\HUGE.WAD", 4, 1);
  ExpectRefused("a level of 2.2 GB", 1, "Too much data: a PWAD holds at most 2 GB!", "");
}

// Markers and empty lumps have no bytes to lie outside the file: their offsets do not matter.
TEST_F(BuildTest, EmptyLumpsWithGarbageOffsetsAreKept) {
  std::vector<Lump> lumps = Level("MAP01");
  lumps[9].data.clear();  // an empty REJECT
  lumps.push_back({"S_START", {}});
  lumps.push_back({"TROOA1", Filler(20, 3)});
  lumps.push_back({"S_END", {}});
  Bytes wad = MakeWad(lumps);
  size_t dir = size_t(GetI32(wad, 8));
  wad = Patched(wad, dir + 16 * 9, -7);           // REJECT
  wad = Patched(wad, dir + 16 * 11, 0x7FFFFFFF);  // S_START
  wad = Patched(wad, dir + 16 * 13, -1);          // S_END
  WriteDosFile("C:\\PWADS\\SPR.WAD", wad);
  Slot(1, "C:\\PWADS\\SPR.WAD", 4, 1);
  Wad w = Build("C:\\QX\\TEMP.WAD");
  std::vector<std::string> expect = LevelNames("MAP01");
  expect.insert(expect.end(), {"S_START", "TROOA1", "S_END"});
  ASSERT_EQ(w.Names(), expect);
  EXPECT_EQ(w.entries[9].size, 0);
  EXPECT_EQ(w.entries[9].offset, w.entries[10].offset);
  EXPECT_EQ(w.Data(12), lumps[12].data);
  for (const Entry& e : w.entries) EXPECT_LE(e.offset, w.dirOffset) << e.name;
}

// The IWAD filter of the MUS/GFX pass looks at the file name without case; a PWAD whose
// name merely ends in DOOM.WAD is a PWAD.
TEST_F(BuildTest, IwadFilterComparesFileNamesWithoutCase) {
  const std::pair<const char*, bool> cases[] = {
      {"C:\\DOOM2\\DOOM2.WAD", false}, {"c:\\doom2\\doom2.wad", false},
      {"C:\\DOOM\\Doom.Wad", false},   {"C:\\PWADS\\MYDOOM.WAD", true},
      {"C:\\PWADS\\NEWDOOM2.WAD", true},
  };
  for (auto [path, merged] : cases) {
    WriteDosFile(path, MakeWad({{"D_RUNNIN", Filler(50, 2)}}));
    in = wad::BuildInput{};
    Slot(33, path, 0, 0);
    Slot(34, "C:\\PWADS\\MUSIC.WAD", 0, 0);
    Slot(35, "c:\\pwads\\music.wad", 0, 0);  // the same PWAD: its lumps once
    WriteDosFile("C:\\PWADS\\MUSIC.WAD", MakeWad({{"D_DM2TTL", Filler(30, 1)}}));
    std::vector<std::string> expect;
    if (merged) expect.push_back("D_RUNNIN");
    expect.push_back("D_DM2TTL");
    EXPECT_EQ(Build("C:\\QX\\TEMP.WAD").Names(), expect) << path;
  }
}

// "What to Randomize??" on a DOOM game whose IWAD holds E1M1..E1M9.
struct MissionTest : BuildTest {
  void SetUp() override {
    BuildTest::SetUp();
    ui::MouseInit();
    ui::MouseReset();
    ui::MouseInstall();
    std::vector<Lump> lumps;
    for (int m = 1; m <= 9; ++m) {
      LevelSpec spec;
      spec.seed = uint8_t(m);
      Append(lumps, Level("E1M" + std::to_string(m), spec));
    }
    WriteDosFile("C:\\DOOM\\DOOM.WAD", MakeWad(lumps, "IWAD"));
    in.Settings.Game = 1;
    in.Settings.RandomItems = true;
    in.Settings.RandomWeights[4] = 100;  // every class object becomes a demon
    for (int i = 0; i < 9; ++i) in.MissionNames[size_t(i)] = "Level " + std::to_string(i + 1);
  }
  void TearDown() override {
    ui::MouseRemove();
    BuildTest::TearDown();
  }
  void Key(uint8_t ch, uint8_t scan, int times = 1) {
    for (int i = 0; i < times; ++i) machine.PushKey(ch, scan);
  }
  bool Demons(const Wad& w, const std::string& level) {
    Bytes things = w.Data(size_t(w.Find(level) + 1));
    for (size_t r = 0; r < things.size() / 10; ++r)
      if (GetI16(things, r * 10 + 6) == 3002) return true;
    return false;
  }
};

TEST_F(MissionTest, DeselectedEmptyMissionIsLeftOut) {
  Key(0, 80, 6);   // Down to mission 7
  Key(' ', 57);    // deselect it
  Key(9, 15, 4);   // Tab to "Randomize"
  Key(13, 28);
  Wad w = Build("C:\\QX\\RANDOM.WAD");
  EXPECT_EQ(w.count, 8 * 11);
  EXPECT_EQ(w.Find("E1M7"), -1);
  EXPECT_TRUE(Demons(w, "E1M6"));
}

TEST_F(MissionTest, DeselectedFilledMissionIsCopiedUnchanged) {
  WriteDosFile("C:\\PWADS\\SEVEN.WAD", MakeWad(Level("E2M2")));
  Slot(7, "C:\\PWADS\\SEVEN.WAD", 2, 2);
  Key(0, 80, 6);
  Key(13, 28);     // Enter on the list toggles too
  Key(9, 15, 4);
  Key(13, 28);
  Wad w = Build("C:\\QX\\RANDOM.WAD");
  EXPECT_EQ(w.count, 9 * 11);
  EXPECT_EQ(w.Data(size_t(w.Find("E1M7") + 1)), Things({{1}, {3004}, {2001, 8}}));
  EXPECT_TRUE(Demons(w, "E1M1"));
}

TEST_F(MissionTest, PwadsOnlyAndCancel) {
  WriteDosFile("C:\\PWADS\\SEVEN.WAD", MakeWad(Level("E2M2")));
  Slot(7, "C:\\PWADS\\SEVEN.WAD", 2, 2);
  Key(9, 15, 2);  // "Randomize PWADs only"
  Key(13, 28);
  Wad w = Build("C:\\QX\\RANDOM.WAD");
  EXPECT_EQ(w.Names(), LevelNames("E1M7"));
  EXPECT_TRUE(Demons(w, "E1M7"));
  Key(27, 1);  // Esc: Cancel
  EXPECT_EQ(wad::BuildMergedWad(in), wad::BadRand);
  EXPECT_EQ(ui::WindowCount, 0);
}

TEST_F(MissionTest, ListShowsMarksNamesAndPwads) {
  Slot(2, "C:\\PWADS\\TWO.WAD", 1, 2);
  Key(0, 80);      // cursor on mission 2
  Key(' ', 57);    // deselect it
  // Cancel; the screen is checked while the dialog waits for more input.
  int code = platform::sim::RunProgram([&] {
    try {
      wad::BuildMergedWad(in);
    } catch (const platform::sim::OutOfInput&) {
    }
  });
  EXPECT_EQ(code, -1);
  EXPECT_EQ(machine.Row(3).substr(3, 9), "\xFE Level 1");
  EXPECT_EQ(machine.Attr(6, 3), 0x0F);
  EXPECT_EQ(machine.Row(4).substr(3, 9), "  Level 2");
  EXPECT_EQ(machine.Row(4).substr(35, 9), "(TWO.WAD)");
  EXPECT_EQ(machine.Attr(6, 4), 0x17);  // the cursor line, not selected, list focused
  EXPECT_EQ(machine.Row(1).substr(30, 19), "What to Randomize??");
  ui::CloseWindow();
}

TEST_F(MissionTest, ClicksToggleListLinesAndPressButtons) {
  machine.Click(10, 3 + 6);  // the line of mission 7: deselect it
  machine.Click(60, 23);     // "Cancel"
  EXPECT_EQ(wad::BuildMergedWad(in), wad::BadRand);
  machine.Click(10, 3 + 6);
  machine.Click(70, 23);     // "Randomize"
  Wad w = Build("C:\\QX\\RANDOM.WAD");
  EXPECT_EQ(w.Find("E1M7"), -1);
  EXPECT_TRUE(Demons(w, "E1M6"));
}
