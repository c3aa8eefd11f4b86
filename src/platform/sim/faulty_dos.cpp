/*
 * Asks the test's hook about a call before handing it to the wrapped drive layer. A positive
 * answer comes back as the DOS error in place of the real call, though closing or finishing a file
 * still lets the handle go. Calls on a handle are asked under a path looked up in names_, which
 * successful opens and creates fill and which Close and FinishReplacement clear.
 */
#include "platform/sim/faulty_dos.h"

namespace platform::sim {

// A handle that names_ does not hold is asked about under an empty path.
int FaultyDos::AskHandle(const char* op, int handle) {
  auto it = names_.find(handle);
  return Ask(op, it == names_.end() ? std::string() : it->second);
}

int FaultyDos::Opened(int e, const std::string& path, int handle) {
  if (e == doserr::None) names_[handle] = path;
  return e;
}

int FaultyDos::MakeDir(const std::string& path) {
  // Just a positive answer stops the call: DiskFull is -1, so here it counts as going on.
  if (int f = Ask("MakeDir", path); f > 0) return f;
  return drives_->MakeDir(path);
}

int FaultyDos::RemoveDir(const std::string& path) {
  if (int f = Ask("RemoveDir", path); f > 0) return f;
  return drives_->RemoveDir(path);
}

// Opening for reading changes nothing and is never a fault.
int FaultyDos::Open(const std::string& path, OpenMode mode, int& handle) {
  if (mode != OpenMode::Read)
    if (int f = Ask("Open", path); f > 0) return f;
  int e = drives_->Open(path, mode, handle);
  return Opened(e, path, handle);
}

int FaultyDos::Create(const std::string& path, int& handle) {
  if (int f = Ask("Create", path); f > 0) return f;
  int e = drives_->Create(path, handle);
  return Opened(e, path, handle);
}

int FaultyDos::Write(int handle, const void* buffer, uint32_t count, uint32_t& done) {
  int f = AskHandle("Write", handle);
  if (f > 0) return f;
  // DiskFull passes the test above and becomes a request for 0 bytes, so a write of 512 reaches
  // the drive layer as a write of 0 and `done` is still its to fill.
  return drives_->Write(handle, buffer, f == DiskFull ? 0 : count, done);
}

int FaultyDos::Copy(int from, uint32_t fromPos, int to, uint32_t count, uint32_t& done) {
  int f = AskHandle("Copy", to);
  if (f > 0) return f;
  return drives_->Copy(from, fromPos, to, f == DiskFull ? 0 : count, done);
}

int FaultyDos::Truncate(int handle) {
  if (int f = AskHandle("Truncate", handle); f > 0) return f;
  return drives_->Truncate(handle);
}

int FaultyDos::Commit(int handle) {
  if (int f = AskHandle("Commit", handle); f > 0) return f;
  return drives_->Commit(handle);
}

// A failed close still lets the handle go, as DOS does.
int FaultyDos::Close(int handle) {
  // The question comes before the erase, which would take away the path it is asked under.
  int f = AskHandle("Close", handle);
  names_.erase(handle);
  int e = drives_->Close(handle);
  return f > 0 ? f : e;
}

int FaultyDos::Rename(const std::string& from, const std::string& to) {
  if (int f = Ask("Rename", from); f > 0) return f;
  return drives_->Rename(from, to);
}

int FaultyDos::Replace(const std::string& from, const std::string& to) {
  if (int f = Ask("Replace", from); f > 0) return f;
  return drives_->Replace(from, to);
}

int FaultyDos::Delete(const std::string& path) {
  if (int f = Ask("Delete", path); f > 0) return f;
  return drives_->Delete(path);
}

int FaultyDos::CreateReplacement(const std::string& path, int& handle) {
  if (int f = Ask("CreateReplacement", path); f > 0) return f;
  int e = drives_->CreateReplacement(path, handle);
  return Opened(e, path, handle);
}

// A failed finish leaves the old file, as the drive layer's own failures do.
int FaultyDos::FinishReplacement(int handle, bool keep) {
  // Giving a replacement up (keep false) is not put to the hook. An injected error turns a keep
  // into a give-up below, and is returned ahead of the drive layer's own result.
  int f = keep ? AskHandle("FinishReplacement", handle) : NoFault;
  names_.erase(handle);
  int e = drives_->FinishReplacement(handle, keep && f <= 0);
  return f > 0 ? f : e;
}

}  // namespace platform::sim
