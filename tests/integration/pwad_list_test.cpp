/*
 * Checks how WAD files are inspected one at a time and listed by directory. Each test writes its
 * files to the simulated C: drive, calls the wad functions with DOS paths and compares the
 * results. InspectWad returns an empty string on success and the failure text otherwise, filling
 * the specs it is handed. The name list is state inside the wad module: ReadWadList replaces it,
 * and the later calls count its names from 1.
 */
#include "wad/pwad_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/wad_fixture.h"
#include "platform/sim/sim_machine.h"
#include "ui/window.h"

using namespace fixture;

namespace {

struct PwadList : ::testing::Test {
  platform::sim::SimMachine machine;
  void SetUp() override { ui::WindowInit(); }
};

// Whole levels, not bare markers, in the order given, which is the order the level list must keep.
std::vector<Lump> Markers(const std::vector<std::string>& names) {
  std::vector<Lump> lumps;
  for (const std::string& n : names) Append(lumps, Level(n));
  return lumps;
}

}  // namespace

// What a WAD's directory makes of it: type, the level list and the mission rows.
TEST_F(PwadList, ClassifiesByTheDirectory) {
  struct Case {
    const char* what;
    std::vector<Lump> lumps;
    bool hasLevels;
    std::vector<std::string> levels;
    std::string e1, e2, e3;
  };
  // A mission row has nine maps one blank apart, 9 * 2 - 1 = 17 characters. Map n stands at column
  // 2 * (n - 1), so E2M5 puts its 5 after eight blanks.
  const std::string blank(17, ' ');
  std::vector<std::string> forty;
  // The zero keeps two digits below 10: MAP09, then MAP10. Of the 40 levels only MAP01 to MAP32
  // may be listed.
  for (int i = 1; i <= 40; ++i) forty.push_back("MAP" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  std::vector<std::string> first32(forty.begin(), forty.begin() + 32);
  const Case cases[] = {
      {"DOOM levels", Markers({"E2M5", "E1M9", "E3M1"}), true, {"E2M5", "E1M9", "E3M1"}, "                9",
       "        5        ", "1                "},
      {"DOOM 2 levels", Markers({"MAP08", "MAP07"}), true, {"MAP08", "MAP07"}, blank, blank, blank},
      {"more than 32", Markers(forty), true, first32, blank, blank, blank},
      // Names that classify a WAD as holding levels without being levels a slot can take.
      {"MAPINFO only", {{"MAPINFO", Filler(20, 1)}, {"D_RUNNIN", Filler(20, 2)}}, true, {}, blank, blank, blank},
      {"E4 and E1M10", Markers({"E4M1", "E1M10", "E1M1"}), true, {"E1M1"}, "1                ", blank, blank},
      {"music only", {{"D_RUNNIN", Filler(20, 2)}, {"ENDOOM", Filler(20, 3)}}, false, {}, blank, blank, blank},
  };
  for (const Case& c : cases) {
    WriteDosFile("C:\\W\\T.WAD", MakeWad(c.lumps));
    wad::WadSpecs specs;
    EXPECT_EQ(wad::InspectWad("C:\\W\\T.WAD", specs), "") << c.what;
    EXPECT_EQ(specs.HasLevels, c.hasLevels) << c.what;
    EXPECT_EQ(specs.TypeText, c.hasLevels ? "Levels   " : "Music/GFX") << c.what;
    EXPECT_EQ(specs.Levels, c.levels) << c.what;
    EXPECT_EQ(specs.Missions[0], c.e1) << c.what;
    EXPECT_EQ(specs.Missions[1], c.e2) << c.what;
    EXPECT_EQ(specs.Missions[2], c.e3) << c.what;
  }
  uint8_t episode = 0, map = 0;
  // A MAP name has no episode of its own and comes back as episode 4, apart from the ExMy levels.
  wad::LevelOfEntry("MAP31", episode, map);
  EXPECT_EQ(episode, 4);
  EXPECT_EQ(map, 31);
  wad::LevelOfEntry("E3M7", episode, map);
  EXPECT_EQ(episode, 3);
  EXPECT_EQ(map, 7);
}

// A damaged file is reported, never read past its end; the texts stay blank.
TEST_F(PwadList, ReportsWadsItCannotRead) {
  // The cases damage this one sound WAD. Its header is 12 bytes, with the entry count at offset 4
  // and the directory offset at 8.
  Bytes good = MakeWad(Markers({"MAP01"}));
  struct Case {
    const char* what;
    Bytes bytes;
    std::string failure;
  };
  // The number at the end tells the cases apart: #100 when not even the header can be read, as
  // with 11 bytes, and #0 when the header is there but the directory it describes is unusable.
  const Case cases[] = {
      {"empty", {}, "Error Occured Reading ROOT or WAD IS Empty: #100"},
      {"shorter than a header", Bytes(good.begin(), good.begin() + 11), "Error Occured Reading ROOT or WAD IS Empty: #100"},
      {"no entries", Patched(good, 4, 0), "Error Occured Reading ROOT or WAD IS Empty: #0"},
      {"directory offset 0", Patched(good, 8, 0), "Error Occured Reading ROOT or WAD IS Empty: #0"},
      {"directory past the end", Patched(good, 8, int64_t(good.size())), "Error Occured Reading ROOT or WAD IS Empty: #0"},
      {"negative count", Patched(good, 4, -5), "Error Occured Reading ROOT or WAD IS Empty: #0"},
      {"cut short", Bytes(good.begin(), good.end() - 1), "Error Occured Reading ROOT or WAD IS Empty: #0"},
  };
  for (const Case& c : cases) {
    WriteDosFile("C:\\W\\T.WAD", c.bytes);
    wad::WadSpecs specs;
    EXPECT_EQ(wad::InspectWad("C:\\W\\T.WAD", specs), c.failure) << c.what;
    EXPECT_EQ(specs.TypeText, std::string(9, ' ')) << c.what;
    EXPECT_TRUE(specs.Levels.empty()) << c.what;
  }
  wad::WadSpecs specs;
  EXPECT_EQ(wad::InspectWad("C:\\W\\NONE.WAD", specs), "Error Occured assigning filename: #2");
  // A lump pointing far past the end is only a name in the directory: nothing reads it.
  WriteDosFile("C:\\W\\T.WAD", Patched(good, size_t(fixture::GetI32(good, 8)) + 16, 1 << 30));
  // The patch skips the first 16-byte directory entry and changes the file position of the second.
  EXPECT_EQ(wad::InspectWad("C:\\W\\T.WAD", specs), "");
  // The size is that of the file in whole kilobytes, rounded down; the lump's false position adds
  // nothing.
  EXPECT_EQ(specs.SizeText, "0k");
}

// The listing: *.WAD files only (a directory named like one is not), sorted by character
// codes, at most 2046 of them.
TEST_F(PwadList, ListsAtMost2046WadsSorted) {
  const std::string host = machine.HostRoot('C') + "/MANY";
  std::filesystem::create_directories(host + "/DIR.WAD");
  // Creates 2050 files, four over the limit, from the highest number down so that creation order
  // is not the sorted one. Starting at 10000 keeps five digits in every name, so character order
  // is also number order.
  for (int i = 2049; i >= 0; --i) std::ofstream(host + "/W" + std::to_string(10000 + i) + ".WAD") << "x";
  std::ofstream(host + "/README.TXT") << "x";
  wad::ReadWadList("C:\\MANY");
  ASSERT_EQ(wad::WadNameCount(), wad::MaxWadNames);
  EXPECT_EQ(wad::WadName(1), "W10000.WAD");
  // The names kept are the lowest ones: W10000 to W12045 makes 2046, and W12046 to W12049 are left
  // out.
  EXPECT_EQ(wad::WadName(2046), "W12045.WAD");
  EXPECT_EQ(wad::WadName(2047), "");
  wad::RemoveWadName(1);
  // Removing a name closes the gap, so the following names move down by one; a loop that removes
  // while counting up must allow for that.
  EXPECT_EQ(wad::WadNameCount(), 2045);
  EXPECT_EQ(wad::WadName(1), "W10001.WAD");

  std::filesystem::create_directories(machine.HostRoot('C') + "/FEW");
  for (const char* n : {"b.wad", "A.WAD", "_X.WAD", "Zed Long Name.wad"})
    std::ofstream(machine.HostRoot('C') + "/FEW/" + n) << "x";
  wad::ReadWadList("C:\\FEW\\");
  std::vector<std::string> names;
  for (int i = 1; i <= wad::WadNameCount(); ++i) names.push_back(wad::WadName(i));
  // Names come back in upper case and long ones as their 8.3 alias, and the sorting goes by that
  // form. The underscore (95) comes after Z (90), so _X.WAD is last.
  EXPECT_EQ(names, (std::vector<std::string>{"A.WAD", "B.WAD", "ZED~F32E.WAD", "_X.WAD"}));

  EXPECT_TRUE(wad::DirectoryExists("C:\\FEW\\"));
  EXPECT_TRUE(wad::DirectoryExists("C:\\"));
  // A bare drive counts as its root directory, with or without the backslash.
  EXPECT_TRUE(wad::DirectoryExists("C:"));
  EXPECT_FALSE(wad::DirectoryExists("C:\\FEW\\A.WAD"));
  EXPECT_FALSE(wad::DirectoryExists("C:\\NOPE"));
  EXPECT_FALSE(wad::DirectoryExists("Q:\\"));
  EXPECT_FALSE(wad::DirectoryExists(""));
}
