// The run time's files: typed and untyped files of fixed-size records, text files, and the
// input/output check. With checking on (the default) a failed operation ends the program with
// "Runtime error N: <meaning> (<DOS path>)" and exit code N; inside an IoCheckOff scope the
// error is kept for IoResult() instead, and the caller tests it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace rtl {

// Run-time error numbers besides the DOS ones.
inline constexpr int DiskReadError = 100;
inline constexpr int DiskWriteError = 101;
inline constexpr int FileNotAssigned = 102;
inline constexpr int FileNotOpen = 103;
inline constexpr int FileNotOpenForInput = 104;
inline constexpr int FileNotOpenForOutput = 105;

class IoCheckOff {
 public:
  IoCheckOff();
  ~IoCheckOff();
  IoCheckOff(const IoCheckOff&) = delete;
  IoCheckOff& operator=(const IoCheckOff&) = delete;

 private:
  bool previous_;
};

// The error of the last failed operation since the previous call (0 for none), then cleared.
int IoResult();

const char* ErrorMeaning(int code);
// End the program with the run time's error report.
[[noreturn]] void RuntimeError(int code, const std::string& path);

// A typed file (records of recSize bytes) or an untyped one (recSize 1 for byte blocks).
struct File {
  std::string name;
  int handle = -1;
  uint32_t recSize = 128;
};

int Reset(File& f, const std::string& name, uint32_t recSize,
          platform::OpenMode mode = platform::OpenMode::ReadWrite);
int Rewrite(File& f, const std::string& name, uint32_t recSize);
// Reads or writes `count` records. Without `done` a short transfer is an error
// (100 disk read error, 101 disk write error); with it the count transferred is returned.
int Read(File& f, void* buffer, uint32_t count, uint32_t* done = nullptr);
int Write(File& f, const void* buffer, uint32_t count, uint32_t* done = nullptr);
// Copies `count` records of `from`, starting at `fromRecord` (its position does not move),
// into `to` at its position. A copy cut short by the end of `from` is a disk read error
// without `done`; with it the count copied is returned. A full disk is always a disk write
// error, as for Write.
int Copy(File& from, uint32_t fromRecord, File& to, uint32_t count, uint32_t* done = nullptr);
// Disk room for records `fromRecord` .. `fromRecord + count` of a file being written, taken
// ahead of the writes (a hint: the file and its size do not change).
int Reserve(File& f, uint32_t fromRecord, uint32_t count);
int Seek(File& f, uint32_t record);
int FileSize(File& f, uint32_t& records);
int Truncate(File& f);
int Commit(File& f);  // what was written reaches the disk
int Close(File& f);
bool IsOpen(const File& f);

int Erase(const std::string& name);
int Rename(const std::string& from, const std::string& to);

// Text files: lines end in CR LF; ReadLn keeps the first 255 characters of a line. The text
// passes through a buffer of 64 KB, so a file's size never sets the memory taken.
struct TextFile {
  std::string name;
  int handle = -1;
  bool output = false;
  std::vector<uint8_t> buffer;  // the piece being read, or what waits to be written
  size_t pos = 0;
  bool atEnd = false;  // the file gave its last piece
};

int Reset(TextFile& f, const std::string& name);
int Rewrite(TextFile& f, const std::string& name);
int ReadLn(TextFile& f, std::string& line);
int Write(TextFile& f, const std::string& text);
int WriteLn(TextFile& f, const std::string& line);
bool Eof(TextFile& f);
int Close(TextFile& f);

// True when a search for the path with every attribute allowed finds an entry.
bool Exists(const std::string& path);

// Whole-file save: the bytes go to a new file of this process's own, which reaches the disk
// and only then takes the old file's place (a link keeps pointing at it), so a crash or a full
// disk never leaves a half-written file. Checked like any other operation.
int SaveWholeFile(const std::string& name, const std::vector<uint8_t>& bytes);
// The same with another file's bytes, copied file to file.
int CopyWholeFile(const std::string& from, const std::string& to);

}  // namespace rtl
