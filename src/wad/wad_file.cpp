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

// Directory entries are read in blocks of this many, kept while the source stays open: a
// level's search and its entries, and the MUS/GFX pass's entry by entry walk, read each
// block once.
constexpr int32_t EntriesPerBlock = 256;

struct SourceWad {
  rtl::File file;
  std::string path;  // as openwad was given it
  int32_t dirOffset = 0;
  int32_t entryCount = 0;  // of the usable directory
  uint32_t fileSize = 0;
  uint32_t position = 0;  // of the file, to leave out seeks where reading already stands
  bool failed = false;    // a seek or read went wrong: the WAD is unreadable
  int32_t blockFirst = -1;  // the first entry held in `block`, -1 for none
  uint8_t block[EntriesPerBlock * DirEntrySize];
};
SourceWad source;

// The sources met before the current one, the last first, kept open: shuffled levels alternate
// between a few PWADs and the IWAD, and each slot would open its source again.
constexpr size_t KeptSources = 3;
std::array<SourceWad, KeptSources> kept;

bool Usable(const SourceWad& s, const std::string& path) {
  return rtl::IsOpen(s.file) && s.path == path && !s.failed;
}

void CloseOne(SourceWad& s) {
  if (rtl::IsOpen(s.file)) {
    rtl::IoCheckOff check;  // nothing was written: a failed close loses nothing
    rtl::Close(s.file);
    rtl::IoResult();
  }
  s = SourceWad{};
}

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

// The cached block of directory entries that holds entry `index` (which the directory has).
const uint8_t* DirectoryBlock(int32_t index, int32_t& first) {
  first = index - index % EntriesPerBlock;
  if (source.blockFirst != first) {
    source.blockFirst = -1;
    int32_t n = std::min(EntriesPerBlock, source.entryCount - first);
    if (!SourceSeek(uint32_t(source.dirOffset) + uint32_t(first) * DirEntrySize) ||
        !SourceRead(source.block, uint32_t(n) * DirEntrySize))
      return nullptr;
    source.blockFirst = first;
  }
  return source.block;
}

struct MergedWad {
  rtl::File file;
  int16_t entryCount = 0;
  int32_t bytesWritten = 0;
  uint32_t pending = 0;  // bytes waiting in outBuffer
  // Unchanged lumps listed but not copied yet: `runBytes` bytes of the source from
  // `runSource` on, for the entries from `runFirst` on, which start at `runStart`.
  int32_t runSource = 0;
  uint32_t runBytes = 0;
  int runFirst = 0;
  int32_t runStart = 0;
  int64_t reservedEnd = 0;  // the disk room taken so far ends here
};
MergedWad merged;

// The merged WAD's own failures (a full disk) end the program with the run time's report, as
// designed, but the partial file goes first, as for an abandoned build.
[[noreturn]] void MergedFailed(int error) {
  const std::string name = merged.file.name;
  {
    rtl::IoCheckOff quiet;  // the first failure is the one reported
    if (rtl::IsOpen(merged.file)) rtl::Close(merged.file);
    rtl::Erase(name);
    rtl::IoResult();
  }
  rtl::RuntimeError(error, name);
}

template <typename Op>
void MergedOp(Op op) {
  int e = 0;
  {
    rtl::IoCheckOff check;
    op();
    e = rtl::IoResult();
  }
  if (e != 0) MergedFailed(e);
}

void FlushMerged() {
  if (merged.pending > 0) MergedOp([] { rtl::Write(merged.file, outBuffer, merged.pending); });
  merged.pending = 0;
}

// Up to `count` bytes of the source from `offset` on, file to file after the bytes waiting:
// the count copied, 0 at the end of the source or when it cannot be read.
uint32_t CopySource(int32_t offset, uint32_t count) {
  if (source.failed) return 0;
  FlushMerged();
  uint32_t done = 0;
  int e = 0;
  {
    rtl::IoCheckOff check;
    rtl::Copy(source.file, uint32_t(offset), merged.file, count, &done);
    e = rtl::IoResult();
  }
  if (e == platform::doserr::ReadFault) {
    source.failed = true;
    return 0;
  }
  // The merged WAD's own errors end the program, as its writes do.
  if (e != 0) MergedFailed(e);
  return done;
}

