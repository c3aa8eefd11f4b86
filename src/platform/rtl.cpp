/*
 * Offers record files, buffered text files and whole-file operations on top of the machine's DOS
 * calls, with numbered errors. Apart from Exists, a failed operation ends in Fail, which either
 * stops the program with a runtime error or keeps the code for IoResult, depending on the shared
 * checking flag. Record files turn record numbers into byte offsets at each call. Text files pass
 * through a buffer that Fill loads and Flush empties, so an output file must be closed for its
 * last piece to reach DOS.
 */
#include "platform/rtl.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"

namespace rtl {

namespace {

// While true, a failure ends the program; IoCheckOff clears it for a scope.
bool checking = true;
// The first failure since the last IoResult; later ones do not replace it.
int lastError = 0;

using platform::dos;

// A failed operation: the report when checking is on, else kept for IoResult.
int Fail(int code, const std::string& path) {
  // RuntimeError does not come back, so the lines below run only with checking off.
  if (checking) RuntimeError(code, path);
  if (lastError == 0) lastError = code;
  return code;
}

int Check(int code, const std::string& path) { return code == 0 ? 0 : Fail(code, path); }

constexpr size_t kLineMax = 255;
constexpr uint8_t kCtrlZ = 0x1A;

}  // namespace

IoCheckOff::IoCheckOff() : previous_(checking) { checking = false; }
// Restores the earlier value rather than true, so the end of a nested guard leaves checking off
// for the outer one.
IoCheckOff::~IoCheckOff() { checking = previous_; }

int IoResult() {
  int e = lastError;
  lastError = 0;
  return e;
}

const char* ErrorMeaning(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 6: return "Invalid file handle";
    case 12: return "Invalid file access code";
    case 15: return "Invalid drive number";
    case 16: return "Cannot remove current directory";
    case 17: return "Cannot rename across drives";
    case 18: return "No more files";
    case 19: return "Disk is write-protected";
    case 29: return "Write fault";
    case 30: return "Read fault";
    case 100: return "Disk read error";
    case 101: return "Disk write error";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    default: return "I/O error";
  }
}

void RuntimeError(int code, const std::string& path) {
  std::string where = path.empty() ? std::string() : " (" + dos().FullPath(path) + ")";
  platform::Terminate(code, "Runtime error " + std::to_string(code) + ": " + ErrorMeaning(code) + where);
}

bool IsOpen(const File& f) { return f.handle >= 0; }

int Reset(File& f, const std::string& name, uint32_t recSize, platform::OpenMode mode) {
  if (IsOpen(f)) Close(f);
  f.name = name;
  // At least 1, as the transfers and FileSize divide by it.
  f.recSize = recSize == 0 ? 1 : recSize;
  return Check(dos().Open(name, mode, f.handle), name);
}

int Rewrite(File& f, const std::string& name, uint32_t recSize) {
  if (IsOpen(f)) Close(f);
  f.name = name;
  f.recSize = recSize == 0 ? 1 : recSize;
  return Check(dos().Create(name, f.handle), name);
}

namespace {

// Moves `count` records with the DOS call; without `done` a short transfer is `shortError`.
template <typename DosCall>
int Transfer(File& f, uint32_t count, uint32_t* done, int shortError, DosCall call) {
  if (!IsOpen(f)) return Fail(FileNotOpen, f.name);
  uint32_t bytes = 0;
  if (int e = call(count * f.recSize, bytes); e != 0) return Fail(e, f.name);
  // A partial record at the end does not count: 300 bytes of 128-byte records make 2. If 3 were
  // asked for, a caller with `done` gets 2 and success, one without gets shortError.
  uint32_t records = bytes / f.recSize;
  if (done != nullptr) {
    *done = records;
    return 0;
  }
  return records < count ? Fail(shortError, f.name) : 0;
}

}  // namespace

int Read(File& f, void* buffer, uint32_t count, uint32_t* done) {
  return Transfer(f, count, done, DiskReadError,
                  [&](uint32_t n, uint32_t& got) { return dos().Read(f.handle, buffer, n, got); });
}

int Write(File& f, const void* buffer, uint32_t count, uint32_t* done) {
  return Transfer(f, count, done, DiskWriteError,
                  [&](uint32_t n, uint32_t& put) { return dos().Write(f.handle, buffer, n, put); });
}

