// WAD reading: whatever the header and directory say, every lump the reader accepts lies in
// the file, and what it reads is the file's own bytes at that place.
#include <algorithm>

#include "fixtures/wad_fixture.h"
#include "fuzz_support.h"
#include "wad/wad_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Machine();
  fixture::WriteDosFile("C:\\W\\F.WAD", fuzz::Bytes(data, data + size));
  fuzz::Check(wad::openwad("C:\\W\\F.WAD"), "an existing WAD opens");
  for (const char* name : {"MAP01", "E1M1", "D_", "THINGS", ""}) {
    int32_t at = wad::FindLump(name);
    wad::DirEntry level[10];
    if (at != 0) wad::ReadSourceEntries(at + 16, level, 10);
  }
  int32_t count = std::min(wad::SourceEntryCount(), 2000);
  uint8_t* buffer = wad::DataBuffer();
  for (int32_t i = 0; i < count; ++i) {
    wad::DirEntry e;
    fuzz::Check(wad::ReadSourceEntry(wad::SourceDirOffset() + 16 * i, e), "a listed entry reads");
    wad::IsLevelLumpName(e.Name);
    if (!wad::LumpInSource(e) || e.Size == 0) continue;
    fuzz::Check(int64_t(e.Offset) + e.Size <= int64_t(size), "an accepted lump lies in the file");
    wad::SeekSource(e.Offset);
    uint32_t n = wad::ReadSource(buffer, uint32_t(std::min(e.Size, 4096)));
    fuzz::Check(std::equal(buffer, buffer + n, data + e.Offset), "a lump reads as the file's bytes");
  }
  fuzz::Check(!wad::SourceFailed(), "an unchanged file never fails");
  wad::CloseSourceWad();
  return 0;
}