void StoreEntry(const DirEntry& entry) {
  ++merged.entryCount;
  EncodeDirEntry(entry, dirBuffer + (merged.entryCount - 1) * DirEntrySize);
}

// Copies the unchanged lumps listed so far. When the source gives fewer bytes (it shrank
// under the build), the entries are cut to the bytes that arrived, in order.
void FlushRun() {
  uint32_t want = merged.runBytes;
  if (want == 0) return;
  merged.runBytes = 0;
  uint32_t left = CopySource(merged.runSource, want);
  if (left == want) return;
  int32_t at = merged.runStart;
  for (int i = merged.runFirst; i < merged.entryCount; ++i) {
    uint8_t* raw = dirBuffer + i * DirEntrySize;
    DirEntry e = DecodeDirEntry(raw);
    e.Offset = at;
    e.Size = int32_t(std::min(uint32_t(e.Size), left));
    left -= uint32_t(e.Size);
    at += e.Size;
    EncodeDirEntry(e, raw);
  }
  merged.bytesWritten = at;
}

// The next bytes of the merged file: gathered in outBuffer, large blocks straight to the file.
void AppendMerged(const uint8_t* data, uint32_t count) {
  if (merged.pending + count > WadBufferSize || count > WadBufferSize / 2) FlushMerged();
  if (count > WadBufferSize / 2) {
    MergedOp([&] { rtl::Write(merged.file, data, count); });
    return;
  }
  std::copy(data, data + count, outBuffer + merged.pending);
  merged.pending += count;
}

WadHeader DecodeHeader(const uint8_t* in) {
  record::Reader r(in, HeaderSize);
  WadHeader h;
  h.Ident = r.Chars(4);
  h.NumEntries = r.I32();
  h.DirOffset = r.I32();
  return h;
}

std::vector<uint8_t> EncodeHeader(const WadHeader& h) {
  std::vector<uint8_t> bytes;
  record::Writer w(bytes);
  w.Chars(h.Ident, 4);
  w.I32(h.NumEntries);
  w.I32(h.DirOffset);
  return bytes;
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
  if (Usable(source, path)) return true;
  FlushRun();  // its bytes come from the source before
  // The source comes back from those kept, or the oldest kept one makes room; the one before
  // is kept, the last first.
  auto again = std::find_if(kept.begin(), kept.end(), [&](const SourceWad& s) { return Usable(s, path); });
  if (again == kept.end()) CloseOne(*--again);
  std::rotate(kept.begin(), again, again + 1);
  std::swap(source, kept.front());
  if (kept.front().failed) CloseOne(kept.front());
  if (rtl::IsOpen(source.file)) return true;
  source.path = path;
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
  FlushRun();  // its bytes come from this source
  CloseOne(source);
  for (SourceWad& s : kept) CloseOne(s);
  return true;
}

bool SourceFailed() { return source.failed; }

