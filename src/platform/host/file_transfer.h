// Bulk transfers for the drive layer: file-to-file copies, and disk room taken ahead of them.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace platform::host {

// Copies up to `count` bytes of `in`, from byte `from` (its offset does not move), to `out`
// at its offset, which moves past them: by the kernel's file-to-file copy where it serves,
// by reads and writes where it does not (another file system, an older kernel). `done` is
// the count that reached `out`; it stops short at the end of `in` and on a full disk. The
// result is a DOS error: a read fault for `in`, a write fault for `out`.
int CopyFileBytes(int in, off_t from, int out, uint32_t count, uint32_t& done);

// Allocates the blocks of bytes `from` .. `from + count` of `fd` without changing its size
// (fewer, larger allocations than the writes would make one by one); false where the file
// system cannot, or the disk has no room, which the writes will then report.
bool ReserveBytes(int fd, off_t from, uint32_t count);
// Gives back the reserved blocks past the end of the file.
void ReleaseReserve(int fd);

}  // namespace platform::host
