// The CD-ROM drives of qx.conf on their Linux devices ("D = /media/cdrom cdrom /dev/sr0").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cdrom.h"
#include "platform/timer.h"
#include "platform/emu/cdrom_mscdex.h"
#include "platform/host/drives.h"

namespace platform::host {

// The device node, opened for each request without waiting for a disc.
class LinuxCdDevice : public emu::CdDevice {
 public:
  explicit LinuxCdDevice(std::string path);
  int Open() override;
  void Run(emu::CdIoctl& call) override;
  void Close() override;

 private:
  std::string path_;
  int fd_ = -1;
};

// MSCDEX with every drive that names a device; no MSCDEX at all when none does. `clock` paces
// the retries of a device that cannot be opened.
std::unique_ptr<CdRom> MakeHostCdRom(const std::vector<DriveMap>& drives, Timer& clock);

}  // namespace platform::host
