// The MSCDEX request layer on the sim machine's drive.
#include "cdaudio/mscdex.h"

#include <cerrno>
#include <cstdlib>

#include "ui_fixture.h"

using platform::sim::SimDisc;

namespace {

// Detection runs in the constructor, once UiTest has set up a machine with a drive. A test that
// needs a disc inserts its own and reads its contents before playing.
class CdAudioTest : public UiTest {
 protected:
  CdAudioTest() : UiTest(WithCdDrive()) { cdaudio::CdInit(); }
  platform::sim::SimCdDrive& Drive() { return m.CdDrive(); }
  // Counts over the drive's whole log, so a later expectation in a test includes the requests of
  // its earlier steps.
  int CallsOf(unsigned long request) {
    int n = 0;
    for (const auto& c : Drive().Calls) n += c.request == request;
    return n;
  }
};

// MSCDEX answering with the version 0.0 that some versions give, otherwise none at all.
class ZeroVersionCdRom : public platform::CdRom {
 public:
  // Drive 4 differs from the simulated drive's 3, so the test can tell a fresh detection from the
  // values the fixture left.
  int DriveCount(int& firstDrive) override {
    firstDrive = 4;
    return 1;
  }
  void Version(uint8_t& major, uint8_t& minor) override { major = minor = 0; }
  void DriveLetters(uint8_t letters[26]) override { std::fill(letters, letters + 26, 4); }
  void DeviceList(uint8_t list[130]) override { std::fill(list, list + 130, 0); }
  void SendRequest(int, uint8_t*, uint8_t*) override {}
};

// Passes everything on to the base machine except the CD-ROM, so a test can swap MSCDEX alone. It
// owns neither object, and both must outlive it.
class MachineWithCdRom : public platform::Machine {
 public:
  MachineWithCdRom(platform::Machine& base, platform::CdRom& cdrom) : base_(base), cdrom_(cdrom) {}
  platform::Dos& dos() override { return base_.dos(); }
  platform::Video& video() override { return base_.video(); }
  platform::Keyboard& keyboard() override { return base_.keyboard(); }
  platform::Mouse& mouse() override { return base_.mouse(); }
  platform::Timer& timer() override { return base_.timer(); }
  platform::Speaker& speaker() override { return base_.speaker(); }
  platform::Exec& exec() override { return base_.exec(); }
  platform::Serial& serial() override { return base_.serial(); }
  platform::CdRom& cdrom() override { return cdrom_; }
  [[noreturn]] void Terminate(int code, const std::string& report) override {
    base_.Terminate(code, report);
    std::abort();
  }

 private:
  platform::Machine& base_;
  platform::CdRom& cdrom_;
};

}  // namespace

TEST_F(CdAudioTest, DetectionFindsTheDrive) {
  EXPECT_TRUE(cdaudio::CdPresent());
  EXPECT_EQ(cdaudio::CdDrive.DriveCount, 1);
  EXPECT_EQ(cdaudio::CdDrive.FirstDrive, 3);
  EXPECT_EQ(cdaudio::CdDrive.DriveLetters[0], 3);
  EXPECT_EQ(cdaudio::CdDrive.VersionMajor, 2);
  EXPECT_EQ(cdaudio::CdDrive.VersionMinor, 23);

  ZeroVersionCdRom zero;
  MachineWithCdRom machine(m, zero);
  platform::Install(&machine);
  cdaudio::CdInit();
  // Puts the fixture's machine back before the local one goes out of scope; the results checked
  // below stay in CdDrive.
  platform::Install(&m);
  EXPECT_EQ(cdaudio::CdDrive.FirstDrive, 4);
  EXPECT_EQ(cdaudio::CdDrive.VersionMajor, 1);  // 0 is taken as 1.0
  EXPECT_EQ(cdaudio::CdDrive.VersionMinor, 0);
}

// Built on UiTest itself, so the machine is not given the CD drive that CdAudioTest asks for.
TEST_F(UiTest, WithoutMscdexNothingIsSent) {
  const uint64_t start = m.Now();
  cdaudio::CdInit();
  EXPECT_FALSE(cdaudio::CdPresent());
  cdaudio::CdReadToc();
  cdaudio::CdPlayTrack(1);
  EXPECT_EQ(ui::WindowCount, 0);  // not even the "Accessing" window
  EXPECT_EQ(cdaudio::CdAudioTrackCount(), 0);
  // The unchanged clock shows that the window's pause was not taken either.
  EXPECT_EQ(m.Now(), start);
}

// Twelve tracks of 300 seconds, the first one data. Disc addresses begin at 0:02:00, so track 2
// starts at 300 + 2 seconds = 5:02:00 and the lead-out lies at 12 * 300 + 2 seconds = 60:02:00.
TEST_F(CdAudioTest, MixedDiscStartsWithItsFirstAudioTrack) {
  Drive().Insert(SimDisc::Audio(12, 300, true));
  const uint64_t start = m.Now();
  cdaudio::CdReadToc();
  EXPECT_EQ(cdaudio::CdTracks.FirstAudio, 2);
  EXPECT_EQ(cdaudio::CdTracks.LastTrack, 12);
  EXPECT_EQ(cdaudio::CdAudioTrackCount(), 11);
  const cdaudio::TrackRec& two = cdaudio::CdTracks.Tracks[2];
  EXPECT_EQ(two.Number, 2);
  EXPECT_EQ(two.Start, cdaudio::RedBook(5, 2, 0));
  EXPECT_EQ(two.End, cdaudio::RedBook(10, 2, 0));
  EXPECT_EQ(two.Control & 0x40, 0);
  EXPECT_EQ(cdaudio::CdTracks.Tracks[12].End, cdaudio::RedBook(60, 2, 0));  // the lead-out
  EXPECT_FALSE(cdaudio::CdHasTrack(1));
  EXPECT_TRUE(cdaudio::CdState.DiscPresent);
  EXPECT_EQ(ui::WindowCount, 0);
  EXPECT_EQ(m.Now() - start, 100u);  // the "Accessing" window's pause
}

