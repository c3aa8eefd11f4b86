// The sim machine's DOS: the drive layer with faults a test injects into the calls that
// change files (a failure, a full disk, or a kill that the test throws from its hook).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/dos.h"

namespace platform::sim {

// One call that changes a file. `op` is the Dos method's name; `path` is the DOS path the
// program gave, for calls on a handle the path it was opened under.
struct DosCall {
  std::string op;
  std::string path;
};

// What the hook makes of a call: go on, fail with a DOS error, or (for Write, and for Copy,
// which asks under the target's path) a full disk that takes no byte. A kill is an exception
// the hook throws: the call never happens.
inline constexpr int NoFault = 0;
inline constexpr int DiskFull = -1;
using FaultHook = std::function<int(const DosCall&)>;

class FaultyDos : public Dos {
 public:
  explicit FaultyDos(std::unique_ptr<Dos> drives) : drives_(std::move(drives)) {}
  FaultHook hook;

  std::string ProgramPath() override { return drives_->ProgramPath(); }
  std::vector<std::string> Arguments() override { return drives_->Arguments(); }
  int CurrentDrive() override { return drives_->CurrentDrive(); }
  int SetCurrentDrive(int drive) override { return drives_->SetCurrentDrive(drive); }
  int CurrentDir(int drive, std::string& dir) override { return drives_->CurrentDir(drive, dir); }
  int ChangeDir(const std::string& path) override { return drives_->ChangeDir(path); }
  int MakeDir(const std::string& path) override;
  int RemoveDir(const std::string& path) override;
  int FindFirst(const std::string& pattern, uint8_t attr, SearchRec& search) override {
    return drives_->FindFirst(pattern, attr, search);
  }
  int FindNext(SearchRec& search) override { return drives_->FindNext(search); }
  int Open(const std::string& path, OpenMode mode, int& handle) override;
  int Create(const std::string& path, int& handle) override;
  int Read(int handle, void* buffer, uint32_t count, uint32_t& done) override {
    return drives_->Read(handle, buffer, count, done);
  }
  int Write(int handle, const void* buffer, uint32_t count, uint32_t& done) override;
  int Copy(int from, uint32_t fromPos, int to, uint32_t count, uint32_t& done) override;
  int Reserve(int handle, uint32_t position, uint32_t count) override {
    return drives_->Reserve(handle, position, count);
  }
  int Seek(int handle, uint32_t position) override { return drives_->Seek(handle, position); }
  int Tell(int handle, uint32_t& position) override { return drives_->Tell(handle, position); }
  int FileSize(int handle, uint32_t& size) override { return drives_->FileSize(handle, size); }
  int Truncate(int handle) override;
  int Commit(int handle) override;
  int Close(int handle) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Replace(const std::string& from, const std::string& to) override;
  int Delete(const std::string& path) override;
  int CreateReplacement(const std::string& path, int& handle) override;
  int FinishReplacement(int handle, bool keep) override;
  std::string GetEnv(const std::string& name) override { return drives_->GetEnv(name); }
  std::vector<std::string> Environment() override { return drives_->Environment(); }
  int MediaDescriptor(int drive, uint8_t& descriptor) override {
    return drives_->MediaDescriptor(drive, descriptor);
  }
  uint32_t LargestFreeBlock() override { return drives_->LargestFreeBlock(); }
  std::string FullPath(const std::string& path) override { return drives_->FullPath(path); }
  std::string HostPath(const std::string& path) override { return drives_->HostPath(path); }
  std::string Companion(const std::string& path, const std::string& ext) override {
    return drives_->Companion(path, ext);
  }

 private:
  int Ask(const char* op, const std::string& path) { return hook ? hook({op, path}) : NoFault; }
  int AskHandle(const char* op, int handle);
  int Opened(int e, const std::string& path, int handle);

  std::unique_ptr<Dos> drives_;
  std::map<int, std::string> names_;  // handle -> the path it was opened under
};

}  // namespace platform::sim
