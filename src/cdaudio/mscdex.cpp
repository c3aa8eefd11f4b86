/*
 * Drives a CD-ROM through MSCDEX device requests and keeps the result in three shared tables: the
 * drives found, the last known drive state and the track list. CdInit has to run first, because
 * the functions that talk to the drive return at once while the drive count is zero. CdReadToc
 * then fills the track table that the play functions take their start and end addresses from.
 * After acting, the public commands ask the drive for its state again, so callers read CdState
 * instead of a return value.
 */
#include "cdaudio/mscdex.h"

#include <algorithm>

#include "platform/cdrom.h"
#include "platform/machine.h"
#include "platform/record.h"
#include "ui/draw.h"
#include "ui/window.h"

namespace cdaudio {

DriveInfo CdDrive;
DriveState CdState;
TrackTable CdTracks;

namespace {

using namespace platform::cdcommand;
using platform::cdstatus::Busy;
using platform::cdstatus::Error;

// IOCTL sub-functions: code and transfer count.
struct Ioctl {
  uint8_t command, code, count;
};
constexpr Ioctl DeviceStatusInfo{IoctlInput, 6, 5};
constexpr Ioctl AudioDiskInfo{IoctlInput, 10, 7};
constexpr Ioctl AudioTrackInfo{IoctlInput, 11, 7};
constexpr Ioctl QChannelInfo{IoctlInput, 12, 11};
constexpr Ioctl AudioStatusInfo{IoctlInput, 15, 11};
constexpr Ioctl EjectDisk{IoctlOutput, 0, 1};
constexpr Ioctl ResetDrive{IoctlOutput, 2, 1};
constexpr Ioctl CloseTray{IoctlOutput, 5, 1};

constexpr uint8_t DataTrack = 0x40;  // control byte

// One buffer for IOCTL requests, one for play, stop and resume, and the control block.
std::array<uint8_t, 26> IoctlHeader{};
std::array<uint8_t, 22> AudioHeader{};
std::array<uint8_t, 130> ControlBlock{};

using record::Get16;
using record::Get32;
using record::Put32;

// The driver's answer comes back in the header itself: the status word is read from bytes 3 and 4
// after the call.
uint16_t Send(uint8_t* header, uint8_t* transfer) {
  platform::Current().cdrom().SendRequest(CdDrive.FirstDrive, header, transfer);
  return Get16(header + 3);
}

// Both buffers are wiped on entry and the answer lands in ControlBlock, so a caller must take what
// it needs from there before the next Request.
uint16_t Request(const Ioctl& r, uint8_t parameter = 0) {
  ControlBlock.fill(0);
  ControlBlock[0] = r.code;
  ControlBlock[1] = parameter;
  IoctlHeader.fill(0);
  IoctlHeader[0] = 26;
  IoctlHeader[2] = r.command;
  IoctlHeader[18] = r.count;  // the transfer address is the control block, passed beside
  return Send(IoctlHeader.data(), ControlBlock.data());
}

uint16_t AudioRequest(uint8_t command, uint32_t start = 0, uint32_t frames = 0) {
  AudioHeader.fill(0);
  AudioHeader[0] = command == PlayAudio ? 22 : 13;
  AudioHeader[2] = command;
  if (command == PlayAudio) {
    AudioHeader[13] = 1;  // Red Book addressing
    Put32(&AudioHeader[14], start);
    Put32(&AudioHeader[18], frames);
  }
  return Send(AudioHeader.data(), nullptr);
}

void DeviceStatusRequest() {
  const uint16_t status = Request(DeviceStatusInfo);
  const uint32_t parameters = Get32(&ControlBlock[1]);
  // A drive that cannot answer shows no disc rather than a disc it cannot read.
  const bool ok = (status & Error) == 0;
  CdState.DoorOpen = ok && (parameters & 0x0001) != 0;
  CdState.DoorUnlocked = ok && (parameters & 0x0002) != 0;
  // This bit is set when the drive is empty, so the test is inverted, unlike the two above.
  CdState.DiscPresent = ok && (parameters & 0x0800) == 0;
}

// The requests whose busy bit tells whether the disc plays.
uint16_t PlayStateRequest(const Ioctl& r, uint8_t parameter = 0) {
  const uint16_t status = Request(r, parameter);
  CdState.Playing = (status & Busy) != 0;
  return status;
}

void AudioStatusRequest() {
  const uint16_t status = PlayStateRequest(AudioStatusInfo);
  CdState.Paused = (status & Error) == 0 && (Get16(&ControlBlock[1]) & 1) != 0;
}

void Stop() {
  AudioRequest(StopAudio);
  CdState.Playing = false;
}

// Plays from the track through to the end of the last one, not just the one track. Addresses are
// packed as minute, second and frame, so both are turned into frames before subtracting: 0:02:00
// to 3:10:00 is 14250 - 150 = 14100 frames. The track must be in the table; both callers check
// CdHasTrack first.
void PlayFrom(int track) {
  const uint32_t start = CdTracks.Tracks[size_t(track)].Start;
  const uint32_t end = CdTracks.Tracks[CdTracks.LastTrack].End;
  const uint16_t status = AudioRequest(PlayAudio, start, RedBookFrames(end) - RedBookFrames(start));
  CdState.Playing = (status & Error) == 0;
}

// "Accessing CD-ROM drive.." over columns 27..54, rows 12..14 while the drive works.
void OpenBusyWindow() {
  ui::OpenWindow(28, 13, 53, 13, ui::SingleFrame, 0x4F, true, "", 0, ui::AlignLeft, true);
  ui::WriteAt("Accessing CD-ROM drive..", 13, 29, 0x4F);
}

// Skips leading tracks that are data or give an error, then records the rest. With tracks 1 to 3
// and track 1 data, FirstAudio is 2, track 2 ends where track 3 starts, and track 3 ends at the
// lead-out. If no audio track is found, FirstAudio ends up one above LastTrack, which
// CdAudioTrackCount reads as none. A data track after the first audio one stays in the table.
void ReadTrackTable(uint8_t lowest, uint8_t highest, uint32_t leadOut) {
  CdTracks = TrackTable{};
  uint8_t first = lowest;
  while (first <= highest) {
    const uint16_t status = PlayStateRequest(AudioTrackInfo, first);
    if ((status & Error) == 0 && (ControlBlock[6] & DataTrack) == 0) break;
    ++first;
  }
  CdTracks.FirstAudio = first;
  CdTracks.LastTrack = highest;
  for (int t = first; t <= highest; ++t) {
    PlayStateRequest(AudioTrackInfo, uint8_t(t));
    TrackRec& rec = CdTracks.Tracks[size_t(t)];
    rec.Number = uint8_t(t);
    rec.Start = Get32(&ControlBlock[2]);
    rec.Control = ControlBlock[6];
    if (t > first) CdTracks.Tracks[size_t(t - 1)].End = rec.Start;
  }
  if (first <= highest) CdTracks.Tracks[highest].End = leadOut;
}

}  // namespace

uint32_t RedBook(uint8_t minute, uint8_t second, uint8_t frame) { return frame | second << 8 | uint32_t(minute) << 16; }

// A second has 75 frames and a minute 4500, so 2:03:10 gives 9000 + 225 + 10 = 9235.
uint32_t RedBookFrames(uint32_t redBook) {
  return (redBook >> 16 & 0xFF) * 4500 + (redBook >> 8 & 0xFF) * 75 + (redBook & 0xFF);
}

void CdInit() {
  CdDrive = DriveInfo{};
  CdState = DriveState{};
  CdTracks = TrackTable{};
  platform::CdRom& mscdex = platform::Current().cdrom();
  int first = 0;
  const int count = mscdex.DriveCount(first);
  if (count == 0) return;
  CdDrive.DriveCount = int16_t(count);
  CdDrive.FirstDrive = int16_t(first);
  mscdex.DeviceList(CdDrive.DeviceList.data());
  mscdex.DriveLetters(CdDrive.DriveLetters.data());
  mscdex.Version(CdDrive.VersionMajor, CdDrive.VersionMinor);
  if (CdDrive.VersionMajor == 0 && CdDrive.VersionMinor == 0) CdDrive.VersionMajor = 1;
}

bool CdPresent() { return CdDrive.DriveCount > 0; }

void CdDeviceStatus() {
  if (!CdPresent()) return;
  AudioStatusRequest();
  DeviceStatusRequest();
}

void CdReadToc() {
  if (!CdPresent()) return;
  OpenBusyWindow();
  platform::Delay(100);
  DeviceStatusRequest();
  const uint16_t status = PlayStateRequest(AudioDiskInfo);
  // These three are copied out now because the track requests below overwrite ControlBlock.
  const uint8_t lowest = ControlBlock[1];
  const uint8_t highest = std::min<uint8_t>(ControlBlock[2], 99);  // the table's last place
  const uint32_t leadOut = Get32(&ControlBlock[3]);
  if (CdState.Playing) Stop();  // the drive pauses a playing disc
  if ((status & Error) != 0 || lowest == 0) CdTracks = TrackTable{};
  else ReadTrackTable(lowest, highest, leadOut);
  ui::CloseWindow();
  CdDeviceStatus();
}

int CdAudioTrackCount() {
  if (CdTracks.FirstAudio == 0 || CdTracks.FirstAudio > CdTracks.LastTrack) return 0;
  return CdTracks.LastTrack - CdTracks.FirstAudio + 1;
}

bool CdHasTrack(int track) {
  return CdAudioTrackCount() > 0 && track >= CdTracks.FirstAudio && track <= CdTracks.LastTrack;
}

// A paused disc resumes where it stood and the track number is ignored; it counts only when the
// disc is stopped.
void CdPlayTrack(int track) {
  if (!CdPresent() || CdState.Playing) return;
  if (CdState.Paused) {
    AudioRequest(ResumeAudio);
  } else {
    if (!CdHasTrack(track)) return;
    PlayFrom(track);
  }
  CdDeviceStatus();  // the audio status first
}

void CdRestartAt(int track) {
  if (!CdPresent() || !CdHasTrack(track)) return;
  if (CdState.Playing) Stop();
  PlayFrom(track);
  AudioRequest(ResumeAudio);
  CdDeviceStatus();
}

void CdPause() {
  if (!CdPresent()) return;
  if (!CdState.Paused) Stop();  // a second stop would end the play
  CdDeviceStatus();
}

// The reset is sent only when the disc plays or is paused; otherwise just the device status is
// refreshed. CdEject and CdCloseTray call this with their own busy window open, so a second one
// may open and close inside it.
void CdStopReset() {
  if (!CdPresent()) return;
  if (CdState.Playing || CdState.Paused) {
    OpenBusyWindow();
    platform::Delay(100);
    Request(ResetDrive);
    CdState.Playing = false;
    AudioStatusRequest();
    ui::CloseWindow();
  }
  DeviceStatusRequest();
}

void CdEject() {
  if (!CdPresent()) return;
  OpenBusyWindow();
  CdStopReset();
  Request(EjectDisk);
  ui::CloseWindow();
  CdDeviceStatus();
}

void CdCloseTray() {
  if (!CdPresent()) return;
  OpenBusyWindow();
  Request(CloseTray);
  CdStopReset();
  // Gives the drive a second after the tray closes before its state is read.
  platform::Delay(1000);
  ui::CloseWindow();
  CdDeviceStatus();
}

CdTime CdPosition() {
  CdTime time;
  if (!CdPresent()) return time;
  if ((Request(QChannelInfo) & Error) == 0) {
    // The track number arrives in BCD, so 0x12 becomes 1 * 10 + 2 = 12. The position must be taken
    // before CdDeviceStatus reuses ControlBlock; if the request fails, the default CdTime is
    // returned.
    const uint8_t bcd = ControlBlock[2];
    time = {uint8_t((bcd >> 4) * 10 + (bcd & 0x0F)), ControlBlock[4], ControlBlock[5], ControlBlock[6]};
  }
  CdDeviceStatus();
  return time;
}

}  // namespace cdaudio
