#include "platform/emu/cdrom_mscdex.h"

#include <algorithm>

namespace platform::emu {

namespace {
constexpr uint64_t kAbsentRetryMs = 1000;
}

MscdexCdRom::MscdexCdRom(std::vector<CdAudioDrive> drives, std::function<uint64_t()> now) : now_(std::move(now)) {
  std::sort(drives.begin(), drives.end(), [](const CdAudioDrive& a, const CdAudioDrive& b) { return a.letter < b.letter; });
  for (auto& d : drives) drives_.push_back({std::move(d), {}});
}

int MscdexCdRom::DriveCount(int& firstDrive) {
  firstDrive = drives_.empty() ? 0 : drives_.front().drive.letter - 'A';
  return int(drives_.size());
}

void MscdexCdRom::Version(uint8_t& major, uint8_t& minor) {
  major = 2;
  minor = 23;
}

void MscdexCdRom::DriveLetters(uint8_t letters[26]) {
  std::fill(letters, letters + 26, 0);
  for (size_t i = 0; i < drives_.size() && i < 26; ++i) letters[i] = uint8_t(drives_[i].drive.letter - 'A');
}

// Five bytes a drive: the subunit and the far address of its driver's header, which no
// program here follows.
void MscdexCdRom::DeviceList(uint8_t list[130]) { std::fill(list, list + 130, 0); }

void MscdexCdRom::SendRequest(int drive, uint8_t* header, uint8_t* transfer) {
  auto it = std::find_if(drives_.begin(), drives_.end(), [&](const Drive& d) { return d.drive.letter - 'A' == drive; });
  if (it == drives_.end()) {
    header[3] = 0x01;  // error, unknown unit
    header[4] = 0x81;
    return;
  }
  std::vector<CdIoctl> answered;
  CdDevice& device = *it->drive.device;
  const int openError = Open(*it);
  while (std::optional<CdIoctl> call = NextCdIoctl(header, transfer, answered)) {
    if (openError != 0) {
      call->result = -1;
      call->error = openError;
    } else {
      device.Run(*call);
    }
    answered.push_back(*call);
  }
  if (openError == 0) device.Close();
  BuildCdReply(header, transfer, answered, it->memory);
}

// A device that cannot be opened (a drive unplugged, a wrong name) is tried again once a
// second at most: an idle panel asks about thirty times a second.
int MscdexCdRom::Open(Drive& d) {
  const uint64_t now = now_();
  if (d.openError != 0 && now < d.retryAt) return d.openError;
  d.openError = d.drive.device->Open();
  d.retryAt = now + kAbsentRetryMs;
  return d.openError;
}

}  // namespace platform::emu
