#include "platform/host/file_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos.h"

namespace platform::host {

namespace {

bool DiskFull(int e) { return e == ENOSPC || e == EDQUOT || e == EFBIG; }

// The rest of the copy through a buffer; it tells a read fault from a write fault.
int CopyByReading(int in, off_t from, int out, uint32_t count, uint32_t& done) {
  char buffer[65536];
  while (done < count) {
    ssize_t got = ::pread(in, buffer, std::min<size_t>(sizeof buffer, count - done), from + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return doserr::ReadFault;
    if (got == 0) break;
    for (ssize_t put = 0; put < got;) {
      ssize_t n = ::write(out, buffer + put, size_t(got - put));
      if (n < 0 && errno == EINTR) continue;
      if ((n < 0 && DiskFull(errno)) || n == 0) return doserr::None;
      if (n < 0) return doserr::WriteFault;
      put += n;
      done += uint32_t(n);
    }
  }
  return doserr::None;
}

}  // namespace

int CopyFileBytes(int in, off_t from, int out, uint32_t count, uint32_t& done) {
  done = 0;
  while (done < count) {
    off_t at = from + done;
    ssize_t n = ::copy_file_range(in, &at, out, nullptr, count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    // An error, or nothing copied (the end of `in`, or a file system that copies nothing):
    // reading and writing finishes the copy, and names the side that failed.
    if (n <= 0) break;
    done += uint32_t(n);
  }
  return CopyByReading(in, from, out, count, done);
}

bool ReserveBytes(int fd, off_t from, uint32_t count) {
  int r;
  do r = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, from, off_t(count));
  while (r != 0 && errno == EINTR);
  if (r == 0) return true;
  ReleaseReserve(fd);  // a full disk may have left part of the room taken, which the writes need
  return false;
}

// Cutting the file at its own size frees the blocks beyond it.
void ReleaseReserve(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) (void)::ftruncate(fd, st.st_size);
}

}  // namespace platform::host
