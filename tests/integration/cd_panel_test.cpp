// The CD player panel on the sim machine's drive.
#include "cdaudio/cd_panel.h"

#include <cerrno>
#include <cstdio>

#include "cdaudio/mscdex.h"
#include "ui_fixture.h"

using platform::sim::SimDisc;

namespace {

// Cells of the panel's buttons and of track numbers.
constexpr int PlayCol = 19, StopCol = 28, ButtonRow = 15, EjectCol = 50, CloseCol = 62;
int NumberCol(int t) { return 11 + 4 * ((t - 1) % 15); }
int NumberRow(int t) { return t <= 15 ? 21 : 22; }

constexpr std::pair<uint8_t, uint8_t> Enter{13, 28}, Tab{9, 15}, ShiftTab{0, 15}, Esc{27, 1};

class CdPanelTest : public UiTest {
 protected:
  CdPanelTest() : UiTest(WithCdDrive()) {
    ui::ButtonDarkAttr = 0x10;  // what the caller had: it comes back
    ui::ButtonLightAttr = 0x19;
    ui::ButtonFlashDelay = 0;  // a pressed button takes none of the clock's time
    cdaudio::CdInit();
    Drive().Insert(SimDisc::Audio(12, 240));
  }
  ~CdPanelTest() override { ui::ButtonFlashDelay = flashDelay_; }
  platform::sim::SimCdDrive& Drive() { return m.CdDrive(); }

  const int flashDelay_ = ui::ButtonFlashDelay;

  void Keys(std::initializer_list<std::pair<uint8_t, uint8_t>> keys) {
    for (auto [ch, scan] : keys) m.PushKey(ch, scan);
  }
  // A click once the panel is up: the drive's pauses while it opens would swallow it.
  void Click(int col, int row) {
    m.PushIdle(200);
    m.Click(col, row);
  }
  void ClickTrack(int t) { Click(NumberCol(t), NumberRow(t)); }
  // Runs the panel until the script runs out, leaving its screen to look at.
  void Run() {
    EXPECT_THROW(cdaudio::CdPanel(), platform::sim::OutOfInput);
    EXPECT_EQ(ui::ButtonDarkAttr, 0x10);
    ForgetWindows();
  }
  std::string TrackLine() { return Cells(15, 10, 16); }
  std::string StateLine() { return Cells(15, 11, 14); }
  std::string Index() { return Cells(49, 10, 16); }
  std::string Face() { return Cells(PlayCol, ButtonRow, 2); }
  uint8_t NumberAttr(int t) { return m.Attr(NumberCol(t), NumberRow(t)); }
  int Marker() {
    for (int col = 28; col <= 68; ++col)
      if (Cells(col, 11, 1) == "■") return col;
    return 0;
  }
};

}  // namespace

TEST_F(CdPanelTest, TwelveTrackDiscStandsStopped) {
  ClickTrack(13);  // no such track: ignored
  Run();
  EXPECT_EQ(Cells(29, 8, 22), "CD Audio Control Panel");
  EXPECT_EQ(TrackLine(), "Track : 01 of 12");
  EXPECT_EQ(StateLine(), "<< STOPPED >> ");
  EXPECT_EQ(m.Attr(15, 10), 0x7A);
  EXPECT_EQ(m.Attr(15, 11), 0x72);
  EXPECT_EQ(Face(), ">>");
  EXPECT_EQ(m.Attr(PlayCol, ButtonRow), 0x71);
  EXPECT_EQ(NumberAttr(1), 0x4F);  // the selected track
  for (int t = 2; t <= 12; ++t) EXPECT_EQ(NumberAttr(t), 0x7F) << t;
  for (int t = 13; t <= 30; ++t) EXPECT_EQ(NumberAttr(t), 0x70) << t;
  EXPECT_EQ(Cells(13, 14, 1), "╔");  // the focus on "<<-"
  EXPECT_EQ(Cells(18, 14, 1), "┌");
}

TEST_F(CdPanelTest, PlayingTrackThreeFollowsTheClock) {
  ClickTrack(3);
  Click(PlayCol, ButtonRow);
  m.PushIdle(65000);
  Run();
  EXPECT_EQ(TrackLine(), "Track : 03 of 12");
  EXPECT_EQ(Index().substr(0, 13), "Index : 01:05");
  EXPECT_EQ(StateLine(), "<< PLAYING >> ");
  EXPECT_EQ(Face(), "││");
  EXPECT_EQ(NumberAttr(3), 0x1F);
  EXPECT_EQ(NumberAttr(1), 0x7F);  // the selection's highlight went back
  const int marker = Marker();
  ASSERT_NE(marker, 0);
  EXPECT_EQ(m.Attr(marker, 11), 0x07);
  EXPECT_EQ(Drive().AudioStatus(), CDROM_AUDIO_PLAY);
}

