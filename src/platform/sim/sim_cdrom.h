// The sim machine's CD-ROM drive, answering the Linux CD-ROM ioctls as the kernel would: a disc
// as a table of tracks, the tray, and a play position that follows the virtual clock.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/emu/cdrom_mscdex.h"
#include "platform/timer.h"

namespace platform::sim {

struct SimTrack {
  uint32_t frames;  // length, 75 a second
  bool data = false;
};

// Track 1 starts at 00:02:00; the lead-out follows the last track.
struct SimDisc {
  std::vector<SimTrack> tracks;
  // `count` audio tracks of `seconds` each; with dataTrack1 the first of them is a data track.
  static SimDisc Audio(int count, int seconds, bool dataTrack1 = false);
};

class SimCdDrive : public emu::CdDevice {
 public:
  explicit SimCdDrive(Timer& clock) : clock_(clock) {}

  void Insert(SimDisc disc);     // the tray closes with the disc in it
  void PutOnTray(SimDisc disc);  // the tray stands open with the disc on it
  void Remove();                 // the disc is taken away; the tray stays as it is
  bool TrayOpen() const { return trayOpen_; }
  int OpenFailure = 0;        // errno that opening the device gives; 0 opens
  int Opens = 0;              // times the device was opened (or tried)
  std::vector<emu::CdIoctl> Calls;  // every call run, as it was asked
  // Absolute frame where the play stands now, and the audio status as the kernel reports it.
  uint32_t Position();
  uint8_t AudioStatus();

  int Open() override {
    ++Opens;
    return OpenFailure;
  }
  void Run(emu::CdIoctl& call) override;
  void Close() override {}

 private:
  void Fail(emu::CdIoctl& call, int error);
  uint32_t TrackStart(size_t index) const;  // 0-based track index; tracks.size() = lead-out
  size_t TrackAt(uint32_t frame) const;     // 0-based
  void SubChannel(emu::CdIoctl& call);
  void Play(emu::CdIoctl& call);

  Timer& clock_;
  SimDisc disc_;
  bool hasDisc_ = false;
  bool trayOpen_ = false;
  bool changed_ = false;
  enum class State { Idle, Playing, Paused, Completed } state_ = State::Idle;
  uint32_t from_ = 150;  // where the play (re)started, or where it stands when not playing
  uint32_t end_ = 150;
  uint64_t startedAt_ = 0;
};

}  // namespace platform::sim
