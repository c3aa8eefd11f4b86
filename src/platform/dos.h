// DOS services: files, directories, drives, environment, program path and exit.
// Paths are DOS paths ("C:\QX\QX.CFG", "..\DOOM", "QX.CFG"); names compare without case.
// Every operation returns a DOS error number (0 = success); callers never see host errno.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

namespace doserr {
inline constexpr int None = 0;
inline constexpr int InvalidFunction = 1;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int InvalidHandle = 6;
inline constexpr int InsufficientMemory = 8;
inline constexpr int BadEnvironment = 10;
inline constexpr int BadFormat = 11;
inline constexpr int InvalidAccess = 12;
inline constexpr int InvalidDrive = 15;
inline constexpr int RemoveCurrentDir = 16;
inline constexpr int NotSameDevice = 17;
inline constexpr int NoMoreFiles = 18;
inline constexpr int WriteProtected = 19;
inline constexpr int WriteFault = 29;
inline constexpr int ReadFault = 30;
inline constexpr int FileExists = 80;
}  // namespace doserr

namespace fattr {
inline constexpr uint8_t ReadOnly = 0x01;
inline constexpr uint8_t Hidden = 0x02;
inline constexpr uint8_t System = 0x04;
inline constexpr uint8_t VolumeId = 0x08;
inline constexpr uint8_t Directory = 0x10;
inline constexpr uint8_t Archive = 0x20;
inline constexpr uint8_t AnyFile = 0x3F;
}  // namespace fattr

// One directory entry as a search returns it.
struct DirEntry {
  std::string name;  // 8.3 name in capitals
  uint8_t attr = 0;
  uint32_t size = 0;
  uint32_t time = 0;  // packed DOS date and time
};

// State of a FindFirst/FindNext search; the caller keeps it between calls.
struct SearchRec {
  DirEntry entry;                // the entry found last
  std::vector<DirEntry> pending; // the rest, in directory order
  size_t next = 0;
  // The drive layer's: the host file behind each pending entry that is looked at only when
  // returned (empty for one already complete), and whether its drive is read-only.
  std::vector<std::string> hostFiles;
  bool readOnlyDrive = false;
  // convenience accessors in the words of the DOS search record
  const std::string& Name() const { return entry.name; }
  uint8_t Attr() const { return entry.attr; }
  uint32_t Size() const { return entry.size; }
};

enum class OpenMode { Read, Write, ReadWrite };

class Dos {
 public:
  virtual ~Dos() = default;

  // Full DOS path of the running program file and its command-line arguments.
  virtual std::string ProgramPath() = 0;
  virtual std::vector<std::string> Arguments() = 0;

  // Drives are numbered 0 = A:, 1 = B:, 2 = C: ...
  virtual int CurrentDrive() = 0;
  virtual int SetCurrentDrive(int drive) = 0;
  // The current directory of a drive as "C:\DIR\SUB" (the root is "C:\").
  virtual int CurrentDir(int drive, std::string& dir) = 0;
  // Change the current directory of the drive the path names (or of the current drive).
  virtual int ChangeDir(const std::string& path) = 0;
  virtual int MakeDir(const std::string& path) = 0;
  virtual int RemoveDir(const std::string& path) = 0;

  // Directory search with "*" and "?" in the last component; attr selects which of the
  // special entries (directories, hidden, system) are returned besides normal files.
  virtual int FindFirst(const std::string& pattern, uint8_t attr, SearchRec& search) = 0;
  virtual int FindNext(SearchRec& search) = 0;

  // Handle-based files.
  virtual int Open(const std::string& path, OpenMode mode, int& handle) = 0;
  virtual int Create(const std::string& path, int& handle) = 0;  // create or truncate
  virtual int Read(int handle, void* buffer, uint32_t count, uint32_t& done) = 0;
  virtual int Write(int handle, const void* buffer, uint32_t count, uint32_t& done) = 0;
  // File to file: up to `count` bytes of `from`, starting at byte `fromPos` (its own position
  // does not move), go to `to` at its position, which moves past them. `done` is the count
  // copied: fewer at the end of `from`, or when the disk is full.
  virtual int Copy(int from, uint32_t fromPos, int to, uint32_t count, uint32_t& done) = 0;
  // Disk room for bytes `position` .. `position + count` of a file being written, taken in
  // one piece ahead of the writes and copies that fill it; the size does not change, and room
  // left unfilled is given back at Close. Only a hint: where the disk cannot reserve, the
  // writes find their room as they go, and a full disk still shows there.
  virtual int Reserve(int handle, uint32_t position, uint32_t count) = 0;
  virtual int Seek(int handle, uint32_t position) = 0;
  virtual int Tell(int handle, uint32_t& position) = 0;
  virtual int FileSize(int handle, uint32_t& size) = 0;
  virtual int Truncate(int handle) = 0;  // cut the file at the current position
  virtual int Commit(int handle) = 0;    // what was written reaches the disk
  virtual int Close(int handle) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;  // fails when `to` exists
  virtual int Replace(const std::string& from, const std::string& to) = 0; // rename over `to`
  virtual int Delete(const std::string& path) = 0;

  // Whole-file replacement: a new file, under a name of its own, that takes the place of
  // `path` (of the file a link at `path` names) only when finished with `keep`; until then,
  // and after a crash, `path` is untouched. Finishing also closes the handle; without `keep`
  // the new file is removed.
  virtual int CreateReplacement(const std::string& path, int& handle) = 0;
  virtual int FinishReplacement(int handle, bool keep) = 0;

  // The DOS environment (COMSPEC, PATH, TMP, TEMP, ...); empty when absent.
  virtual std::string GetEnv(const std::string& name) = 0;
  virtual std::vector<std::string> Environment() = 0;  // "NAME=value" strings

  // Media descriptor byte of a drive (F8h fixed disk, 0 for a CD-ROM drive).
  virtual int MediaDescriptor(int drive, uint8_t& descriptor) = 0;

  // Bytes of conventional memory a program could still get.
  virtual uint32_t LargestFreeBlock() = 0;

  // The fully qualified DOS path ("C:\\QX\\QX.CFG") of a path, as TRUENAME gives it.
  virtual std::string FullPath(const std::string& path) = 0;

  // The host file behind a DOS path, for the program runner only; empty when it has none.
  virtual std::string HostPath(const std::string& path) = 0;

  // The DOS path of the file beside an existing file whose host name is that file's with the
  // extension `ext` (compared without case; the stem in its own case first, then byte order);
  // empty when there is none.
  // A long name's alias keeps neither its stem nor its companion's: "freedoom1.wad" is
  // FRE~0A60.WAD, its "freedoom1.txt" FRE~BEEB.TXT.
  virtual std::string Companion(const std::string& path, const std::string& ext) = 0;
};

}  // namespace platform
