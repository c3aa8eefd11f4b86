// WAD files as QX uses them: the one open source WAD, the lump search, the level lump names,
// and the writer of the merged PWAD with its in-memory directory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace wad {

inline constexpr uint32_t WadBufferSize = 65535;  // the directory and the transfer buffer
inline constexpr int MaxDirEntries = 4095;        // what the directory buffer holds
inline constexpr uint32_t HeaderSize = 12;
inline constexpr uint32_t DirEntrySize = 16;

struct WadHeader {
  std::string Ident = "PWAD";  // 4 bytes
  int32_t NumEntries = 0;
  int32_t DirOffset = 0;
};

struct DirEntry {
  int32_t Offset = 0;
  int32_t Size = 0;
  std::string Name;  // all 8 bytes, NULs included
};

// The ten lumps that follow a level marker, in directory order.
extern const std::array<const char*, 10> LevelLumpNames;

// A name as the 8 bytes of a directory entry: cut to 8, padded with NULs.
std::string LumpName(const std::string& name);

void EncodeDirEntry(const DirEntry& entry, uint8_t* out16);
DirEntry DecodeDirEntry(const uint8_t* in16);

// The two 65535-byte blocks, allocated once for the life of the program. The directory
// block is shared with the PWAD menu's file list, which never runs during a build.
uint8_t* DirectoryBuffer();
uint8_t* DataBuffer();

// --- The source WAD (one read at a time; the last few stay open) ---

// Opens the source WAD and reads its header; false when the file cannot be opened. A damaged
// header or directory leaves the WAD open with no usable entries: its levels read as absent.
// A path met among the last few sources takes that one back as it stands (until CloseSourceWad).
bool openwad(const std::string& path);
bool CloseSourceWad();
// True once a seek or read of the open source WAD failed (what it gave since is unusable).
bool SourceFailed();
int64_t SourceSize();
// File position of the first directory entry whose name begins with `name`, 0 for none.
int32_t FindLump(const std::string& name);

int32_t SourceDirOffset();
int32_t SourceEntryCount();  // 0 when the directory is damaged
// Reads the directory entry at a file position inside the source directory; false when the
// position is not one of its entries.
bool ReadSourceEntry(int32_t position, DirEntry& entry);
// The same for `count` (at most 16) consecutive entries.
bool ReadSourceEntries(int32_t position, DirEntry* entries, int count);
// True when the lump's bytes lie inside the source file (always for a lump of no bytes).
bool LumpInSource(const DirEntry& entry);
// Positions the source at a file offset, and reads up to `count` bytes from there into
// `buffer`: the count read, 0 at the end of the file.
void SeekSource(int32_t offset);
uint32_t ReadSource(uint8_t* buffer, uint32_t count);
// Reads the bytes of `count` lumps (each inside the source) one after another into `out`, in
// one read for each run of lumps that follow each other in the source; got[k] is the count
// of lump k's bytes that arrived, fewer when the source ends early or cannot be read.
void ReadSourceLumps(const DirEntry* lumps, int count, uint8_t* out, uint32_t* got);

bool IsLevelLumpName(const std::string& name);

// --- The merged WAD ---

bool CreateMergedWad(const std::string& path);
// Stores the entry at the next free place of the directory; false (nothing stored) when the
// directory already holds MaxDirEntries.
bool AddDirEntry(const DirEntry& entry);
bool DirectoryFull();
// Lists a lump of the open source (`entry` as the source lists it) at the end of the merged
// WAD, its bytes unchanged. The bytes go file to file, and lumps that follow each other in
// the source go in one copy: made when the next lump does not follow, before anything else is
// written or listed, on FlushLumpCopies and when the source closes. Should the source give
// fewer bytes (it shrank), the entries describe the bytes that arrived.
void CopyLumpUnchanged(DirEntry entry);
void FlushLumpCopies();
// The largest merged WAD: its directory gives offsets and sizes as int32.
inline constexpr int64_t MaxMergedSize = INT32_MAX;
// True when `bytes` more lump data and `entries` more entries keep the finished file
// within MaxMergedSize.
bool MergedRoomFor(int64_t bytes, int entries);
// Takes disk room ahead for the next `bytes` of lump data, before their copies and writes.
void ReserveMerged(int64_t bytes);
void WriteMerged(const uint8_t* data, uint32_t count);
int32_t BytesWritten();
int MergedEntryCount();
bool FinishMergedWad();
// Closes and deletes a merged WAD whose build was abandoned.
void DiscardMergedWad();

}  // namespace wad
