// MSCDEX on the multiplex interrupt 2Fh, AH = 15h.
#pragma once

#include <cstdint>

namespace platform {

class CdRom {
 public:
  virtual ~CdRom() = default;
  // AX = 1500h: number of CD-ROM drive letters and the first one (0 = A:); 0 when none.
  virtual int DriveCount(int& firstDrive) = 0;
  virtual void Version(uint8_t& major, uint8_t& minor) = 0;  // AX = 150Ch
  virtual void DriveLetters(uint8_t letters[26]) = 0;         // AX = 150Dh
  virtual void DeviceList(uint8_t list[130]) = 0;             // AX = 1501h
  // AX = 1510h: pass a device driver request header; an IOCTL request's transfer address
  // field is replaced by `transfer`, the control block.
  virtual void SendRequest(int drive, uint8_t* header, uint8_t* transfer) = 0;
};

}  // namespace platform
