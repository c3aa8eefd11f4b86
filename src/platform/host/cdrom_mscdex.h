// MSCDEX over CD-ROM devices that speak the Linux ioctls: the drives with an audio device,
// their letters, and device-driver requests passed through the translation.
#pragma once

#include <memory>
#include <vector>

#include "platform/cdrom.h"
#include "platform/host/cdrom_translate.h"

namespace platform::host {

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
  explicit MscdexCdRom(std::vector<CdAudioDrive> drives);  // in the order of their letters

  int DriveCount(int& firstDrive) override;
  void Version(uint8_t& major, uint8_t& minor) override;
  void DriveLetters(uint8_t letters[26]) override;
  void DeviceList(uint8_t list[130]) override;
  void SendRequest(int drive, uint8_t* header, uint8_t* transfer) override;

 private:
  struct Drive {
    CdAudioDrive drive;
    CdPlayMemory memory;
  };
  std::vector<Drive> drives_;
};

}  // namespace platform::host
