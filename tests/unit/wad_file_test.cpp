/*
 * Checks reading a source WAD and writing a merged one, on a simulated DOS disk. One source is
 * open at a time as global state: openwad selects it, lookups return file positions of directory
 * entries, and those entries are then read or handed on for copying. The merged WAD is built
 * between CreateMergedWad and FinishMergedWad, with its directory written behind the data. Several
 * tests truncate or delete the underlying host file while the source is open, to pin down what
 * short reads leave behind.
 */
#include "wad/wad_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "fixtures/wad_fixture.h"
#include "platform/sim/sim_machine.h"

using namespace fixture;

namespace {

// The open source outlives a test unless it is closed, so TearDown closes it while the simulated
// machine still exists. Some tests have already closed it by then.
struct WadFileTest : ::testing::Test {
  platform::sim::SimMachine machine;
  void TearDown() override { wad::CloseSourceWad(); }
};

// All lumps are empty, so the directory alone decides the results.
std::vector<Lump> Named(const std::vector<std::string>& names) {
  std::vector<Lump> l;
  for (const std::string& n : names) l.push_back({n, {}});
  return l;
}

}  // namespace

TEST_F(WadFileTest, FindLumpMatchesByPrefixFirstInDirectoryOrder) {
  Bytes wad = MakeWad(Named({"PLAYPAL", "E1M10", "E1M1", "MAP01"}));
  WriteDosFile("C:\\W\\A.WAD", wad);
  ASSERT_TRUE(wad::openwad("C:\\W\\A.WAD"));
  // Bytes 8 to 11 of a WAD header hold the directory offset, and each directory entry takes 16
  // bytes. Position 0 is the header, which leaves 0 free to mean "not found".
  int32_t dir = GetI32(wad, 8);
  EXPECT_EQ(wad::FindLump("E1M1"), dir + 16 * 1);  // E1M10 begins with E1M1
  EXPECT_EQ(wad::FindLump("MAP01"), dir + 16 * 3);
  EXPECT_EQ(wad::FindLump("map01"), 0);  // case counts
  EXPECT_EQ(wad::FindLump("E2M1"), 0);
}

TEST_F(WadFileTest, FindLumpPositionsPastSixteenBitsInLargeDirectories) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back("L" + std::to_string(i));
  names.push_back("TARGET");
  Bytes wad = MakeWad(Named(names));
  WriteDosFile("C:\\W\\BIG.WAD", wad);
  wad::openwad("C:\\W\\BIG.WAD");
  int32_t dir = GetI32(wad, 8);
  // 16 * 5000 is 80000 and 16 * 4097 is 65552, both above 65535. Cut to 16 bits, the second would
  // become 16 and point at entry 1.
  EXPECT_EQ(wad::FindLump("TARGET"), dir + 16 * 5000);
  EXPECT_EQ(wad::FindLump("L4097"), dir + 16 * 4097);
  EXPECT_EQ(wad::SourceEntryCount(), 5001);
}

TEST(WadFile, IsLevelLumpName) {
  // Matching is on the start of the name: MAPINFO passes through MAP and SEGSXX through SEGS,
  // while D_E1M1 fails because the pattern is not at the front. The characters after E and M are
  // not checked for digits, as EXMY shows.
  const std::pair<const char*, bool> cases[] = {
      {"E1M1", true},      {"EXMY", true},     {"E9M9", true},      {"MAPINFO", true},
      {"MAP01", true},     {"THINGS", true},   {"LINEDEFS", true},  {"SIDEDEFS", true},
      {"VERTEXES", true},  {"SEGS", true},     {"SSECTORS", true},  {"SECTORS", true},
      {"NODES", true},     {"REJECT", true},   {"BLOCKMAP", true},  {"ENDOOM", false},
      {"PLAYPAL", false},  {"D_E1M1", false},  {"map01", false},    {"E1", false},
      {"TEXTURE1", false}, {"SEGSXX", true}, {"", false},
  };
  for (auto [name, level] : cases) EXPECT_EQ(wad::IsLevelLumpName(name), level) << name;
}

TEST_F(WadFileTest, EmptyMergedWadIsAHeaderAndAnEmptyDirectory) {
  wad::CreateMergedWad("C:\\QX\\EMPTY.WAD");
  wad::FinishMergedWad();
  Bytes b = ReadDosFile("C:\\QX\\EMPTY.WAD");
  // The count is 0 and the directory offset is 12, directly behind the header.
  Bytes expect = {'P', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0};
  EXPECT_EQ(b, expect);
}

