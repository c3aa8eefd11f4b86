/*
 * Checks the translation of DOS CD-ROM driver requests into Linux CD-ROM ioctls and of their
 * results back into DOS replies, without a drive. A test builds the raw bytes of a request header
 * and control block; Exchange then alternates between NextCdIoctl and Kernel, a scripted drive,
 * until no call is left, and BuildCdReply writes the answer into the same bytes. The tests compare
 * the calls made, the block and the status word, whose high byte has the error, busy and done bits
 * and whose low byte has the error code. CdPlayMemory carries the last play from one request to a
 * later one.
 */
#include "platform/emu/cdrom_translate.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

using platform::emu::BuildCdReply;
using platform::emu::CdIoctl;
using platform::emu::CdPlayMemory;
using platform::emu::NextCdIoctl;

namespace {

using Bytes = std::vector<uint8_t>;

// An IOCTL request header (26 bytes) for the command and transfer count.
Bytes IoctlHeader(uint8_t command, uint8_t count) {
  Bytes h(26, 0);
  // Byte 0 is the header's length and byte 2 the command: 3 for IOCTL input, 12 for output. Bytes
  // 3 and 4 stay zero for the reply's status. The block's address is left out, as Exchange passes
  // the block separately.
  h[0] = 26;
  h[2] = command;
  h[18] = count;
  return h;
}

// Mode 0 means HSG sectors and 1 Red Book. Start and length are stored low byte first, so the Red
// Book start 0x00020000 becomes 0, 0, 2, 0: frame, second, minute and a zero.
Bytes PlayHeader(uint8_t mode, uint32_t start, uint32_t frames) {
  Bytes h(22, 0);
  h[0] = 22;
  h[2] = 132;
  h[13] = mode;
  for (int i = 0; i < 4; ++i) {
    h[size_t(14 + i)] = uint8_t(start >> (8 * i));
    h[size_t(18 + i)] = uint8_t(frames >> (8 * i));
  }
  return h;
}

Bytes ShortHeader(uint8_t command) {
  Bytes h(13, 0);
  h[0] = 13;
  h[2] = command;
  return h;
}

// The parameter is the track number for code 11 and unused otherwise. The 130 bytes are more than
// any reply compared here.
Bytes Block(uint8_t code, uint8_t parameter = 0) {
  Bytes b(130, 0);
  b[0] = code;
  b[1] = parameter;
  return b;
}

cdrom_msf0 Msf(uint8_t m, uint8_t s, uint8_t f) {
  cdrom_msf0 a{};
  a.minute = m;
  a.second = s;
  a.frame = f;
  return a;
}

// A disc of 12 tracks, track 1 data, each track 5:00 long from 00:02:00; lead-out 60:02:00.
// The drive plays track 3 at 01:02:03 into it.
struct Kernel {
  int driveStatus = CDS_DISC_OK;
  uint8_t audio = CDROM_AUDIO_PLAY;
  int failWith = 0;  // every call fails with this errno
  std::vector<CdIoctl> seen;

