// CD audio through MSCDEX: detection, the device-driver requests sent to the first CD-ROM
// drive, the drive state they leave behind and the table of tracks of the loaded disc.
#pragma once

#include <array>
#include <cstdint>

namespace cdaudio {

// Filled once by CdInit.
struct DriveInfo {
  int16_t DriveCount = 0;  // 0: no MSCDEX or no drive
  int16_t FirstDrive = 0;  // 0 = A:
  uint8_t VersionMajor = 0, VersionMinor = 0;
  std::array<uint8_t, 26> DriveLetters{};
  std::array<uint8_t, 130> DeviceList{};
};
extern DriveInfo CdDrive;

// Updated by the requests, read by the panel.
struct DriveState {
  bool DoorOpen = false;
  bool DoorUnlocked = false;
  bool DiscPresent = false;
  bool Playing = false;
  bool Paused = false;
};
extern DriveState CdState;

struct TrackRec {
  uint8_t Number = 0;
  uint32_t Start = 0;  // Red Book
  uint32_t End = 0;    // the next track's start, the lead-out for the last
  uint8_t Control = 0;
};

// Rebuilt by CdReadToc; tracks are indexed by their own number.
struct TrackTable {
  uint8_t FirstAudio = 0;
  uint8_t LastTrack = 0;  // the disc's highest track
  std::array<TrackRec, 100> Tracks{};
};
extern TrackTable CdTracks;

// Where the play stands: track (decimal) and the running time within it.
struct CdTime {
  uint8_t Track = 0, Minute = 0, Second = 0, Frame = 0;
};

// Red Book dwords hold frame, second, minute and a zero byte from the lowest byte up.
uint32_t RedBook(uint8_t minute, uint8_t second, uint8_t frame);
uint32_t RedBookFrames(uint32_t redBook);  // 75 frames a second

void CdInit();
bool CdPresent();
void CdReadToc();
int CdAudioTrackCount();
bool CdHasTrack(int track);  // an audio track of the table
void CdPlayTrack(int track);
void CdRestartAt(int track);
void CdPause();
void CdStopReset();
void CdEject();
void CdCloseTray();
CdTime CdPosition();
void CdDeviceStatus();

}  // namespace cdaudio