// The inserted lengths are in frames, 75 to the second, and the first track begins at frame 150:
// 8850 frames bring track 2 to 9000, and 15760 more bring the lead-out to 24760.
TEST_F(CdAudioTest, PlaysFromTheTrackToTheEndOfTheDisc) {
  // Track 2 from 2:00:00 to the lead-out at 5:30:10.
  Drive().Insert({{{9000 - 150, false}, {24760 - 9000, false}}});
  cdaudio::CdReadToc();
  cdaudio::CdPlayTrack(2);
  ASSERT_EQ(CallsOf(CDROMPLAYMSF), 1);
  cdrom_msf msf{};
  for (const auto& c : Drive().Calls)
    if (c.request == CDROMPLAYMSF) msf = c.msf;
  // A minute is 60 * 75 = 4500 frames, so 5:30:10 is 22500 + 2250 + 10 = 24760.
  EXPECT_EQ(msf.cdmsf_min0 * 4500 + msf.cdmsf_sec0 * 75 + msf.cdmsf_frame0, 9000);
  EXPECT_EQ(msf.cdmsf_min1 * 4500 + msf.cdmsf_sec1 * 75 + msf.cdmsf_frame1, 24760);
  EXPECT_TRUE(cdaudio::CdState.Playing);

  // 62 seconds are 4650 frames and 40 ms are 3 more. The position counts from the start of the
  // track, not of the disc.
  platform::Delay(62040);  // 1:02 and 3 frames
  const cdaudio::CdTime at = cdaudio::CdPosition();
  EXPECT_EQ((std::vector<int>{at.Track, at.Minute, at.Second, at.Frame}), (std::vector<int>{2, 1, 2, 3}));

  cdaudio::CdPlayTrack(1);  // already playing: nothing is sent
  EXPECT_EQ(CallsOf(CDROMPLAYMSF), 1);
}

TEST_F(CdAudioTest, PausingTwiceSendsOneStop) {
  Drive().Insert(SimDisc::Audio(3, 60));
  cdaudio::CdReadToc();
  cdaudio::CdPlayTrack(1);
  cdaudio::CdPause();
  EXPECT_TRUE(cdaudio::CdState.Paused);
  EXPECT_FALSE(cdaudio::CdState.Playing);
  cdaudio::CdPause();
  EXPECT_EQ(CallsOf(CDROMPAUSE), 1);
  EXPECT_EQ(CallsOf(CDROMSTOP), 0);  // a second stop audio would have ended the play
  EXPECT_EQ(Drive().AudioStatus(), CDROM_AUDIO_PAUSED);

  cdaudio::CdPlayTrack(3);  // paused: resumes where it stands
  EXPECT_EQ(CallsOf(CDROMRESUME), 1);
  // Still the one play from before: the 3 given above did not start another track.
  EXPECT_EQ(CallsOf(CDROMPLAYMSF), 1);
  EXPECT_TRUE(cdaudio::CdState.Playing);

  cdaudio::CdStopReset();
  EXPECT_FALSE(cdaudio::CdState.Playing || cdaudio::CdState.Paused);
  EXPECT_EQ(Drive().AudioStatus(), CDROM_AUDIO_NO_STATUS);
}

TEST_F(CdAudioTest, ReadingTheDiscPausesAPlayingOne) {
  Drive().Insert(SimDisc::Audio(3, 60));
  cdaudio::CdReadToc();
  cdaudio::CdPlayTrack(2);
  // The second read meets a playing disc and leaves it paused, not stopped, so the position in
  // track 2 can still be read.
  cdaudio::CdReadToc();
  EXPECT_TRUE(cdaudio::CdState.Paused);
  EXPECT_EQ(cdaudio::CdPosition().Track, 2);
}

TEST_F(CdAudioTest, TrayAndFailures) {
  Drive().Insert(SimDisc::Audio(3, 60));
  cdaudio::CdReadToc();
  cdaudio::CdPlayTrack(1);
  cdaudio::CdEject();
  EXPECT_TRUE(Drive().TrayOpen());
  EXPECT_TRUE(cdaudio::CdState.DoorOpen);
  EXPECT_FALSE(cdaudio::CdState.DiscPresent || cdaudio::CdState.Playing);
  EXPECT_EQ(CallsOf(CDROMSTOP), 1);  // the play was ended first
  cdaudio::CdCloseTray();  // the disc goes back in
  EXPECT_FALSE(Drive().TrayOpen());
  EXPECT_FALSE(cdaudio::CdState.DoorOpen);
  // The test does not call CdReadToc in between: closing the tray is enough to find the disc.
  EXPECT_TRUE(cdaudio::CdState.DiscPresent);

  // A drive that stopped answering: no disc, and a play that fails leaves playing false.
  Drive().Insert(SimDisc::Audio(3, 60));
  cdaudio::CdReadToc();
  // Set after the contents were read, so the play begins with a valid track table and fails at the
  // drive.
  Drive().OpenFailure = ENOENT;
  cdaudio::CdPlayTrack(1);
  EXPECT_FALSE(cdaudio::CdState.Playing);
  EXPECT_FALSE(cdaudio::CdState.DiscPresent);
  cdaudio::CdReadToc();
  // The failed read leaves no tracks listed; the 3 of the earlier read do not linger.
  EXPECT_EQ(cdaudio::CdAudioTrackCount(), 0);
}