  void operator()(CdIoctl& c) {
    // Recorded before it is answered, so seen holds each call as the translator sent it, failed
    // ones included.
    seen.push_back(c);
    c.result = 0;
    // As a failing ioctl does: -1, with the reason in errno.
    if (failWith != 0) {
      c.result = -1;
      c.error = failWith;
      return;
    }
    switch (c.request) {
      case CDROM_DRIVE_STATUS: c.result = driveStatus; break;
      case CDROM_DISC_STATUS: c.result = CDS_MIXED; break;
      case CDROM_MEDIA_CHANGED: c.result = 1; break;
      case CDROMREADTOCHDR:
        c.tochdr.cdth_trk0 = 1;
        c.tochdr.cdth_trk1 = 12;
        break;
      case CDROMREADTOCENTRY: {
        // The lead-out counts as a 13th track: 12 times 5 minutes puts it at 60:02:00, and track 3
        // starts at 10:02:00.
        const int t = c.tocentry.cdte_track == CDROM_LEADOUT ? 13 : c.tocentry.cdte_track;
        c.tocentry.cdte_adr = 1;
        c.tocentry.cdte_ctrl = t == 1 ? CDROM_DATA_TRACK : 0;
        c.tocentry.cdte_addr.msf = Msf(uint8_t((t - 1) * 5), 2, 0);
        break;
      }
      case CDROMSUBCHNL:
        c.subchnl.cdsc_audiostatus = audio;
        c.subchnl.cdsc_adr = 1;
        c.subchnl.cdsc_ctrl = 0;
        c.subchnl.cdsc_trk = 3;
        c.subchnl.cdsc_ind = 1;
        // The two positions agree: track 3's start at 10:02:00 plus 01:02:03 is 11:04:03 on the
        // disc.
        c.subchnl.cdsc_reladdr.msf = Msf(1, 2, 3);
        c.subchnl.cdsc_absaddr.msf = Msf(11, 4, 3);
        break;
      // Play, pause, resume, stop and the tray calls succeed with result 0 and leave the audio
      // status as it was.
      default: break;
    }
  }
};

struct Reply {
  Bytes header, block;
  std::vector<CdIoctl> calls;
  uint16_t Status() const { return uint16_t(header[3] | header[4] << 8); }
};

// The memory belongs to the caller, so a play in one exchange can be reported by another.
Reply Exchange(Bytes header, Bytes block, Kernel& kernel, CdPlayMemory& memory) {
  Reply r{std::move(header), std::move(block), {}};
  uint8_t* b = r.block.empty() ? nullptr : r.block.data();
  // The next call may depend on earlier results, so each goes into the list only after the drive
  // has answered it: a stop first asks the subchannel, then pauses a playing disc. An empty block
  // is passed as null.
  while (auto call = NextCdIoctl(r.header.data(), b, r.calls)) {
    kernel(*call);
    r.calls.push_back(*call);
  }
  BuildCdReply(r.header.data(), b, r.calls, memory);
  return r;
}

// For requests that need no earlier play: the memory starts fresh and is dropped afterwards.
Reply Exchange(Bytes header, Bytes block, Kernel& kernel) {
  CdPlayMemory memory;
  return Exchange(std::move(header), std::move(block), kernel, memory);
}

Bytes Head(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); }

}  // namespace

// Each request of the table, with the calls it makes and what it asks of them.
TEST(CdTranslate, EachRequestMakesItsIoctls) {
  const struct Case {
    const char* name;
    Bytes header, block;
    std::vector<unsigned long> calls;
  } cases[] = {
      {"device status", IoctlHeader(3, 5), Block(6), {CDROM_DRIVE_STATUS, CDROM_DISC_STATUS, CDROMSUBCHNL}},
      {"media changed", IoctlHeader(3, 2), Block(9), {CDROM_MEDIA_CHANGED, CDROMSUBCHNL}},
      {"audio disk info", IoctlHeader(3, 7), Block(10), {CDROMREADTOCHDR, CDROMREADTOCENTRY, CDROMSUBCHNL}},
      {"audio track info", IoctlHeader(3, 7), Block(11, 3), {CDROMREADTOCENTRY, CDROMSUBCHNL}},
      {"Q-channel", IoctlHeader(3, 11), Block(12), {CDROMSUBCHNL}},
      {"audio status", IoctlHeader(3, 11), Block(15), {CDROMSUBCHNL}},
      {"eject", IoctlHeader(12, 1), Block(0), {CDROMEJECT}},
      {"reset", IoctlHeader(12, 1), Block(2), {CDROMSTOP}},
      {"close tray", IoctlHeader(12, 1), Block(5), {CDROMCLOSETRAY}},
      {"play", PlayHeader(1, 0x00020000, 100), {}, {CDROMPLAYMSF}},
      {"stop while playing", ShortHeader(133), {}, {CDROMSUBCHNL, CDROMPAUSE}},
      {"resume", ShortHeader(136), {}, {CDROMRESUME}},
  };
  for (const Case& c : cases) {
    Kernel kernel;
    Reply r = Exchange(c.header, c.block, kernel);
    std::vector<unsigned long> made;
    for (const CdIoctl& call : r.calls) made.push_back(call.request);
    EXPECT_EQ(made, c.calls) << c.name;
    // Only the error bit is tested, since the busy bit differs among these requests.
    EXPECT_EQ(r.Status() & 0x8000, 0) << c.name;
    for (const CdIoctl& call : r.calls) {
      if (call.request == CDROM_DRIVE_STATUS || call.request == CDROM_MEDIA_CHANGED) {
        EXPECT_EQ(call.arg, CDSL_CURRENT) << c.name;
      }
      if (call.request == CDROMSUBCHNL) {
        // The drive fills in the minute, second and frame form of the address union; asking for
        // the other form would make the reply read it wrongly.
        EXPECT_EQ(call.subchnl.cdsc_format, CDROM_MSF) << c.name;
      }
      if (call.request == CDROMREADTOCENTRY) {
        EXPECT_EQ(call.tocentry.cdte_format, CDROM_MSF) << c.name;
      }
    }
  }
}

