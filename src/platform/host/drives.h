// DOS drives over host directories: the one DOS path resolver of the program.
// Names compare without case; host names that are not valid 8.3 names get aliases made from
// the host name alone ("LON~BC88.WAD"); ".." stops at a drive's root; directories list in
// DOS-name order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/emu/machine_setup.h"

namespace platform::host {

using emu::DosSetup;
using emu::DriveMap;

class DriveDos : public Dos {
 public:
  explicit DriveDos(DosSetup setup);
  ~DriveDos() override;

  std::string ProgramPath() override;
  std::vector<std::string> Arguments() override;
  int CurrentDrive() override;
  int SetCurrentDrive(int drive) override;
  int CurrentDir(int drive, std::string& dir) override;
  int ChangeDir(const std::string& path) override;
  int MakeDir(const std::string& path) override;
  int RemoveDir(const std::string& path) override;
  int FindFirst(const std::string& pattern, uint8_t attr, SearchRec& search) override;
  int FindNext(SearchRec& search) override;
  int Open(const std::string& path, OpenMode mode, int& handle) override;
  int Create(const std::string& path, int& handle) override;
  int Read(int handle, void* buffer, uint32_t count, uint32_t& done) override;
  int Write(int handle, const void* buffer, uint32_t count, uint32_t& done) override;
  int Copy(int from, uint32_t fromPos, int to, uint32_t count, uint32_t& done) override;
  int Reserve(int handle, uint32_t position, uint32_t count) override;
  int Seek(int handle, uint32_t position) override;
  int Tell(int handle, uint32_t& position) override;
  int FileSize(int handle, uint32_t& size) override;
  int Truncate(int handle) override;
  int Commit(int handle) override;
  int Close(int handle) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Replace(const std::string& from, const std::string& to) override;
  int Delete(const std::string& path) override;
  int CreateReplacement(const std::string& path, int& handle) override;
  int FinishReplacement(int handle, bool keep) override;
  std::string GetEnv(const std::string& name) override;
  std::vector<std::string> Environment() override;
  int MediaDescriptor(int drive, uint8_t& descriptor) override;
  uint32_t LargestFreeBlock() override;
  std::string FullPath(const std::string& path) override;
  std::string HostPath(const std::string& path) override;
  std::string Companion(const std::string& path, const std::string& ext) override;

  // The DOS path ("C:\GAMES\LON~BC88") of an existing host file or directory inside a drive,
  // through the drive whose root is nearest; empty when it lies in no drive.
  std::string DosPathOf(const std::string& hostPath);

  // Removes the replacement files (QXhhhhhh.$$$) that a QX which died left in a DOS directory
  // and beside the targets of the links in it; those of a running QX stay.
  void RemoveStaleReplacements(const std::string& dir);

  // Drops every directory's kept names: after a child program, which may have changed any
  // directory at the moment QX did, where the directory's times cannot tell.
  void ForgetNames();

  // What looking at the host has cost this process so far (what the drive tests count):
  // directories read for their names and entries looked at one by one.
  struct HostWork {
    uint64_t directoryReads = 0;
    uint64_t entryLooks = 0;
  };
  static HostWork Work();

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace platform::host
