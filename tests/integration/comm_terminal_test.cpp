// The dumb terminal on the sim machine with a scripted modem on the far end of COM1.
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "comm/serial_port.h"
#include "comm/terminal.h"
#include "config/config_rec.h"
#include "integration/players_support.h"
#include "platform/sim/sim_machine.h"
#include "players/player_files.h"
#include "ui/console.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/window.h"

using platform::sim::OutOfInput;
using platform::sim::SimLine;

namespace {

constexpr uint8_t kAltD = 32, kAltH = 35, kAltX = 45;

class TerminalTest : public ::testing::Test {
 protected:
  TerminalTest() : line(sim.AttachLine(1)) {
    players_test::ResetDatabase();
    ui::WindowInit();
    ui::MouseInstall();
    auto& c = config::ConfigRec;
    c.ComPort = 1;
    c.BaudRate = "19200";
    c.ModemInit = "ATZ";
    c.ModemHangup = "ATH0";
    // A modem that answers each command line with OK.
    line.respond = [](SimLine& l, uint8_t b) {
      if (b == '\r') l.Send("\r\nOK\r\n");
    };
  }
  ~TerminalTest() override { comm::SerialRelease(); }

  // Runs the terminal until the script is used up; the screen is left as the terminal had it.
  void RunUntilIdle() { EXPECT_THROW(comm::Terminal(), OutOfInput); }
  bool ScreenHas(const std::string& text) { return sim.Screen().find(text) != std::string::npos; }
  std::string Row(int r) { return players_test::RowText(sim, r); }

  platform::sim::SimMachine sim;
  SimLine& line;
};

TEST_F(TerminalTest, OpensThePortInitialisesTheModemAndShowsWhatComesBack) {
  RunUntilIdle();
  EXPECT_EQ(Row(1), "Opening Com1:N81 @ 19200");
  EXPECT_EQ(Row(2), "Serial port opened, VeriZiv ready.");
  EXPECT_EQ(line.received, "ATZ\r");
  EXPECT_GE(sim.Now(), 4u * 30);  // one character every 30 ms
  EXPECT_EQ(Row(4), "OK");
  EXPECT_EQ(Row(25), " QX - Dumb Terminal:        <alt-D> dial a player  <alt-H> hangup  <alt-X> Exit");
  EXPECT_EQ(sim.Attr(29, 25), 0x1E);
  EXPECT_EQ(sim.Attr(2, 1), 0x07);
  EXPECT_EQ(line.configured.back().speed, 19200);
  EXPECT_EQ(line.configured.back().parity, 'N');
}

TEST_F(TerminalTest, TypedKeysGoOutAndReceivedControlsActOnTheScreen) {
  line.lines |= platform::emu::msr::Dcd;  // a call is up: no initialisation
  line.respond = [](SimLine& l, uint8_t b) {
    if (b == '\r') l.Send(std::string("abc\bX\r\nnext\0line\a", 17));
  };
  sim.PushText("hi\r");
  RunUntilIdle();
  EXPECT_EQ(line.received, "hi\r");
  EXPECT_EQ(Row(3), "abX");
  EXPECT_EQ(Row(4), "nextline");  // the 0 is not shown
  EXPECT_EQ(sim.Tones().size(), 1u);
}

// A far end that sends a lot: the keyboard is looked at after each batch of bytes (256, or
// 50 ms of them), and the bells of a batch ring once, so Alt-X leaves at once.
TEST_F(TerminalTest, TheKeyboardStaysLiveWhileBytesArrive) {
  line.lines |= platform::emu::msr::Dcd;
  line.Send(std::string(300, '\a'));
  sim.PushScan(kAltX);
  comm::Terminal();
  EXPECT_EQ(sim.Tones().size(), 1u);
  EXPECT_EQ(line.toUart.size(), 300u - 256);

  // A line that gives a byte a millisecond: 50 of them make a batch.
  struct SlowLine : SimLine {
    bool Read(uint8_t& byte) override {
      platform::Delay(1);
      return SimLine::Read(byte);
    }
  };
  auto slow = std::make_unique<SlowLine>();
  SlowLine& far = *slow;
  far.lines |= platform::emu::msr::Dcd;
  far.Send(std::string(1000, 'x'));
  sim.AttachLine(1, std::move(slow));
  sim.PushScan(kAltX);
  comm::Terminal();
  EXPECT_GE(far.toUart.size(), 1000u - 52);
  EXPECT_LT(far.toUart.size(), 1000u - 40);
}

// The guide reads its own keys (here: up to a q); the terminal goes on with the pointer hidden.
int guideShown = 0;
void FakeGuide() {
  ++guideShown;
  ui::MouseShow();  // as coming back from a program does
  uint8_t ch = 0;
  while (ch != 'q') ui::ReadInput(ch);
}

TEST_F(TerminalTest, F1ShowsTheGuideAndNothingTypedForItReachesTheLine) {
  line.lines |= platform::emu::msr::Dcd;
  auto* const before = ui::DocumentationProc;
  ui::DocumentationProc = FakeGuide;
  guideShown = 0;
  bool pointerShown = true;
  line.respond = [&](SimLine&, uint8_t) { pointerShown = ui::MouseVisible != 0; };
  sim.PushScan(ui::key::F1);
  sim.PushText("jjq");
  sim.PushText("z");
  sim.PushScan(kAltX);
  comm::Terminal();
  ui::DocumentationProc = before;
  EXPECT_EQ(guideShown, 1);
  EXPECT_EQ(line.received, "z");
  EXPECT_FALSE(pointerShown);
}

TEST_F(TerminalTest, TheTextAreaScrollsAboveTheStatusLine) {
  line.lines |= platform::emu::msr::Dcd;
  std::string lines;
  for (int i = 1; i <= 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
  line.Send(lines);
  RunUntilIdle();
  EXPECT_EQ(Row(23), "line 30");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25).substr(0, 20), " QX - Dumb Terminal:");
}

