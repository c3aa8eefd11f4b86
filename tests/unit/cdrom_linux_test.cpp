// The host's CD-ROM drives as qx.conf names them. No drive exists where the tests run: the
// ioctl layer is checked on its "the device cannot be opened" path only.
#include "platform/host/cdrom_linux.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/host/host_machine.h"

using namespace platform::host;

namespace {

struct StillClock : platform::Timer {
  void Delay(int) override {}
  uint32_t TickCount() override { return 0; }
  uint64_t Milliseconds() override { return 0; }
} clock0;

}  // namespace

TEST(CdRomHost, TheDeviceFollowsTheCdromWord) {
  const struct {
    const char* line;
    const char* root;
    bool cdrom, readOnly;
    const char* device;
  } cases[] = {
      {"D = /media/cdrom cdrom /dev/sr0", "/media/cdrom", true, false, "/dev/sr0"},
      {"D = /media/cdrom CDROM /dev/sr1 readonly", "/media/cdrom", true, true, "/dev/sr1"},
      {"D = /media/cdrom cdrom", "/media/cdrom", true, false, ""},
      {"D = ~/disc readonly cdrom", "/home/u/disc", true, true, ""},
      {"D = /media/cd /dev/sr0", "/media/cd /dev/sr0", false, false, ""},  // no "cdrom": a directory name
  };
  for (const auto& c : cases) {
    HostConfig config = ParseHostConfig(std::string("[drives]\n") + c.line + "\n", "/home/u");
    ASSERT_EQ(config.drives.size(), 1u) << c.line;
    const DriveMap& d = config.drives[0];
    EXPECT_EQ(d.root, c.root) << c.line;
    EXPECT_EQ(d.cdrom, c.cdrom) << c.line;
    EXPECT_EQ(d.readOnly, c.readOnly) << c.line;
    EXPECT_EQ(d.cdromDevice, c.device) << c.line;
  }
}

TEST(CdRomHost, NoDeviceNoMscdex) {
  DriveMap data{'D', "/media/cdrom", true, false};
  int first = -1;
  EXPECT_EQ(MakeHostCdRom({data}, clock0)->DriveCount(first), 0);
  EXPECT_EQ(MakeHostCdRom({}, clock0)->DriveCount(first), 0);
}

TEST(CdRomHost, ADeviceThatCannotBeOpenedIsADriveWithoutADisc) {
  LinuxCdDevice missing("/nonexistent/qx-sr9");
  EXPECT_EQ(missing.Open(), ENOENT);

  DriveMap e{'E', "/media/e", true, false, "/nonexistent/qx-sr9"};
  DriveMap d{'D', "/media/d", true, false, "/nonexistent/qx-sr8"};
  auto cdrom = MakeHostCdRom({e, d}, clock0);
  int first = -1;
  EXPECT_EQ(cdrom->DriveCount(first), 2);
  EXPECT_EQ(first, 3);  // D:, the lowest letter
  uint8_t letters[26];
  cdrom->DriveLetters(letters);
  EXPECT_EQ(letters[0], 3);
  EXPECT_EQ(letters[1], 4);
  uint8_t major = 0, minor = 0;
  cdrom->Version(major, minor);
  EXPECT_EQ(major, 2);

  uint8_t header[26] = {26, 0, 3};
  header[18] = 5;
  uint8_t block[130] = {6};
  cdrom->SendRequest(3, header, block);
  EXPECT_EQ(header[3] | header[4] << 8, 0x8102);  // error: not ready
  EXPECT_EQ(block[2] & 0x08, 0x08);                // no disc
  // A drive MSCDEX does not serve: unknown unit.
  cdrom->SendRequest(2, header, block);
  EXPECT_EQ(header[3] | header[4] << 8, 0x8101);
}
