// MSCDEX over CD-ROM devices that speak the Linux ioctls: the drives with an audio device,
// their letters, and device-driver requests passed through the translation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/cdrom.h"
#include "platform/emu/cdrom_translate.h"

namespace platform::emu {

// A CD-ROM device as the kernel offers it. Open and Close bracket each request, so the door is
// never held locked between requests.
class CdDevice {
 public:
  virtual ~CdDevice() = default;
  virtual int Open() = 0;  // 0, or errno
  virtual void Run(CdIoctl& call) = 0;
  virtual void Close() = 0;
};

struct CdAudioDrive {
  char letter;  // 'D'
  std::unique_ptr<CdDevice> device;
};

class MscdexCdRom : public CdRom {
 public:
  // The drives in the order of their letters; `now` is a clock in milliseconds.
  MscdexCdRom(std::vector<CdAudioDrive> drives, std::function<uint64_t()> now);

  int DriveCount(int& firstDrive) override;
  void Version(uint8_t& major, uint8_t& minor) override;
  void DriveLetters(uint8_t letters[26]) override;
  void DeviceList(uint8_t list[130]) override;
  void SendRequest(int drive, uint8_t* header, uint8_t* transfer) override;

 private:
  struct Drive {
    CdAudioDrive drive;
    CdPlayMemory memory;
    int openError = 0;     // the last open's, while the device stays away
    uint64_t retryAt = 0;  // when to open it again
  };
  int Open(Drive& d);

  std::vector<Drive> drives_;
  std::function<uint64_t()> now_;
};

}  // namespace platform::emu