TEST_F(WadFileTest, MergedWadListsEntriesInOrderAfterTheData) {
  wad::CreateMergedWad("C:\\QX\\M.WAD");
  const uint8_t data[] = {1, 2, 3, 4, 5};
  // BytesWritten is the offset the next lump will get, so an entry is added before its data is
  // written. The empty MAP01 takes no room and shares offset 12 with the lump after it.
  wad::AddDirEntry({wad::BytesWritten(), 0, wad::LumpName("MAP01")});
  wad::AddDirEntry({wad::BytesWritten(), 5, wad::LumpName("ABCDEFGHIJ")});
  wad::WriteMerged(data, 5);
  wad::FinishMergedWad();
  Wad w = ParseWad(ReadDosFile("C:\\QX\\M.WAD"));
  ASSERT_EQ(w.count, 2);
  // 12 header bytes and 5 data bytes put the directory at 17; two entries of 16 bytes complete the
  // file.
  EXPECT_EQ(w.dirOffset, 17);
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"MAP01", "ABCDEFGH"}));
  EXPECT_EQ(w.entries[1].offset, 12);
  EXPECT_EQ(w.Data(1), Bytes(data, data + 5));
  EXPECT_EQ(w.bytes.size(), 17u + 32u);
}

TEST_F(WadFileTest, DirectoryBufferRefusesThe4096thEntry) {
  wad::CreateMergedWad("C:\\QX\\FULL.WAD");
  for (int i = 0; i < wad::MaxDirEntries; ++i) ASSERT_TRUE(wad::AddDirEntry({12, 0, "X"}));
  EXPECT_TRUE(wad::DirectoryFull());
  // A refused entry must leave the count alone, because the finished file is expected to hold
  // exactly the accepted entries.
  EXPECT_FALSE(wad::AddDirEntry({12, 0, "Y"}));
  EXPECT_EQ(wad::MergedEntryCount(), wad::MaxDirEntries);
  wad::FinishMergedWad();
  EXPECT_EQ(ReadDosFile("C:\\QX\\FULL.WAD").size(), 12u + 16u * wad::MaxDirEntries);
}

// A damaged header or directory leaves the WAD with no entries: nothing is found and
// nothing is read outside the file.
TEST_F(WadFileTest, DamagedDirectoriesHaveNoEntries) {
  Bytes good = MakeWad(Level("MAP01"));
  // Patched overwrites the entry count at byte 4 or the directory offset at byte 8. Cutting 8
  // bytes from the end leaves half of the last entry.
  const std::pair<const char*, Bytes> cases[] = {
      {"empty file", {}},
      {"truncated header", Bytes(good.begin(), good.begin() + 7)},
      {"directory beyond the end", Patched(good, 8, int64_t(good.size()) + 100)},
      {"directory cut short", Bytes(good.begin(), good.end() - 8)},
      {"huge entry count", Patched(good, 4, 0x7FFFFFFF)},
      {"negative entry count", Patched(good, 4, -3)},
      {"negative directory offset", Patched(good, 8, -16)},
  };
  for (const auto& [what, bytes] : cases) {
    WriteDosFile("C:\\W\\BAD.WAD", bytes);
    wad::openwad("C:\\W\\BAD.WAD");
    EXPECT_EQ(wad::SourceEntryCount(), 0) << what;
    EXPECT_EQ(wad::FindLump("MAP01"), 0) << what;
    // All cases use one path, and opening the path of a source that is still open would keep the
    // previous file.
    wad::CloseSourceWad();
  }
}

TEST_F(WadFileTest, LumpBeyondTheFileIsNotInSource) {
  WriteDosFile("C:\\W\\A.WAD", MakeWad(Level("MAP01")));
  wad::openwad("C:\\W\\A.WAD");
  wad::DirEntry e;
  ASSERT_TRUE(wad::ReadSourceEntry(wad::FindLump("MAP01") + 16, e));
  EXPECT_TRUE(wad::LumpInSource(e));
  // The offset stays valid and the size alone pushes the end past the file, so the check has to
  // cover offset plus size.
  e.Size += 100000;
  EXPECT_FALSE(wad::LumpInSource(e));
  e.Size = -1;
  EXPECT_FALSE(wad::LumpInSource(e));
  // Positions outside the directory are not entries.
  EXPECT_FALSE(wad::ReadSourceEntry(wad::SourceDirOffset() + 16 * 11, e));
  // The level has 11 entries, numbered 0 to 10, so 16 * 11 is the first position behind the
  // directory; 3 lies inside it but not on an entry boundary.
  EXPECT_FALSE(wad::ReadSourceEntry(wad::SourceDirOffset() + 3, e));
}

