/*
 * Answers CD-ROM requests from a table of track lengths, a few tray and disc flags, and a play
 * state. No timer drives a play: its place is worked out from the clock whenever it is asked for,
 * and that same look notices that the end has passed. Run takes tray and media requests first,
 * then turns the rest away unless a disc with tracks is in the closed drive. Places are absolute
 * frames, 75 a second, turned into minutes, seconds and frames at the edges.
 */
#include "platform/sim/sim_cdrom.h"

#include <cerrno>

namespace platform::sim {

using emu::FramesOf;
using emu::MsfOf;

namespace {

constexpr uint32_t FirstTrackStart = 150;  // 00:02:00

}  // namespace

SimDisc SimDisc::Audio(int count, int seconds, bool dataTrack1) {
  SimDisc disc;
  for (int t = 1; t <= count; ++t) disc.tracks.push_back({uint32_t(seconds) * 75, dataTrack1 && t == 1});
  return disc;
}

void SimCdDrive::Insert(SimDisc disc) {
  PutOnTray(std::move(disc));
  // Must follow PutOnTray, which leaves the tray open.
  trayOpen_ = false;
}

void SimCdDrive::PutOnTray(SimDisc disc) {
  disc_ = std::move(disc);
  hasDisc_ = true;
  trayOpen_ = true;
  changed_ = true;
  state_ = State::Idle;
  from_ = end_ = FirstTrackStart;
}

void SimCdDrive::Remove() {
  hasDisc_ = false;
  changed_ = true;
  state_ = State::Idle;
}

// Sums the lengths of the tracks before this one. With two tracks of 60 seconds the starts are 150
// and 4650, and index 2 gives the lead-out, 9150.
uint32_t SimCdDrive::TrackStart(size_t index) const {
  uint32_t start = FirstTrackStart;
  for (size_t i = 0; i < index && i < disc_.tracks.size(); ++i) start += disc_.tracks[i].frames;
  return start;
}

size_t SimCdDrive::TrackAt(uint32_t frame) const {
  // Stops at the last track, so a frame at or past the lead-out still gives a valid index; one
  // before the first track gives 0.
  size_t i = 0;
  while (i + 1 < disc_.tracks.size() && TrackStart(i + 1) <= frame) ++i;
  return i;
}

uint32_t SimCdDrive::Position() {
  if (state_ == State::Playing) {
    // Multiplying before dividing keeps the part seconds: 500 ms gives 37 frames, where dividing
    // first would give 0.
    const uint64_t played = (clock_.Milliseconds() - startedAt_) * 75 / 1000;
    if (from_ + played >= end_) {
      state_ = State::Completed;
      from_ = end_;
    } else {
      return from_ + uint32_t(played);
    }
  }
  return from_;
}

uint8_t SimCdDrive::AudioStatus() {
  Position();  // a play that reached its end has completed
  switch (state_) {
    case State::Playing: return CDROM_AUDIO_PLAY;
    case State::Paused: return CDROM_AUDIO_PAUSED;
    case State::Completed: return CDROM_AUDIO_COMPLETED;
    default: return CDROM_AUDIO_NO_STATUS;
  }
}

void SimCdDrive::Fail(emu::CdIoctl& call, int error) {
  call.result = -1;
  call.error = error;
}

void SimCdDrive::SubChannel(emu::CdIoctl& call) {
  cdrom_subchnl& q = call.subchnl;
  // Position comes first because it may move the state to Completed, and the track and both
  // addresses must come from one and the same frame.
  const uint32_t at = Position();
  const size_t track = TrackAt(at);
  q.cdsc_audiostatus = AudioStatus();
  q.cdsc_adr = 1;
  q.cdsc_ctrl = disc_.tracks[track].data ? CDROM_DATA_TRACK : 0;
  q.cdsc_trk = uint8_t(track + 1);
  q.cdsc_ind = 1;
  q.cdsc_absaddr.msf = MsfOf(at);
  q.cdsc_reladdr.msf = MsfOf(at - TrackStart(track));
}

void SimCdDrive::Play(emu::CdIoctl& call) {
  const cdrom_msf& m = call.msf;
  const uint32_t start = FramesOf({m.cdmsf_min0, m.cdmsf_sec0, m.cdmsf_frame0});
  uint32_t end = FramesOf({m.cdmsf_min1, m.cdmsf_sec1, m.cdmsf_frame1});
  const uint32_t leadOut = TrackStart(disc_.tracks.size());
  // The start must lie on the disc and before the end. An end past the lead-out is no error and is
  // cut back to it below.
  if (start < FirstTrackStart || start >= leadOut || end <= start) return Fail(call, EINVAL);
  if (disc_.tracks[TrackAt(start)].data) return Fail(call, EIO);  // the drive plays no data
  if (end > leadOut) end = leadOut;
  state_ = State::Playing;
  from_ = start;
  end_ = end;
  startedAt_ = clock_.Milliseconds();
}

void SimCdDrive::Run(emu::CdIoctl& call) {
  // Recorded before the answer is filled in, so Calls holds the request as it came.
  Calls.push_back(call);
  call.result = 0;
  call.error = 0;
  switch (call.request) {
    case CDROM_DRIVE_STATUS:
      call.result = trayOpen_ ? CDS_TRAY_OPEN : hasDisc_ ? CDS_DISC_OK : CDS_NO_DISC;
      return;
    case CDROM_MEDIA_CHANGED:
      // Reading the flag clears it: a second request with no change in between gets 0.
      call.result = changed_ ? 1 : 0;
      changed_ = false;
      return;
    case CDROMEJECT:  // the disc comes out on the tray
      trayOpen_ = true;
      state_ = State::Idle;
      return;
    case CDROMCLOSETRAY:
      // Closing an open tray counts as a change even with the same disc on it; closing a shut one
      // does not.
      if (trayOpen_) changed_ = true;
      trayOpen_ = false;
      return;
    default:
      break;
  }
  // The requests below index the track table, and TrackAt gives 0 even for an empty one, so a disc
  // without tracks is turned away here.
  if (!hasDisc_ || trayOpen_ || disc_.tracks.empty()) return Fail(call, ENOMEDIUM);
  const bool audio = [&] {
    for (const SimTrack& t : disc_.tracks)
      if (!t.data) return true;
    return false;
  }();
  switch (call.request) {
    case CDROM_DISC_STATUS: {
      const bool data = !disc_.tracks.empty() && disc_.tracks.front().data;
      call.result = !audio ? CDS_DATA_1 : data ? CDS_MIXED : CDS_AUDIO;
      return;
    }
    case CDROMREADTOCHDR:
      call.tochdr.cdth_trk0 = 1;
      call.tochdr.cdth_trk1 = uint8_t(disc_.tracks.size());
      return;
    case CDROMREADTOCENTRY: {
      cdrom_tocentry& e = call.tocentry;
      // The lead-out gets the index one past the last track, which TrackStart accepts. Track 0
      // wraps round to a huge index and is refused by its own test below.
      const size_t index = e.cdte_track == CDROM_LEADOUT ? disc_.tracks.size() : size_t(e.cdte_track) - 1;
      if (e.cdte_track == 0 || (index >= disc_.tracks.size() && e.cdte_track != CDROM_LEADOUT) ||
          e.cdte_format != CDROM_MSF) return Fail(call, EINVAL);
      e.cdte_adr = 1;
      e.cdte_ctrl = index < disc_.tracks.size() && disc_.tracks[index].data ? CDROM_DATA_TRACK : 0;
      e.cdte_addr.msf = MsfOf(TrackStart(index));
      return;
    }
    case CDROMSUBCHNL: return SubChannel(call);
    case CDROMPLAYMSF: return Play(call);
    case CDROMPAUSE:
      // AudioStatus brings the state up to date first, so a play that has already run out cannot
      // be paused.
      if (AudioStatus() != CDROM_AUDIO_PLAY) return Fail(call, EIO);
      // The place must be taken while the state is still Playing, since Position adds the time
      // played in that state alone.
      from_ = Position();
      state_ = State::Paused;
      return;
    case CDROMRESUME:
      if (state_ != State::Paused) return Fail(call, EIO);
      state_ = State::Playing;
      // The count starts afresh from the frame kept at the pause, so the time spent paused is not
      // played; end_ still holds.
      startedAt_ = clock_.Milliseconds();
      return;
    case CDROMSTOP:
      from_ = Position();
      state_ = State::Idle;
      return;
    default:
      return Fail(call, ENOTTY);
  }
}

}  // namespace platform::sim
