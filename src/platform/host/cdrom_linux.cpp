/*
 * Carries CD requests to a Linux device node. MakeHostCdRom makes one device object per drive that
 * names a node and hands them to the MSCDEX layer; Run needs the descriptor that Open left in fd_,
 * and Close gives it up.
 */
#include "platform/host/cdrom_linux.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/absent.h"

namespace platform::host {

LinuxCdDevice::LinuxCdDevice(std::string path) : path_(std::move(path)) {}

int LinuxCdDevice::Open() {
  // O_NONBLOCK: opening an empty drive or one with the tray out must work too.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  return fd_ < 0 ? errno : 0;
}

void LinuxCdDevice::Run(emu::CdIoctl& call) {
  void* data = nullptr;
  switch (call.request) {
    case CDROMREADTOCHDR: data = &call.tochdr; break;
    case CDROMREADTOCENTRY: data = &call.tocentry; break;
    case CDROMSUBCHNL: data = &call.subchnl; break;
    case CDROMPLAYMSF: data = &call.msf; break;
    default: break;
  }
  // The four requests above exchange a struct inside `call`, so the kernel gets its address;
  // others pass the plain number in `arg`.
  call.result = data != nullptr ? ::ioctl(fd_, call.request, data) : ::ioctl(fd_, call.request, call.arg);
  call.error = call.result < 0 ? errno : 0;
}

void LinuxCdDevice::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// `clock` is captured by reference and must outlive the returned object.
std::unique_ptr<CdRom> MakeHostCdRom(const std::vector<DriveMap>& drives, Timer& clock) {
  std::vector<emu::CdAudioDrive> audio;
  for (const DriveMap& d : drives)
    if (d.cdrom && !d.cdromDevice.empty()) audio.push_back({d.letter, std::make_unique<LinuxCdDevice>(d.cdromDevice)});
  if (audio.empty()) return std::make_unique<NoCdRom>();
  return std::make_unique<emu::MscdexCdRom>(std::move(audio), [&clock] { return clock.Milliseconds(); });
}

}  // namespace platform::host