int32_t FindLump(const std::string& name) {
  size_t len = std::min<size_t>(name.size(), 8);
  for (int32_t i = 0; i < source.entryCount; ++i) {
    int32_t first = 0;
    const uint8_t* block = DirectoryBlock(i, first);
    if (block == nullptr) return 0;
    const uint8_t* entryName = block + (i - first) * DirEntrySize + 8;
    if (std::equal(name.begin(), name.begin() + long(len), entryName))
      return int32_t(uint32_t(source.dirOffset) + uint32_t(i) * DirEntrySize);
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
  for (int32_t i = int32_t(rel / DirEntrySize), end = i + count; i < end; ++i) {
    int32_t first = 0;
    const uint8_t* block = DirectoryBlock(i, first);
    if (block == nullptr) return false;
    *entries++ = DecodeDirEntry(block + (i - first) * DirEntrySize);
  }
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

void ReadSourceLumps(const DirEntry* lumps, int count, uint8_t* out, uint32_t* got) {
  std::fill(got, got + count, 0u);
  int first = 0;
  uint32_t bytes = 0;
  // The run of lumps from `first` up to `end`, which starts `bytes` before the next place.
  auto readRun = [&](int end) {
    if (bytes == 0) return;
    uint32_t left = 0;
    if (SourceSeek(uint32_t(lumps[first].Offset))) left = ReadSource(out, bytes);
    for (int k = first; k < end; ++k) {
      got[k] = std::min(uint32_t(std::max(lumps[k].Size, 0)), left);
      left -= got[k];
    }
    out += bytes;
    bytes = 0;
  };
  for (int k = 0; k < count; ++k) {
    uint32_t size = uint32_t(std::max(lumps[k].Size, 0));
    if (size > 0 && bytes > 0 && int64_t(lumps[k].Offset) != int64_t(lumps[first].Offset) + bytes)
      readRun(k);
    if (bytes == 0) first = k;
    bytes += size;
  }
  readRun(count);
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
  std::vector<uint8_t> header = EncodeHeader(WadHeader{});  // provisional, rewritten at the end
  AppendMerged(header.data(), HeaderSize);
  merged.bytesWritten = int32_t(HeaderSize);
  return true;
}

bool AddDirEntry(const DirEntry& entry) {
  if (DirectoryFull()) return false;
  FlushRun();  // the entry's offset is that of the bytes written so far
  StoreEntry(entry);
  return true;
}

void CopyLumpUnchanged(DirEntry entry) {
  if (DirectoryFull()) return;
  int32_t from = entry.Offset;
  uint32_t size = uint32_t(std::max(entry.Size, 0));
  if (size > 0 && merged.runBytes > 0 &&
      int64_t(from) != int64_t(merged.runSource) + merged.runBytes)
    FlushRun();
  if (size > 0 && merged.runBytes == 0) {
    merged.runSource = from;
    merged.runFirst = merged.entryCount;
    merged.runStart = merged.bytesWritten;
  }
  entry.Offset = merged.bytesWritten;
  entry.Size = int32_t(size);
  StoreEntry(entry);
  merged.runBytes += size;
  merged.bytesWritten += int32_t(size);
}

void FlushLumpCopies() { FlushRun(); }

bool DirectoryFull() { return merged.entryCount >= MaxDirEntries; }

bool MergedRoomFor(int64_t bytes, int entries) {
  int64_t directory = int64_t(merged.entryCount + entries) * DirEntrySize;
  return int64_t(merged.bytesWritten) + bytes + directory <= MaxMergedSize;
}

// Room is taken in steps that grow with the file, so that a build of many levels asks a few
// times, not once per level; what the end of the build leaves over is given back at Close.
void ReserveMerged(int64_t bytes) {
  int64_t need = merged.bytesWritten + bytes;
  if (need <= merged.reservedEnd) return;
  int64_t end = std::min(std::max(need, 2 * merged.reservedEnd), MaxMergedSize);
  MergedOp([&] { rtl::Reserve(merged.file, uint32_t(merged.reservedEnd), uint32_t(end - merged.reservedEnd)); });
  merged.reservedEnd = end;
}

void WriteMerged(const uint8_t* data, uint32_t count) {
  FlushRun();
  merged.bytesWritten += int32_t(count);
  AppendMerged(data, count);
}

int32_t BytesWritten() { return merged.bytesWritten; }
int MergedEntryCount() { return merged.entryCount; }

bool FinishMergedWad() {
  WadHeader h;
  h.NumEntries = merged.entryCount;
  FlushRun();
  h.DirOffset = merged.bytesWritten;
  AppendMerged(dirBuffer, uint32_t(merged.entryCount) * DirEntrySize);
  FlushMerged();
  std::vector<uint8_t> header = EncodeHeader(h);
  MergedOp([&] {
    rtl::Seek(merged.file, 0);
    rtl::Write(merged.file, header.data(), HeaderSize);
  });
  MergedOp([] { rtl::Close(merged.file); });
  return true;
}

void DiscardMergedWad() {
  if (!rtl::IsOpen(merged.file)) return;
  std::string name = merged.file.name;
  merged.pending = 0;
  merged.runBytes = 0;
  rtl::Close(merged.file);
  rtl::Erase(name);
}

}  // namespace wad
