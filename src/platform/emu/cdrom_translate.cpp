/*
 * Turns a driver request into a series of CD-ROM ioctls, and their answers into the request's
 * status and data. Plan is worked out afresh from the request and the answers so far, and
 * NextCdIoctl hands out the entry whose index equals the number of answers. The caller runs each
 * call, appends it and asks again until none is left, then gives the same header, block and
 * answers to BuildCdReply. There Outcome checks the answers against the plan before InputReply
 * reads them by position, and a successful play updates the range that a later audio status
 * request reports.
 */
#include "platform/emu/cdrom_translate.h"

#include <cerrno>
#include <climits>

#include "platform/record.h"

namespace platform::emu {

namespace {

using namespace cdcommand;

// The first byte of the control block.
constexpr uint8_t DeviceStatus = 6;
constexpr uint8_t MediaChanged = 9;
constexpr uint8_t AudioDiskInfo = 10;
constexpr uint8_t AudioTrackInfo = 11;
constexpr uint8_t QChannelInfo = 12;
constexpr uint8_t AudioStatusInfo = 15;
constexpr uint8_t EjectDisk = 0;
constexpr uint8_t ResetDrive = 2;
constexpr uint8_t CloseTray = 5;

// Device parameter bits: door open, door unlocked, cooked and raw reading, data and audio,
// HSG and Red Book addressing, no disc.
constexpr uint32_t DoorOpen = 0x0001;
constexpr uint32_t Capabilities = 0x0002 | 0x0004 | 0x0010 | 0x0200;
constexpr uint32_t NoDisc = 0x0800;

// Red Book 00:02:00, where HSG sector 0 lies.
constexpr uint32_t HsgOrigin = 150;

using record::Get32;
using record::Put16;
using record::Put32;

// Two decimal digits, one in each nibble, for 0 to 99: track 12 becomes 1 << 4 | 2, which is 0x12.
uint8_t Bcd(uint8_t v) { return uint8_t((v / 10) << 4 | v % 10); }

uint32_t RedBookOfMsf(const cdrom_msf0& m) { return uint32_t(m.frame) | uint32_t(m.second) << 8 | uint32_t(m.minute) << 16; }

CdIoctl Call(unsigned long request, long arg = 0) {
  CdIoctl c;
  c.request = request;
  c.arg = arg;
  return c;
}

// The format goes in before the call: it makes the kernel fill the msf side of the address unions,
// the side InputReply reads.
CdIoctl SubChannel() {
  CdIoctl c = Call(CDROMSUBCHNL);
  c.subchnl.cdsc_format = CDROM_MSF;
  return c;
}

CdIoctl TocEntry(uint8_t track) {
  CdIoctl c = Call(CDROMREADTOCENTRY);
  c.tocentry.cdte_track = track;
  c.tocentry.cdte_format = CDROM_MSF;
  return c;
}

// A play request's range in frames, Red Book or HSG addressing; false for another mode.
bool PlayRange(const uint8_t* header, uint32_t& start, uint32_t& end) {
  const uint32_t from = Get32(header + 14);
  // Both modes end up as absolute frames: Red Book 0x000200 is 2 * 75 = 150, and HSG sector 0 is 0
  // + 150, the same place.
  if (header[13] == 1) start = FramesOf(from);
  else if (header[13] == 0) start = from + HsgOrigin;
  else return false;
  // The length is a plain frame count in either mode, so it is added after the start has been
  // converted.
  end = start + Get32(header + 18);
  return true;
}

// The end is the start plus the length: 75 frames from frame 150 play from 00:02:00 to 00:03:00.
CdIoctl PlayMsf(uint32_t start, uint32_t end) {
  const cdrom_msf0 from = MsfOf(start), to = MsfOf(end);
  CdIoctl c = Call(CDROMPLAYMSF);
  c.msf = {from.minute, from.second, from.frame, to.minute, to.second, to.frame};
  return c;
}

// Some of these calls answer with a positive number, such as a drive state, so a result counts as
// failed only when negative.
bool Ok(const CdIoctl& c) { return c.result >= 0; }
bool AudioPlaying(const CdIoctl& c) { return Ok(c) && c.subchnl.cdsc_audiostatus == CDROM_AUDIO_PLAY; }

// Every call the request needs, as far as the answers so far decide them. Empty for a request
// that no driver would take.
std::vector<CdIoctl> Plan(const uint8_t* header, const uint8_t* block, const std::vector<CdIoctl>& answered) {
  switch (header[2]) {
    // Each input plan ends with the subchannel call, because Outcome takes the busy bit from the
    // last answer.
    case IoctlInput:
      if (block == nullptr) return {};
      switch (block[0]) {
        case DeviceStatus: return {Call(CDROM_DRIVE_STATUS, CDSL_CURRENT), Call(CDROM_DISC_STATUS), SubChannel()};
        case MediaChanged: return {Call(CDROM_MEDIA_CHANGED, CDSL_CURRENT), SubChannel()};
        case AudioDiskInfo: return {Call(CDROMREADTOCHDR), TocEntry(CDROM_LEADOUT), SubChannel()};
        case AudioTrackInfo: return {TocEntry(block[1]), SubChannel()};
        case QChannelInfo:
        case AudioStatusInfo: return {SubChannel()};
        default: return {};
      }
    case IoctlOutput:
      if (block == nullptr) return {};
      switch (block[0]) {
        case EjectDisk: return {Call(CDROMEJECT)};
        case ResetDrive: return {Call(CDROMSTOP)};
        case CloseTray: return {Call(CDROMCLOSETRAY)};
        default: return {};
      }
    case PlayAudio: {
      uint32_t start = 0, end = 0;
      // A play of 0 frames needs no ioctl, so its plan is as empty as a refused one; KnownRequest
      // tells the two apart.
      if (!PlayRange(header, start, end) || end == start) return {};
      return {PlayMsf(start, end)};
    }
    case StopAudio:
      // A playing disc pauses; a paused or idle one stops.
      if (answered.empty()) return {SubChannel()};
      // The subchannel call stays in front on the second pass, so that index 1 is the call still
      // to be made. If it failed, the disc counts as not playing and is stopped.
      return {SubChannel(), Call(AudioPlaying(answered[0]) ? CDROMPAUSE : CDROMSTOP)};
    case ResumeAudio: return {Call(CDROMRESUME)};
    default: return {};
  }
}

bool KnownRequest(const uint8_t* header, const uint8_t* block) {
  uint32_t start = 0, end = 0;
  if (header[2] == PlayAudio) return PlayRange(header, start, end);  // a play of 0 frames is fine
  // Without answers a stop request still plans its first call, so an empty plan here means a
  // refused request.
  return !Plan(header, block, {}).empty();
}

uint16_t ErrorCode(int error) {
  switch (error) {
    case ENOMEDIUM: case ENXIO: case ENODEV: case ENOENT: case EAGAIN: case EBUSY: return cdstatus::NotReady;
    case ENOTTY: case ENOSYS: return cdstatus::UnknownCommand;
    default: return cdstatus::GeneralFailure;
  }
}

uint32_t DeviceParameters(const CdIoctl& drive, const CdIoctl& disc) {
  // A failed drive status is treated like a drive that gives no information, which leaves the
  // decision to the disc status below.
  int state = Ok(drive) ? drive.result : CDS_NO_INFO;
  if (state == CDS_TRAY_OPEN) return Capabilities | DoorOpen | NoDisc;
  if (state == CDS_NO_DISC || state == CDS_DRIVE_NOT_READY) return Capabilities | NoDisc;
  if (state == CDS_DISC_OK) return Capabilities;
  // A drive that cannot tell: what the disc status says.
  if (!Ok(disc) || disc.result == CDS_NO_DISC || disc.result == CDS_TRAY_OPEN) return Capabilities | NoDisc;
  return Capabilities;
}

// The reply of an IOCTL input request; false when the driver has no answer.
bool InputReply(uint8_t* block, const std::vector<CdIoctl>& a, const CdPlayMemory& memory) {
  switch (block[0]) {
    case DeviceStatus:
      Put32(block + 1, DeviceParameters(a[0], a[1]));
      // One working answer of the two is enough to describe the drive; the request fails when both
      // calls did.
      return Ok(a[0]) || Ok(a[1]);
    case MediaChanged:
      block[1] = !Ok(a[0]) ? 0 : a[0].result == 1 ? 0xFF : 1;  // don't know, changed, not changed
      return true;
    case AudioDiskInfo:
      if (!Ok(a[0]) || !Ok(a[1])) return false;
      block[1] = a[0].tochdr.cdth_trk0;
      block[2] = a[0].tochdr.cdth_trk1;
      Put32(block + 3, RedBookOfMsf(a[1].tocentry.cdte_addr.msf));
      return true;
    case AudioTrackInfo:
      if (!Ok(a[0])) return false;
      Put32(block + 2, RedBookOfMsf(a[0].tocentry.cdte_addr.msf));
      // Control bits in the high nibble, ADR in the low one: control 4 with ADR 1 gives 0x41.
      block[6] = uint8_t(a[0].tocentry.cdte_ctrl << 4 | a[0].tocentry.cdte_adr);
      return true;
    case QChannelInfo: {
      if (!Ok(a[0])) return false;
      const cdrom_subchnl& q = a[0].subchnl;
      block[1] = uint8_t(q.cdsc_ctrl << 4 | q.cdsc_adr);
      block[2] = Bcd(q.cdsc_trk);
      block[3] = Bcd(q.cdsc_ind);
      block[4] = q.cdsc_reladdr.msf.minute;
      block[5] = q.cdsc_reladdr.msf.second;
      block[6] = q.cdsc_reladdr.msf.frame;
      block[7] = 0;
      block[8] = q.cdsc_absaddr.msf.minute;
      block[9] = q.cdsc_absaddr.msf.second;
      block[10] = q.cdsc_absaddr.msf.frame;
      return true;
    }
    case AudioStatusInfo:
      if (!Ok(a[0])) return false;
      Put16(block + 1, a[0].subchnl.cdsc_audiostatus == CDROM_AUDIO_PAUSED ? 1 : 0);
      // The range comes from the last successful play, not from the drive, and pausing or resuming
      // leaves it as it was.
      Put32(block + 3, memory.start);
      Put32(block + 7, memory.end);
      return true;
    default:
      return false;
  }
}

// 0, or the error code of a request that failed; busy while the disc plays.
uint16_t Outcome(const uint8_t* header, uint8_t* block, const std::vector<CdIoctl>& answered, CdPlayMemory& memory,
                 bool& busy) {
  // The checks read the control block again to rebuild the plan, so they must come before
  // InputReply writes its data there.
  if (!KnownRequest(header, block)) return cdstatus::UnknownCommand;
  // A caller that stopped early gets a failure here; past this line the fixed indexes into the
  // answers are within bounds.
  if (answered.size() < Plan(header, block, answered).size()) return cdstatus::GeneralFailure;
  if (header[2] == IoctlInput) {
    // The driver reports a play in progress with every IOCTL input request.
    busy = AudioPlaying(answered.back());
    return InputReply(block, answered, memory) ? 0 : ErrorCode(answered[0].error);
  }
  for (const CdIoctl& c : answered)
    if (!Ok(c) && c.request != CDROMSUBCHNL) return ErrorCode(c.error);
  if (header[2] == PlayAudio) {
    uint32_t start = 0, end = 0;
    PlayRange(header, start, end);
    memory = {RedBookOf(start), RedBookOf(end)};
    // A play of 0 frames succeeds without any call: the range is remembered, but the drive is not
    // reported busy.
    busy = !answered.empty();
  }
  if (header[2] == ResumeAudio) busy = true;
  return 0;
}

}  // namespace

// A minute is 60 * 75 = 4500 frames: 4650 frames give frame 0, second 62 % 60 = 2 and minute 1, so
// 0x010200.
uint32_t RedBookOf(uint32_t frames) { return frames % 75 | (frames / 75 % 60) << 8 | (frames / 4500) << 16; }

uint32_t FramesOf(uint32_t redBook) {
  return (redBook >> 16 & 0xFF) * 4500 + (redBook >> 8 & 0xFF) * 75 + (redBook & 0xFF);
}

cdrom_msf0 MsfOf(uint32_t frames) {
  return {uint8_t(frames / 4500), uint8_t(frames / 75 % 60), uint8_t(frames % 75)};
}

uint32_t FramesOf(const cdrom_msf0& msf) { return msf.minute * 4500u + msf.second * 75u + msf.frame; }

std::optional<CdIoctl> NextCdIoctl(const uint8_t* header, const uint8_t* block, const std::vector<CdIoctl>& answered) {
  std::vector<CdIoctl> plan = Plan(header, block, answered);
  // Having as many answers as plan entries ends the caller's loop; a refused request ends it at
  // once, before any ioctl.
  if (answered.size() >= plan.size()) return std::nullopt;
  return plan[answered.size()];
}

void BuildCdReply(uint8_t* header, uint8_t* block, const std::vector<CdIoctl>& answered, CdPlayMemory& memory) {
  bool busy = false;
  const uint16_t error = Outcome(header, block, answered, memory, busy);
  uint16_t status = cdstatus::Done;
  if (busy) status |= cdstatus::Busy;
  // Busy and error can stand together: an input request that fails while the disc plays reports
  // both.
  if (error != 0) status = uint16_t(status | cdstatus::Error | error);
  Put16(header + 3, status);
}

}  // namespace platform::emu