TEST_F(CdPanelTest, TheMarkerMovesOneColumnARefresh) {
  Keys({Tab, Enter});  // play
  m.PushIdle(1000);
  Run();
  const int early = Marker();
  Keys({Tab, Enter});  // opening again paused the disc (and put the marker back): play on
  m.PushIdle(1500);
  Run();
  ASSERT_NE(early, 0);
  EXPECT_EQ(Marker() - early, 5);  // one refresh in 100 ms
}

TEST_F(CdPanelTest, NextStopsAtTheLastTrack) {
  ClickTrack(12);
  Keys({Tab, Tab, Enter});  // Next, stopped on the last track
  Run();
  EXPECT_EQ(TrackLine(), "Track : 12 of 12");
  EXPECT_EQ(NumberAttr(12), 0x4F);
  EXPECT_EQ(Cells(22, 14, 1), "╔");

  // Playing the last track, Next plays it again from its start.
  ClickTrack(12);
  Click(PlayCol, ButtonRow);
  m.PushIdle(30000);
  Keys({Tab, Enter});
  Run();
  EXPECT_EQ(TrackLine(), "Track : 12 of 12");
  EXPECT_EQ(Index().substr(0, 13), "Index : 00:00");
  EXPECT_EQ(StateLine(), "<< PLAYING >> ");
}

TEST_F(CdPanelTest, PreviousOnTrackOneRestartsIt) {
  Keys({Tab, Enter});  // play track 1
  m.PushIdle(10000);
  Keys({ShiftTab, Enter});
  Run();
  EXPECT_EQ(TrackLine(), "Track : 01 of 12");
  EXPECT_EQ(Index().substr(0, 13), "Index : 00:00");
  EXPECT_EQ(Drive().AudioStatus(), CDROM_AUDIO_PLAY);
}

TEST_F(CdPanelTest, PauseAndStop) {
  Keys({Tab, Enter});
  m.PushIdle(3000);
  Keys({Enter});  // the same button pauses
  Run();
  EXPECT_EQ(StateLine(), "<< PAUSED >>  ");
  EXPECT_EQ(Index().substr(0, 13), "Index : 00:03");
  EXPECT_EQ(Face(), ">>");
  EXPECT_EQ(Drive().AudioStatus(), CDROM_AUDIO_PAUSED);

  Click(StopCol, ButtonRow);
  Run();
  EXPECT_EQ(StateLine(), "<< STOPPED >> ");
  EXPECT_EQ(Drive().AudioStatus(), CDROM_AUDIO_NO_STATUS);
}

TEST_F(CdPanelTest, APlayEndsAtTheEndOfTheDisc) {
  Drive().Insert(SimDisc::Audio(3, 10));
  ClickTrack(3);
  Click(PlayCol, ButtonRow);
  m.PushIdle(5000);
  Run();
  EXPECT_EQ(StateLine(), "<< PLAYING >> ");
  Click(PlayCol, ButtonRow);  // opening paused it: play on
  m.PushIdle(6000);
  Run();
  EXPECT_EQ(StateLine(), "<< STOPPED >> ");
  EXPECT_EQ(TrackLine(), "Track : 03 of 03");
  EXPECT_EQ(Face(), ">>");
}

TEST_F(CdPanelTest, EjectShowsTheOpenTrayAndCloseAnEmptyOne) {
  Keys({Tab, Tab, Tab, Tab});  // from "██" on to "Eject"
  Run();
  EXPECT_EQ(Cells(46, 14, 1), "╔");
  EXPECT_EQ(Cells(27, 14, 1), "┌");

  Keys({Tab, Tab, Tab, Tab, Enter});
  Run();
  EXPECT_TRUE(Drive().TrayOpen());
  EXPECT_EQ(Cells(15, 10, 36), "-- CD Door open, please load a CD --");
  EXPECT_EQ(m.Attr(15, 10), 0x7A);
  EXPECT_EQ(StateLine(), "              ");

  Drive().Remove();  // the disc is taken off the tray
  Click(CloseCol, ButtonRow);
  Run();
  EXPECT_FALSE(Drive().TrayOpen());
  EXPECT_EQ(Cells(15, 10, 35), "-- NO CD PRESENT IN CD-ROM DRIVE --");
  EXPECT_EQ(m.Attr(15, 10), 0xFA);
}