TEST(CdTranslate, TocOfTwelveTracksWithADataTrack) {
  Kernel kernel;
  Reply info = Exchange(IoctlHeader(3, 7), Block(10), kernel);
  EXPECT_EQ(kernel.seen[1].tocentry.cdte_track, CDROM_LEADOUT);
  // Lowest 1, highest 12, lead-out 60:02:00 as frame, second, minute, 0; busy: it plays.
  EXPECT_EQ(Head(info.block, 7), (Bytes{10, 1, 12, 0, 2, 60, 0}));
  EXPECT_EQ(Head(info.header, 5), (Bytes{26, 0, 3, 0x00, 0x03}));

  // Track n starts at (n - 1) times 5 minutes, so track 12 is at 55:02:00. The reply has frame,
  // second, minute, zero, then control and ADR in one byte.
  const struct {
    uint8_t track;
    Bytes reply;
  } tracks[] = {{1, {11, 1, 0, 2, 0, 0, 0x41}},  // data: control 4, ADR 1
                {3, {11, 3, 0, 2, 10, 0, 0x01}},
                {12, {11, 12, 0, 2, 55, 0, 0x01}}};
  for (const auto& t : tracks) {
    // Without this, seen[0] would still be the header call of the exchange above.
    kernel.seen.clear();
    Reply r = Exchange(IoctlHeader(3, 7), Block(11, t.track), kernel);
    EXPECT_EQ(kernel.seen[0].tocentry.cdte_track, t.track);
    EXPECT_EQ(Head(r.block, 7), t.reply) << int(t.track);
  }
}

TEST(CdTranslate, QChannelWhilePlayingTrackThree) {
  Kernel kernel;
  Reply r = Exchange(IoctlHeader(3, 11), Block(12), kernel);
  // Control/ADR, track 3 in BCD, index 1, 01:02:03 in the track, 0, 11:04:03 on the disc.
  EXPECT_EQ(Head(r.block, 11), (Bytes{12, 0x01, 0x03, 0x01, 1, 2, 3, 0, 11, 4, 3}));
  EXPECT_EQ(r.Status(), 0x0300);  // done, busy

  // The position stays the same; the busy bit follows the audio status alone.
  kernel.audio = CDROM_AUDIO_PAUSED;
  r = Exchange(IoctlHeader(3, 11), Block(12), kernel);
  EXPECT_EQ(r.Status(), 0x0100);  // paused: not busy
}

TEST(CdTranslate, DeviceStatusFollowsTheTray) {
  const struct {
    int drive;
    // An open tray sets bit 0 of the low byte; bit 3 of the high byte means no disc. When the
    // drive has no information, the mixed disc status counts as a disc.
    uint8_t low, high;
  } cases[] = {{CDS_DISC_OK, 0x16, 0x02}, {CDS_TRAY_OPEN, 0x17, 0x0A}, {CDS_NO_DISC, 0x16, 0x0A},
               {CDS_DRIVE_NOT_READY, 0x16, 0x0A}, {CDS_NO_INFO, 0x16, 0x02}};  // disc status: mixed
  for (const auto& c : cases) {
    Kernel kernel;
    kernel.driveStatus = c.drive;
    // With nothing playing the status is plain done, 0x0100, even without a disc.
    kernel.audio = CDROM_AUDIO_NO_STATUS;
    Reply r = Exchange(IoctlHeader(3, 5), Block(6), kernel);
    EXPECT_EQ(Head(r.block, 5), (Bytes{6, c.low, c.high, 0, 0})) << c.drive;
    EXPECT_EQ(r.Status(), 0x0100) << c.drive;
  }
}