TEST_F(WadFileTest, MissingSourceIsNotOpened) {
  EXPECT_FALSE(wad::openwad("c:\\qx\\nope.wad"));
  EXPECT_EQ(wad::SourceEntryCount(), 0);
  // Failing to open is reported by openwad alone; the failed state belongs to reads that come up
  // short after a successful open.
  EXPECT_FALSE(wad::SourceFailed());
}

// A lump of no bytes needs no place in the file, whatever its offset says.
TEST_F(WadFileTest, EmptyLumpsAreInSourceWhateverTheirOffset) {
  WriteDosFile("C:\\W\\A.WAD", MakeWad(Level("MAP01")));
  wad::openwad("C:\\W\\A.WAD");
  for (int32_t offset : {-1, 0, 7, 0x7FFFFFFF, int32_t(0x80000000)})
    EXPECT_TRUE(wad::LumpInSource({offset, 0, "S_START"})) << offset;
  // One byte at the same offset is refused, so the exemption rests on the size being zero.
  EXPECT_FALSE(wad::LumpInSource({-1, 1, "D_RUNNIN"}));
}

// A source that shrinks under the build reads as failed instead of ending the program.
TEST_F(WadFileTest, ShortReadMarksTheSourceFailed) {
  WriteDosFile("C:\\W\\A.WAD", MakeWad(Level("MAP01")));
  ASSERT_TRUE(wad::openwad("C:\\W\\A.WAD"));
  // 20 bytes keep the header but lose the directory, after openwad has already accepted both.
  ASSERT_EQ(truncate(machine.HostFile("C:\\W\\A.WAD").c_str(), 20), 0);
  EXPECT_EQ(wad::FindLump("MAP01"), 0);
  EXPECT_TRUE(wad::SourceFailed());
  wad::DirEntry e;
  EXPECT_FALSE(wad::ReadSourceEntry(wad::SourceDirOffset(), e));
}

// Unchanged lumps next to each other in the source go in one copy; a source that shrank
// before the copy leaves entries that describe the bytes that arrived.
TEST_F(WadFileTest, UnchangedLumpsAreCopiedTogetherAndCutToWhatArrived) {
  Bytes wad = MakeWad({{"A", Filler(100, 1)}, {"B", Filler(50, 2)}, {"C", {}}, {"D", Filler(30, 3)}});
  WriteDosFile("C:\\W\\A.WAD", wad);
  int copies = 0;
  // The fault hook serves as a counter here: it sees each DOS call and lets it go ahead.
  machine.InjectFaults([&](const platform::sim::DosCall& c) {
    copies += c.op == "Copy";
    return platform::sim::NoFault;
  });
  struct Case {
    const char* name;
    off_t sourceSize;  // cut before the copy
    std::vector<int32_t> offsets, sizes;
  };
  const Case cases[] = {
      {"whole", off_t(wad.size()), {12, 112, 162, 162}, {100, 50, 0, 30}},
      {"shrank inside B", 12 + 120, {12, 112, 132, 132}, {100, 20, 0, 0}},
  };
  for (const Case& c : cases) {
    // Written anew each time because the previous case may have cut the file.
    WriteDosFile("C:\\W\\A.WAD", wad);
    ASSERT_TRUE(wad::openwad("C:\\W\\A.WAD"));
    wad::DirEntry entries[4];
    ASSERT_TRUE(wad::ReadSourceEntries(wad::SourceDirOffset(), entries, 4));
    wad::CreateMergedWad("C:\\QX\\M.WAD");
    copies = 0;
    for (const wad::DirEntry& e : entries) wad::CopyLumpUnchanged(e);
    // The cut comes after the CopyLumpUnchanged calls and still shortens the result, because the
    // joined run is not copied until the merged WAD is finished.
    ASSERT_EQ(truncate(machine.HostFile("C:\\W\\A.WAD").c_str(), c.sourceSize), 0);
    wad::FinishMergedWad();
    wad::CloseSourceWad();
    EXPECT_EQ(copies, 1) << c.name;
    Wad w = ParseWad(ReadDosFile("C:\\QX\\M.WAD"));
    ASSERT_EQ(w.count, 4) << c.name;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(w.entries[i].offset, c.offsets[i]) << c.name << " " << i;
      EXPECT_EQ(w.entries[i].size, c.sizes[i]) << c.name << " " << i;
    }
    EXPECT_EQ(w.Data(0), Filler(100, 1)) << c.name;
    EXPECT_EQ(w.dirOffset, c.offsets[3] + c.sizes[3]) << c.name;
  }
}

