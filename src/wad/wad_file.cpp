#include "wad/wad_file.h"

#include <algorithm>
#include <vector>

#include "platform/record.h"
#include "platform/rtl.h"
#include "wad/progress.h"

namespace wad {

const std::array<const char*, 10> LevelLumpNames = {
    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
    "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};

namespace {

uint8_t dirBuffer[WadBufferSize];
uint8_t dataBuffer[WadBufferSize];
// Small lumps are gathered here and written in large blocks; the file is written strictly
// in order, so this changes nothing but the number of writes.
uint8_t outBuffer[WadBufferSize];

struct SourceWad {
  rtl::File file;
  int32_t dirOffset = 0;
  int32_t entryCount = 0;  // of the usable directory
  uint32_t fileSize = 0;
  uint32_t position = 0;  // of the file, to leave out seeks where reading already stands
  bool failed = false;    // a seek or read went wrong: the WAD is unreadable
};
SourceWad source;

// Source errors are the build's to report, so they never end the program.
template <typename Op>
bool SourceOp(Op op) {
  rtl::IoCheckOff check;
  op();
  if (rtl::IoResult() == 0) return true;
  source.failed = true;
  return false;
}

bool SourceSeek(uint32_t position) {
  if (position == source.position) return !source.failed;
  source.position = position;
  return SourceOp([&] { rtl::Seek(source.file, position); });
}

// The count read, 0 at the end of the file or after an error.
uint32_t SourceReadSome(uint8_t* buffer, uint32_t count) {
  uint32_t done = 0;
  if (!SourceOp([&] { rtl::Read(source.file, buffer, count, &done); })) done = 0;
  source.position += done;
  return done;
}

// Exactly `count` bytes; a short read marks the source unreadable.
bool SourceRead(uint8_t* buffer, uint32_t count) {
  if (source.failed) return false;
  if (SourceReadSome(buffer, count) == count) return true;
  source.failed = true;
  return false;
}

struct MergedWad {
  rtl::File file;
  int16_t entryCount = 0;
  int32_t bytesWritten = 0;
  uint32_t pending = 0;  // bytes waiting in outBuffer
};
MergedWad merged;

void FlushMerged() {
  if (merged.pending > 0) rtl::Write(merged.file, outBuffer, merged.pending);
  merged.pending = 0;
}

WadHeader DecodeHeader(const uint8_t* in) {
  record::Reader r(in, HeaderSize);
  WadHeader h;
  h.Ident = r.Chars(4);
  h.NumEntries = r.I32();
  h.DirOffset = r.I32();
  return h;
}

void WriteHeader(const WadHeader& h) {
  std::vector<uint8_t> bytes;
  record::Writer w(bytes);
  w.Chars(h.Ident, 4);
  w.I32(h.NumEntries);
  w.I32(h.DirOffset);
  rtl::Write(merged.file, bytes.data(), uint32_t(bytes.size()));
}

// A directory the file can hold: a damaged one is given no entries, so its levels and
// lumps read as absent instead of steering reads outside the file.
void ValidateDirectory(const WadHeader& h) {
  int64_t end = int64_t(h.DirOffset) + int64_t(h.NumEntries) * DirEntrySize;
  bool usable = h.NumEntries >= 0 && h.DirOffset >= int32_t(HeaderSize) &&
                end <= int64_t(source.fileSize);
  source.dirOffset = h.DirOffset;
  source.entryCount = usable ? h.NumEntries : 0;
}

}  // namespace

std::string LumpName(const std::string& name) {
  std::string n = name.substr(0, 8);
  n.resize(8, '\0');
  return n;
}

void EncodeDirEntry(const DirEntry& entry, uint8_t* out16) {
  std::vector<uint8_t> bytes;
  record::Writer w(bytes);
  w.I32(entry.Offset);
  w.I32(entry.Size);
  w.Chars(entry.Name, 8);
  std::copy(bytes.begin(), bytes.end(), out16);
}

DirEntry DecodeDirEntry(const uint8_t* in16) {
  record::Reader r(in16, DirEntrySize);
  DirEntry e;
  e.Offset = r.I32();
  e.Size = r.I32();
  e.Name = r.Chars(8);
  return e;
}

uint8_t* DirectoryBuffer() { return dirBuffer; }
uint8_t* DataBuffer() { return dataBuffer; }

bool openwad(const std::string& path) {
  ShowSourcePath(path);
  source = SourceWad{};
  if (!SourceOp([&] { rtl::Reset(source.file, path, 1, platform::OpenMode::Read); })) {
    source.failed = false;
    return false;
  }
  if (!SourceOp([&] { rtl::FileSize(source.file, source.fileSize); })) return true;
  if (source.fileSize < HeaderSize) return true;  // no header: nothing in it
  uint8_t header[HeaderSize];
  if (SourceRead(header, HeaderSize)) ValidateDirectory(DecodeHeader(header));
  return true;
}

bool CloseSourceWad() {
  if (rtl::IsOpen(source.file)) {
    rtl::IoCheckOff check;  // nothing was written: a failed close loses nothing
    rtl::Close(source.file);
    rtl::IoResult();
  }
  source = SourceWad{};
  return true;
}

bool SourceFailed() { return source.failed; }

int32_t FindLump(const std::string& name) {
  size_t len = std::min<size_t>(name.size(), 8);
  // Scan the directory in blocks through the transfer buffer, which is idle between lumps;
  // small blocks, because levels usually sit near the start of a directory.
  const int32_t perBlock = 256;
  for (int32_t first = 0; first < source.entryCount; first += perBlock) {
    int32_t n = std::min(perBlock, source.entryCount - first);
    if (!SourceSeek(uint32_t(source.dirOffset) + uint32_t(first) * DirEntrySize) ||
        !SourceRead(dataBuffer, uint32_t(n) * DirEntrySize))
      return 0;
    for (int32_t i = 0; i < n; ++i) {
      const uint8_t* entryName = dataBuffer + i * DirEntrySize + 8;
      if (std::equal(name.begin(), name.begin() + long(len), entryName))
        return int32_t(uint32_t(source.dirOffset) + uint32_t(first + i) * DirEntrySize);
    }
  }
  return 0;
}

int32_t SourceDirOffset() { return source.dirOffset; }
int32_t SourceEntryCount() { return source.entryCount; }

bool ReadSourceEntries(int32_t position, DirEntry* entries, int count) {
  int64_t rel = int64_t(position) - source.dirOffset;
  if (count < 1 || count > 16 || rel < 0 || rel % DirEntrySize != 0 ||
      rel / DirEntrySize + count > source.entryCount)
    return false;
  uint8_t bytes[16 * DirEntrySize];
  if (!SourceSeek(uint32_t(position)) || !SourceRead(bytes, uint32_t(count) * DirEntrySize))
    return false;
  for (int i = 0; i < count; ++i) entries[i] = DecodeDirEntry(bytes + i * DirEntrySize);
  return true;
}

bool ReadSourceEntry(int32_t position, DirEntry& entry) { return ReadSourceEntries(position, &entry, 1); }

// A lump without bytes needs no place in the file: markers and empty lumps keep whatever
// offset their entry holds.
bool LumpInSource(const DirEntry& entry) {
  if (entry.Size == 0) return true;
  return entry.Offset >= 0 && entry.Size > 0 &&
         int64_t(entry.Offset) + entry.Size <= int64_t(source.fileSize);
}

int64_t SourceSize() { return source.fileSize; }

void SeekSource(int32_t offset) { SourceSeek(uint32_t(offset)); }

uint32_t ReadSource(uint8_t* buffer, uint32_t count) {
  if (source.failed) return 0;
  return SourceReadSome(buffer, count);
}

bool IsLevelLumpName(const std::string& name) {
  static const char* const prefixes[] = {"MAP",      "THINGS", "LINEDEFS", "SIDEDEFS",
                                         "VERTEXES", "SEGS",   "SSECTORS", "SECTORS",
                                         "NODES",    "REJECT", "BLOCKMAP"};
  std::string n = LumpName(name);
  if (n[0] == 'E' && n[2] == 'M') return true;
  return std::any_of(std::begin(prefixes), std::end(prefixes),
                     [&](const char* p) { return n.starts_with(p); });
}

bool CreateMergedWad(const std::string& path) {
  ShowTargetName(path);
  merged = MergedWad{};  // each build starts a new file record
  rtl::Rewrite(merged.file, path, 1);
  WriteHeader(WadHeader{});
  merged.bytesWritten = int32_t(HeaderSize);
  merged.entryCount = 0;
  merged.pending = 0;
  return true;
}

bool AddDirEntry(const DirEntry& entry) {
  if (DirectoryFull()) return false;
  ++merged.entryCount;
  EncodeDirEntry(entry, dirBuffer + (merged.entryCount - 1) * DirEntrySize);
  return true;
}

bool DirectoryFull() { return merged.entryCount >= MaxDirEntries; }

bool MergedRoomFor(int64_t bytes, int entries) {
  int64_t directory = int64_t(merged.entryCount + entries) * DirEntrySize;
  return int64_t(merged.bytesWritten) + bytes + directory <= MaxMergedSize;
}

void WriteMerged(const uint8_t* data, uint32_t count) {
  merged.bytesWritten += int32_t(count);
  if (merged.pending + count > WadBufferSize || count > WadBufferSize / 2) FlushMerged();
  if (count > WadBufferSize / 2) {
    rtl::Write(merged.file, data, count);
    return;
  }
  std::copy(data, data + count, outBuffer + merged.pending);
  merged.pending += count;
}

int32_t BytesWritten() { return merged.bytesWritten; }
int MergedEntryCount() { return merged.entryCount; }

bool FinishMergedWad() {
  WadHeader h;
  h.NumEntries = merged.entryCount;
  h.DirOffset = merged.bytesWritten;
  FlushMerged();
  rtl::Write(merged.file, dirBuffer, uint32_t(merged.entryCount) * DirEntrySize);
  rtl::Seek(merged.file, 0);
  WriteHeader(h);
  rtl::Close(merged.file);
  return true;
}

void DiscardMergedWad() {
  if (!rtl::IsOpen(merged.file)) return;
  std::string name = merged.file.name;
  merged.pending = 0;
  rtl::Close(merged.file);
  rtl::Erase(name);
}

}  // namespace wad