TEST(CdTranslate, PlayStopResumeAndTheAudioStatus) {
  Kernel kernel;
  CdPlayMemory memory;
  // Red Book 2:00:00 for 24760 - 9000 frames: to 5:30:10.
  Reply play = Exchange(PlayHeader(1, 0x00020000, 24760 - 9000), {}, kernel, memory);
  // Two minutes are 9000 frames at 75 a second, so the end is frame 24760: 5 minutes are 22500, 30
  // seconds 2250, and 10 are left.
  ASSERT_EQ(play.calls.size(), 1u);
  const cdrom_msf& m = play.calls[0].msf;
  EXPECT_EQ((Bytes{m.cdmsf_min0, m.cdmsf_sec0, m.cdmsf_frame0, m.cdmsf_min1, m.cdmsf_sec1, m.cdmsf_frame1}),
            (Bytes{2, 0, 0, 5, 30, 10}));
  EXPECT_EQ(play.Status(), 0x0300);

  // HSG sector 0 is Red Book 00:02:00.
  Reply hsg = Exchange(PlayHeader(0, 0, 75), {}, kernel);
  // 75 frames are one second, hence the end at second 3. This play has a memory of its own, so the
  // status below still reports the first one.
  EXPECT_EQ(hsg.calls[0].msf.cdmsf_sec0, 2);
  EXPECT_EQ(hsg.calls[0].msf.cdmsf_sec1, 3);

  kernel.audio = CDROM_AUDIO_PAUSED;
  Reply status = Exchange(IoctlHeader(3, 11), Block(15), kernel, memory);
  // Paused; the last play from 2:00:00 to 5:30:10.
  EXPECT_EQ(Head(status.block, 11), (Bytes{15, 1, 0, 0, 0, 2, 0, 10, 30, 5, 0}));

  // A paused disc stops at a second stop; resume plays.
  Reply stop = Exchange(ShortHeader(133), {}, kernel);
  EXPECT_EQ(stop.calls.back().request, unsigned(CDROMSTOP));
  EXPECT_EQ(Exchange(ShortHeader(136), {}, kernel).Status(), 0x0300);
}

TEST(CdTranslate, FailuresSetTheErrorBit) {
  Kernel none;
  none.failWith = ENOMEDIUM;
  // Error and done with code 2. On a play, EIO gives code 12 instead, so the errno decides the
  // code.
  EXPECT_EQ(Exchange(IoctlHeader(3, 7), Block(10), none).Status(), 0x8102);  // not ready
  Reply status = Exchange(IoctlHeader(3, 5), Block(6), none);
  EXPECT_EQ(status.Status(), 0x8102);
  // The block is filled in even though the request fails.
  EXPECT_EQ(status.block[2] & 0x08, 0x08);  // and no disc
  EXPECT_EQ(Exchange(PlayHeader(1, 0x00020000, 75), {}, none).Status(), 0x8102);

  Kernel data;
  data.failWith = EIO;  // a drive asked to play a data track
  EXPECT_EQ(Exchange(PlayHeader(1, 0x00020000, 75), {}, data).Status(), 0x810C);

  Kernel kernel;
  const struct {
    const char* name;
    Bytes header, block;
  } unknown[] = {{"IOCTL input 99", IoctlHeader(3, 1), Block(99)},
                 {"IOCTL output 1", IoctlHeader(12, 2), Block(1)},
                 {"command 200", ShortHeader(200), {}},
                 {"addressing mode 2", PlayHeader(2, 0, 75), {}},
                 {"IOCTL without a control block", IoctlHeader(3, 5), {}}};
  for (const auto& u : unknown) {
    Reply r = Exchange(u.header, u.block, kernel);
    // Refused with code 3 before any call reaches the drive, also when the block is null.
    EXPECT_TRUE(r.calls.empty()) << u.name;
    EXPECT_EQ(r.Status(), 0x8103) << u.name;
  }
}
