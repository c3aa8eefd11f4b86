// MSCDEX on the multiplex interrupt 2Fh, AH = 15h.
#pragma once

#include <cstdint>

namespace platform {

// The commands of a device driver request header (its byte 2) that a CD-ROM request carries.
namespace cdcommand {
inline constexpr uint8_t IoctlInput = 3;
inline constexpr uint8_t IoctlOutput = 12;
inline constexpr uint8_t PlayAudio = 132;
inline constexpr uint8_t StopAudio = 133;
inline constexpr uint8_t ResumeAudio = 136;
}  // namespace cdcommand

// The status word of a request header (its bytes 3-4).
namespace cdstatus {
inline constexpr uint16_t Error = 0x8000;
inline constexpr uint16_t Busy = 0x0200;
inline constexpr uint16_t Done = 0x0100;
inline constexpr uint16_t NotReady = 0x02;  // error codes in the low byte
inline constexpr uint16_t UnknownCommand = 0x03;
inline constexpr uint16_t GeneralFailure = 0x0C;
}  // namespace cdstatus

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