int Copy(File& from, uint32_t fromRecord, File& to, uint32_t count, uint32_t* done) {
  if (!IsOpen(from)) return Fail(FileNotOpen, from.name);
  if (!IsOpen(to)) return Fail(FileNotOpen, to.name);
  // Offset and length are both measured in records of `from`; the record size of `to` plays no
  // part.
  uint32_t start = fromRecord * from.recSize, bytes = 0;
  int e = dos().Copy(from.handle, start, to.handle, count * from.recSize, bytes);
  // Only a read fault is blamed on the source; other codes name the destination.
  if (e != 0) return Fail(e, e == platform::doserr::ReadFault ? from.name : to.name);
  uint32_t records = bytes / from.recSize;
  if (records == count) {
    if (done != nullptr) *done = records;
    return 0;
  }
  // Short: the end of `from`, unless it holds more, when the disk took no more.
  uint32_t size = 0;
  if (int s = dos().FileSize(from.handle, size); s != 0) return Fail(s, from.name);
  // Say 1000 bytes were asked for from offset 0 and 400 were copied. If `from` holds 1000, the
  // destination stopped taking data, which is an error even with `done`. If it holds 400, the
  // source simply ended.
  if (size > start + bytes) return Fail(DiskWriteError, to.name);
  if (done == nullptr) return Fail(DiskReadError, from.name);
  *done = records;
  return 0;
}

int Reserve(File& f, uint32_t fromRecord, uint32_t count) {
  if (!IsOpen(f)) return Fail(FileNotOpen, f.name);
  return Check(dos().Reserve(f.handle, fromRecord * f.recSize, count * f.recSize), f.name);
}

int Seek(File& f, uint32_t record) {
  if (!IsOpen(f)) return Fail(FileNotOpen, f.name);
  return Check(dos().Seek(f.handle, record * f.recSize), f.name);
}

namespace {

// A byte count the DOS call reports (position or size), in records.
template <typename DosCall>
int InRecords(File& f, uint32_t& records, DosCall call) {
  // Set first so that a file that is not open reports 0 records.
  records = 0;
  if (!IsOpen(f)) return Fail(FileNotOpen, f.name);
  uint32_t bytes = 0;
  int e = call(bytes);
  records = bytes / f.recSize;
  return Check(e, f.name);
}

}  // namespace

int FileSize(File& f, uint32_t& records) {
  return InRecords(f, records, [&](uint32_t& size) { return dos().FileSize(f.handle, size); });
}

int Truncate(File& f) {
  if (!IsOpen(f)) return Fail(FileNotOpen, f.name);
  return Check(dos().Truncate(f.handle), f.name);
}

int Close(File& f) {
  if (!IsOpen(f)) return Fail(FileNotOpen, f.name);
  int e = dos().Close(f.handle);
  // Forgotten even when the DOS call failed, so a second Close reports FileNotOpen instead of
  // closing a stale handle.
  f.handle = -1;
  return Check(e, f.name);
}

int Erase(const std::string& name) { return Check(dos().Delete(name), name); }

int Rename(const std::string& from, const std::string& to) { return Check(dos().Rename(from, to), from); }

namespace {

// Text goes through a buffer of this size whatever the file's size: a line is read piece by
// piece, written text leaves in pieces.
constexpr size_t kTextChunk = 64 * 1024;

// The next piece of an input file, once the buffer is used up; false at its end (or after a
// failed read, which is reported like any other).
bool Fill(TextFile& f) {
  if (f.handle < 0 || f.output) return false;
  // Unread bytes are kept; a new piece replaces the buffer only once all of it was consumed.
  if (f.pos < f.buffer.size()) return true;
  if (f.atEnd) return false;
  f.buffer.resize(kTextChunk);
  f.pos = 0;
  uint32_t got = 0;
  const int e = dos().Read(f.handle, f.buffer.data(), uint32_t(kTextChunk), got);
  f.buffer.resize(e == 0 ? got : 0);
  // Also set after a failed read, so the same failure is not met again on each later call.
  if (f.buffer.empty()) f.atEnd = true;
  if (e != 0) Fail(e, f.name);
  return !f.buffer.empty();
}

// What was written so far goes to the file.
int Flush(TextFile& f) {
  if (f.buffer.empty()) return 0;
  uint32_t done = 0;
  int e = dos().Write(f.handle, f.buffer.data(), uint32_t(f.buffer.size()), done);
  // DOS can report success for a short write, so the count is compared as well.
  if (e == 0 && done < f.buffer.size()) e = DiskWriteError;
  f.buffer.clear();
  return e;
}

}  // namespace

int Reset(TextFile& f, const std::string& name) {
  if (f.handle >= 0) Close(f);
  f = TextFile{};
  f.name = name;
  int e = dos().Open(name, platform::OpenMode::Read, f.handle);
  if (e != 0) {
    f.handle = -1;
    return Fail(e, name);
  }
  return 0;
}

int Rewrite(TextFile& f, const std::string& name) {
  if (f.handle >= 0) Close(f);
  f = TextFile{};
  f.name = name;
  f.output = true;
  int e = dos().Create(name, f.handle);
  if (e != 0) {
    f.handle = -1;
    return Fail(e, name);
  }
  return 0;
}

// The mark is looked at but not consumed, so the file stays at its end on later calls. A file open
// for output or not open at all counts as ended.
bool Eof(TextFile& f) { return !Fill(f) || f.buffer[f.pos] == kCtrlZ; }