TEST_F(CdPanelTest, ADiscLoadedWhileThePanelIsOpenIsRead) {
  Drive().PutOnTray(SimDisc::Audio(3, 60));  // the table the panel reads is empty
  Click(CloseCol, ButtonRow);
  Run();
  EXPECT_FALSE(Drive().TrayOpen());
  EXPECT_EQ(TrackLine(), "Track : 01 of 03");
  EXPECT_EQ(StateLine(), "<< STOPPED >> ");
  EXPECT_EQ(NumberAttr(1), 0x4F);
  EXPECT_EQ(NumberAttr(3), 0x7F);
  EXPECT_EQ(NumberAttr(4), 0x70);
}

TEST_F(CdPanelTest, NoDiscAndNoAudio) {
  Drive().Remove();
  Click(PlayCol, ButtonRow);
  Run();
  EXPECT_EQ(Cells(15, 10, 35), "-- NO CD PRESENT IN CD-ROM DRIVE --");
  EXPECT_EQ(NumberAttr(1), 0x70);

  Drive().Insert({{{75 * 600, true}}});
  Click(PlayCol, ButtonRow);
  Run();
  EXPECT_EQ(Cells(15, 10, 32), "-- NO AUDIO TRACKS ON THIS CD --");
  EXPECT_EQ(NumberAttr(1), 0x70);
  for (const auto& c : Drive().Calls) EXPECT_NE(c.request, unsigned(CDROMPLAYMSF));
}

TEST_F(CdPanelTest, MixedDiscNumbersItsTracksFromTwo) {
  Drive().Insert(SimDisc::Audio(12, 240, true));
  Keys({Enter});  // Previous, stopped on the first audio track
  ClickTrack(1);  // the data track: ignored
  Run();
  EXPECT_EQ(TrackLine(), "Track : 02 of 12");
  EXPECT_EQ(NumberAttr(1), 0x70);
  EXPECT_EQ(NumberAttr(2), 0x4F);
  EXPECT_EQ(NumberAttr(12), 0x7F);
}

TEST_F(CdPanelTest, MusicPlaysOnAfterThePanelCloses) {
  const std::string before = m.Screen();
  Keys({Tab, Enter, Esc});
  cdaudio::CdPanel();
  EXPECT_EQ(m.Screen(), before);
  platform::Delay(70000);
  EXPECT_EQ(Drive().AudioStatus(), CDROM_AUDIO_PLAY);
  EXPECT_GE(Drive().Position(), 150u + 70 * 75);
  EXPECT_EQ(ui::ButtonDarkAttr, 0x10);
}

TEST_F(CdPanelTest, MainMenuButtonCloses) {
  Click(38, 15);
  cdaudio::CdPanel();
  Keys({ShiftTab, Enter});  // focus wraps from "<<-" to Main Menu
  cdaudio::CdPanel();
  EXPECT_EQ(ui::WindowCount, 0);
}

// Idle, the panel refreshes on a timed wait for input: a handful of waits a second, not a spin.
TEST_F(CdPanelTest, AnIdlePanelWaitsTenTimesASecond) {
  m.PushIdle(10000);
  Keys({Esc});
  const int waits = m.WaitCount();
  const uint64_t start = m.Now();
  cdaudio::CdPanel();
  const double perSecond = (m.WaitCount() - waits) * 1000.0 / double(m.Now() - start);
  std::printf("idle panel: %.2f waits per virtual second\n", perSecond);
  EXPECT_GE(perSecond, 9.0);
  EXPECT_LE(perSecond, 11.0);
}

// A drive whose device is missing (unplugged, misnamed) is asked for once a second, not at
// every refresh; the panel shows no disc.
TEST_F(CdPanelTest, AMissingDeviceIsOpenedOnceASecondAtMost) {
  Drive().OpenFailure = ENOENT;
  m.PushIdle(10000);
  Keys({Esc});
  const int opens = Drive().Opens;
  const uint64_t start = m.Now();
  cdaudio::CdPanel();
  const double perSecond = (Drive().Opens - opens) * 1000.0 / double(m.Now() - start);
  std::printf("idle panel, missing device: %.2f opens per virtual second\n", perSecond);
  EXPECT_LE(perSecond, 1.1);
  EXPECT_GE(Drive().Opens - opens, 9);

  Drive().OpenFailure = 0;  // plugged in again: found within the second
  m.PushIdle(1100);
  Keys({Esc});
  const int before = Drive().Opens;
  cdaudio::CdPanel();
  EXPECT_GT(Drive().Opens - before, 5);
}

TEST(CdPanelWithoutMscdex, SaysSo) {
  platform::sim::SimMachine m;
  ui::VideoInit();
  cdaudio::CdInit();
  EXPECT_THROW(cdaudio::CdPanel(), platform::sim::OutOfInput);
  EXPECT_NE(m.Screen().find("You need to have MSCDEX loaded for CD-ROM audio support!"), std::string::npos);
  EXPECT_EQ(m.Screen().find("CD Audio Control Panel"), std::string::npos);
}
