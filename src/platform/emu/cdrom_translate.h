// MSCDEX device-driver requests in terms of the Linux CD-ROM ioctls, without calling any:
// a request asks for ioctls one at a time (each may depend on the answers before it), the
// caller runs them, and the answers make the request's reply. Only cdrom_linux touches a drive.
#pragma once

#include <linux/cdrom.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cdrom.h"

namespace platform::emu {

// One ioctl call: the request code, its argument and, after the call, its answer.
struct CdIoctl {
  unsigned long request = 0;  // CDROM_DRIVE_STATUS, CDROMREADTOCENTRY, ...
  long arg = 0;               // the integer argument (CDSL_CURRENT) where the call takes one
  cdrom_tochdr tochdr{};      // CDROMREADTOCHDR
  cdrom_tocentry tocentry{};  // CDROMREADTOCENTRY
  cdrom_subchnl subchnl{};    // CDROMSUBCHNL
  cdrom_msf msf{};            // CDROMPLAYMSF
  int result = 0;             // the call's return value; -1 when it failed
  int error = 0;              // errno of a failed call
};

// What the drive's driver remembers between requests: the range of the last play, which
// the audio status reports and which the kernel does not keep.
struct CdPlayMemory {
  uint32_t start = 0;  // Red Book
  uint32_t end = 0;
};

// The next ioctl the request needs after the calls already answered; none when its reply can
// be built. `block` is the IOCTL control block (null for play, stop and resume).
std::optional<CdIoctl> NextCdIoctl(const uint8_t* header, const uint8_t* block, const std::vector<CdIoctl>& answered);
// Writes the status into the header and the data into the control block; a successful play
// is remembered for the audio status.
void BuildCdReply(uint8_t* header, uint8_t* block, const std::vector<CdIoctl>& answered, CdPlayMemory& memory);

// Red Book dwords (frame, second, minute, 0 from the lowest byte), the kernel's MSF addresses
// and absolute frame counts (75 a second, 00:02:00 is frame 150).
uint32_t RedBookOf(uint32_t frames);
uint32_t FramesOf(uint32_t redBook);
cdrom_msf0 MsfOf(uint32_t frames);
uint32_t FramesOf(const cdrom_msf0& msf);

}  // namespace platform::emu