TEST_F(TerminalTest, AltDDialsTheChosenPlayerWithThePrefix) {
  players_test::MakeDatabase({{"Bob", "555-1234", 5, 0}});
  players::GetPlayer(1);
  line.lines |= platform::emu::msr::Dcd;
  config::ConfigRec.DialPrefix = "9,";
  sim.PushScan(kAltD);
  sim.PushScan(80);  // Down to Bob
  sim.PushKey(13, 28);
  RunUntilIdle();
  EXPECT_EQ(line.received, "ATDT9,555-1234\r");
  EXPECT_EQ(Row(1), "-- Dialing Bob --");
  EXPECT_EQ(players::CurrentIndex, 2);
}

TEST_F(TerminalTest, AltDWithTheDefaultPlayerDialsNothing) {
  players_test::MakeDatabase({{"Bob", "555-1234", 5, 0}});
  players::GetPlayer(1);
  line.lines |= platform::emu::msr::Dcd;
  sim.PushScan(kAltD);
  sim.PushKey(27, 1);  // the list cancelled
  RunUntilIdle();
  EXPECT_EQ(line.received, "");
  EXPECT_EQ(Row(1), "");
}

TEST_F(TerminalTest, AltHSendsTheHangUpStringAndDropsDtrForAMoment) {
  line.lines |= platform::emu::msr::Dcd;
  sim.PushScan(kAltH);
  RunUntilIdle();
  EXPECT_EQ(line.received, "ATH0\r");
  EXPECT_EQ(Row(1), "Opening Com1:N81 @ 19200");
  EXPECT_TRUE(ScreenHas("-- Hangup up Modem --"));
  ASSERT_GE(line.dtrChanges.size(), 3u);
  EXPECT_EQ((std::vector<bool>(line.dtrChanges.end() - 2, line.dtrChanges.end())), (std::vector<bool>{false, true}));
}

TEST_F(TerminalTest, AltXLeavesWithTheScreenRestoredAndDtrOn) {
  ui::CurrentAttr = 0x1F;
  ui::WriteText("under the terminal");
  const std::string before = sim.Screen();
  sim.PushScan(kAltX);
  comm::Terminal();
  EXPECT_EQ(sim.Screen(), before);
  EXPECT_FALSE(comm::Port.open);
  EXPECT_TRUE(line.dtr);
  EXPECT_EQ(ui::WindowCount, 0);
}

TEST_F(TerminalTest, APortThatCannotBeOpenedIsReportedAndTheVisitEnds) {
  config::ConfigRec.ComPort = 2;  // nothing there
  sim.PushKey(' ');  // closes the message box
  const std::string before = sim.Screen();
  comm::Terminal();
  EXPECT_EQ(sim.PendingInput(), 0u);
  EXPECT_EQ(sim.Screen(), before);

  line.attachError = "/dev/ttyUSB0: No such file or directory";
  config::ConfigRec.ComPort = 1;
  EXPECT_THROW(comm::Terminal(), OutOfInput);  // waits in the message box
  EXPECT_EQ(Row(2), "Cannot open serial port.");
  EXPECT_TRUE(ScreenHas("/dev/ttyUSB0: No such file or directory"));
}

TEST_F(TerminalTest, ALineThatFailsDuringTheVisitIsReportedInAMessageBox) {
  line.lines |= platform::emu::msr::Dcd;
  line.respond = [](SimLine& l, uint8_t) { l.notice = "tcp:127.0.0.1:2323: the other end hung up"; };
  sim.PushText("x");
  RunUntilIdle();  // the box waits for a key
  EXPECT_TRUE(ScreenHas("tcp:127.0.0.1:2323: the other end hung up"));
}

TEST_F(TerminalTest, ComFourMissingFromTheBiosTableGetsItsBuiltInBase) {
  SimLine& four = sim.AttachLine(4);
  sim.serial().SetBiosComBase(4, 0);
  config::ConfigRec.ComPort = 4;
  config::ConfigRec.BaudRate = "fast";
  RunUntilIdle();
  EXPECT_EQ(Row(1), "Opening Com4:N81 @ 0");
  EXPECT_EQ(sim.serial().BiosComBase(4), 0x2E8);
  EXPECT_EQ(four.received, "ATZ\r");
  EXPECT_EQ(four.configured.back().speed, 115200 / 1047);
}

}  // namespace