// Lumps come into memory one after another, a read for each run that follows on in the
// source; a lump that ends the file early gives what arrived and the lumps after it nothing.
TEST_F(WadFileTest, SourceLumpsReadIntoMemoryInOrder) {
  // A (100 bytes at 12), B (50 at 112), C empty, D (30 at 162), the directory, E (20 at 256).
  Bytes wad = MakeWad({{"A", Filler(100, 1)}, {"B", Filler(50, 2)}, {"C", {}}, {"D", Filler(30, 3)}});
  ASSERT_EQ(wad.size(), 256u);
  Bytes tail = Filler(20, 4);
  // E lies behind the directory and is not listed in it; the cases describe it with hand-made
  // entries. The file grows to 276 bytes, so a sourceSize of 276 cuts nothing.
  wad.insert(wad.end(), tail.begin(), tail.end());
  struct Case {
    const char* name;
    std::vector<wad::DirEntry> lumps;
    off_t sourceSize;  // cut after the open
    std::vector<uint32_t> got;
  };
  // C's offset of 999 is outside the file but must neither fail nor disturb the lumps around it.
  // In the second case the reads jump back from 256 to 12, and A is delivered twice. In the third,
  // 132 - 112 leaves 20 bytes of B.
  const Case cases[] = {
      {"in place", {{12, 100, "A"}, {112, 50, "B"}, {999, 0, "C"}, {162, 30, "D"}}, 276, {100, 50, 0, 30}},
      {"a gap and one lump twice", {{256, 20, "E"}, {12, 100, "A"}, {12, 100, "A"}}, 276, {20, 100, 100}},
      {"cut inside B", {{12, 100, "A"}, {112, 50, "B"}, {162, 30, "D"}, {256, 20, "E"}}, 132, {100, 20, 0, 0}},
  };
  for (const Case& c : cases) {
    WriteDosFile("C:\\W\\A.WAD", wad);
    ASSERT_TRUE(wad::openwad("C:\\W\\A.WAD"));
    ASSERT_EQ(truncate(machine.HostFile("C:\\W\\A.WAD").c_str(), c.sourceSize), 0);
    uint32_t total = 0;
    for (const wad::DirEntry& e : c.lumps) total += uint32_t(e.Size);
    // 0xEE and 77 are filler, so a count that was never written cannot pass for an expected one.
    Bytes out(total, 0xEE);
    std::vector<uint32_t> got(c.lumps.size(), 77);
    wad::ReadSourceLumps(c.lumps.data(), int(c.lumps.size()), out.data(), got.data());
    EXPECT_EQ(got, c.got) << c.name;
    size_t at = 0;
    for (size_t k = 0; k < c.lumps.size(); ++k) {
      const wad::DirEntry& e = c.lumps[k];
      // Multiplying by (e.Size > 0) turns the offset of an empty lump into 0; otherwise 999 would
      // form an iterator past the end of wad.
      Bytes want(wad.begin() + e.Offset * (e.Size > 0), wad.begin() + e.Offset * (e.Size > 0) + got[k]);
      EXPECT_EQ(Bytes(out.begin() + long(at), out.begin() + long(at + got[k])), want) << c.name << " " << k;
      // Advances by the full size, not by what arrived: a lump cut short still keeps its whole
      // place in the output.
      at += size_t(e.Size);
    }
    wad::CloseSourceWad();
  }
}

// The same path again keeps the source open as it stands: a file deleted meanwhile is still
// read through it; closing lets it go.
TEST_F(WadFileTest, SamePathKeepsTheSourceOpen) {
  WriteDosFile("C:\\W\\A.WAD", MakeWad(Level("MAP01")));
  ASSERT_TRUE(wad::openwad("C:\\W\\A.WAD"));
  int32_t marker = wad::FindLump("MAP01");
  ASSERT_EQ(rtl::Erase("C:\\W\\A.WAD"), 0);
  // The file can no longer be found by name, so success here means the open source was kept and
  // not opened again.
  ASSERT_TRUE(wad::openwad("C:\\W\\A.WAD"));
  EXPECT_EQ(wad::FindLump("MAP01"), marker);
  wad::CloseSourceWad();
  EXPECT_FALSE(wad::openwad("C:\\W\\A.WAD"));
}