int ReadLn(TextFile& f, std::string& line) {
  line.clear();
  if (f.handle < 0) return Fail(FileNotOpen, f.name);
  if (f.output) return Fail(FileNotOpenForInput, f.name);
  while (!Eof(f)) {
    // The line's end in this piece: CR, LF or the end-of-file mark, whichever comes first.
    const uint8_t* from = f.buffer.data() + f.pos;
    const size_t left = f.buffer.size() - f.pos;
    size_t n = left;
    // Each search covers only the first n bytes, so n shrinks to the earliest mark. In "ab", LF,
    // "cd", CR the CR gives n = 5, the LF then gives 2, and no Ctrl-Z is found within those 2.
    for (const int mark : {int('\r'), int('\n'), int(kCtrlZ)})
      if (const void* at = std::memchr(from, mark, n)) n = size_t(static_cast<const uint8_t*>(at) - from);
    // Characters past 255 are dropped, yet the position moves over all of them: a line of 300
    // yields its first 255, and the next call starts on the next line.
    line.append(reinterpret_cast<const char*>(from), std::min(n, kLineMax - line.size()));
    f.pos += n;
    // No mark in this piece, so the line goes on in the next one, which Eof loads. At the end of
    // the file the loop stops and an unterminated last line is still returned.
    if (n == left) continue;
    const uint8_t c = f.buffer[f.pos];
    if (c == kCtrlZ) break;
    ++f.pos;
    // The CR may be the last byte of a piece with its LF opening the next, so Fill comes before
    // the look at the buffer. A lone CR or LF ends a line too.
    if (c == '\r' && Fill(f) && f.buffer[f.pos] == '\n') ++f.pos;
    break;
  }
  return 0;
}

int Write(TextFile& f, const std::string& text) {
  if (f.handle < 0) return Fail(FileNotOpen, f.name);
  if (!f.output) return Fail(FileNotOpenForOutput, f.name);
  f.buffer.insert(f.buffer.end(), text.begin(), text.end());
  // Below 64 KB nothing is written yet, so a full disk may show only at a later Write or at Close.
  return f.buffer.size() < kTextChunk ? 0 : Check(Flush(f), f.name);
}

int WriteLn(TextFile& f, const std::string& line) { return Write(f, line + "\r\n"); }

int Close(TextFile& f) {
  if (f.handle < 0) return Fail(FileNotOpen, f.name);
  // The handle is closed even when this last flush fails, and the flush's error then takes
  // precedence over that of the close.
  const int e = f.output ? Flush(f) : 0;
  int c = dos().Close(f.handle);
  f.handle = -1;
  f.buffer.clear();
  return Check(e != 0 ? e : c, f.name);
}

bool Exists(const std::string& path) {
  platform::SearchRec search;
  // Bypasses Fail: a missing file neither ends the program nor leaves a code for IoResult.
  return dos().FindFirst(path, platform::fattr::AnyFile, search) == 0;
}

int SaveWholeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  auto& d = dos();
  int handle = -1;
  if (int e = d.CreateReplacement(name, handle)) return Fail(e, name);
  uint32_t done = 0;
  int e = bytes.empty() ? 0 : d.Write(handle, bytes.data(), uint32_t(bytes.size()), done);
  if (e == 0 && done < bytes.size()) e = DiskWriteError;
  // Called after a failed write too, with false, as the replacement has to be finished either way.
  // The write's own error is reported first.
  int f = d.FinishReplacement(handle, e == 0);
  return Check(e != 0 ? e : f, name);
}

int CopyWholeFile(const std::string& from, const std::string& to) {
  auto& d = dos();
  int in = -1, out = -1;
  if (int e = d.Open(from, platform::OpenMode::Read, in)) return Fail(e, from);
  uint32_t size = 0, done = 0;
  // Follows the step in progress, so that the error names the file that caused it.
  std::string failed = from;
  int e = d.FileSize(in, size);
  if (e == 0) {
    failed = to;
    e = d.CreateReplacement(to, out);
  }
  // Skipped when the size could not be read or the replacement was not created; `in` is still
  // closed below.
  if (out >= 0) {
    e = size == 0 ? 0 : d.Copy(in, 0, out, size, done);
    if (e == platform::doserr::ReadFault) failed = from;
    if (e == 0 && done < size) e = DiskWriteError;  // the disk took no more
    int f = d.FinishReplacement(out, e == 0);
    if (e == 0) e = f;
  }
  int c = d.Close(in);
  // A failed close of the source counts only when nothing failed before it.
  if (e == 0 && c != 0) {
    e = c;
    failed = from;
  }
  return Check(e, failed);
}

int Commit(File& f) {
  if (!IsOpen(f)) return Fail(FileNotOpen, f.name);
  return Check(dos().Commit(f.handle), f.name);
}

}  // namespace rtl
