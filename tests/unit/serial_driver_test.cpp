// The serial driver over the simulated 8250 and a scripted far end.
#include <gtest/gtest.h>

#include <string>

#include "comm/serial_port.h"
#include "platform/sim/sim_machine.h"

namespace {

using platform::sim::SimLine;

// Gives each test a fresh simulated machine with a line on port 1. The driver keeps its state in
// the global comm::Port, not in the fixture, so whatever a test opens has to be released before
// the next one runs.
class SerialDriverTest : public ::testing::Test {
 protected:
  SerialDriverTest() : line(m.AttachLine(1)) {}
  // A destructor's body runs before the members are destroyed, so the driver lets go while the
  // machine still exists.
  ~SerialDriverTest() override { comm::SerialRelease(); }

  // Initialises the driver anew before each open, with r and t as the sizes of the receive and
  // transmit rings; small ones let a test fill or wrap them quickly.
  bool Open(long speed = 9600, char parity = 'N', int data = 8, int stop = 1, int r = 64, int t = 64) {
    comm::SerialInit(r, t, 0, 0, 0);
    return comm::SerialOpen(1, speed, parity, data, stop);
  }
  // Reads as the terminal does, until neither the ring nor the line holds anything.
  std::string ReceiveAll() {
    std::string got;
    uint8_t b;
    // The limit makes a line that never drains end in a failed comparison instead of a hang. A
    // read that finds nothing ends the loop only once the line is empty too.
    for (int tries = 0; tries < 100000; ++tries) {
      if (comm::SerialReceive(b)) got.push_back(char(b));
      else if (line.toUart.empty()) break;
    }
    return got;
  }
  // The lines served that often while the program reads nothing: one byte comes a service.
  void ServeLines(size_t times) {
    for (size_t i = 0; i < times; ++i) m.serial().Service();
  }
  // Reads the divisor back from the UART. Bit 7 of the line control register switches 3F8 and 3F9
  // to the divisor latch, low byte first: 17h and 04h make 1047.
  uint16_t Divisor() {
    auto& s = m.serial();
    const uint8_t lcr = s.In(0x3FB);
    s.Out(0x3FB, lcr | 0x80);
    const uint16_t d = uint16_t(s.In(0x3F8) | s.In(0x3F9) << 8);
    // Until the old value is back, 3F8 and 3F9 reach the latch and not the data and interrupt
    // enable registers.
    s.Out(0x3FB, lcr);
    return d;
  }

  platform::sim::SimMachine m;
  SimLine& line;
};

TEST_F(SerialDriverTest, SpeedsGoThroughTheBiosBitsOrTheDivisorLatch) {
  struct Case {
    long asked;
    uint16_t divisor;
  };
  // The last three speeds have no setting of their own: 0 gets the divisor of 110, 14400 that of
  // 9600 and 115200 that of 38400.
  for (const Case& c : {Case{110, 1047}, {150, 768}, {300, 384}, {1200, 96}, {2400, 48}, {9600, 12},
                        {19200, 6}, {38400, 3}, {0, 1047}, {14400, 12}, {115200, 3}}) {
    ASSERT_TRUE(Open(c.asked)) << c.asked;
    EXPECT_EQ(Divisor(), c.divisor) << c.asked;
    // Integer division brings the speed back to a whole number: 115200 / 1047 is 110.03, seen as
    // 110.
    EXPECT_EQ(line.configured.back().speed, int(115200 / c.divisor)) << c.asked;
  }
}

TEST_F(SerialDriverTest, ParityDataAndStopBitsMakeTheLineControl) {
  struct Case {
    char parity;
    int data, stop;
    uint8_t lcr;
    char seen;
  };
  // The register adds up data bits minus 5, 4 for two stop bits, 8 for parity, 10h for even and
  // 20h for stick parity. So M, 8, 2 is 3 + 4 + 8 + 20h = 2Fh. Small letters work too, and 9 data
  // bits become 8.
  for (const Case& c : {Case{'N', 8, 1, 0x03, 'N'}, {'e', 7, 1, 0x1A, 'E'}, {'M', 8, 2, 0x2F, 'M'},
                        {'O', 5, 1, 0x08, 'O'}, {'S', 7, 1, 0x3A, 'S'}, {'N', 9, 1, 0x03, 'N'}}) {
    ASSERT_TRUE(Open(2400, c.parity, c.data, c.stop));
    EXPECT_EQ(m.serial().In(0x3FB), c.lcr) << c.parity << c.data << c.stop;
    const auto& s = line.configured.back();
    EXPECT_EQ(s.parity, c.seen);
    EXPECT_EQ(s.dataBits, c.data == 9 ? 8 : c.data);
    EXPECT_EQ(s.stopBits, c.stop);
  }
}

TEST_F(SerialDriverTest, AnAbsentPortDoesNotOpenAndInstallsNothing) {
  comm::SerialInit(0, 0, 0, 0, 0);
  EXPECT_FALSE(comm::SerialOpen(2, 9600, 'N', 8, 1));
  EXPECT_FALSE(comm::Port.open);
  // The swap returns the handler that was there before, so null shows that the failed open left
  // none on port 2's interrupt.
  EXPECT_EQ(m.serial().SwapIrqHandler(3, nullptr), nullptr);
  // Here the port exists but its line cannot be attached; the open fails as well, and the reason
  // is left as a notice.
  line.attachError = "no such device";
  EXPECT_FALSE(comm::SerialOpen(1, 9600, 'N', 8, 1));
  EXPECT_EQ(m.serial().TakeLineNotice(1), "no such device");
}

TEST_F(SerialDriverTest, BothRingsWrapAndKeepTheOrder) {
  ASSERT_TRUE(Open(9600, 'N', 8, 1, 8, 8));
  std::string sent, got;
  // Five chunks of six bytes pass through rings of eight, so the positions wrap several times
  // while no chunk overfills a ring.
  for (int round = 0; round < 5; ++round) {
    const std::string chunk = "abcde" + std::to_string(round);
    line.Send(chunk);
    sent += chunk;
    got += ReceiveAll();
    comm::SerialSendText(chunk, 0, 0);
  }
  EXPECT_EQ(got, sent);
  EXPECT_EQ(line.received, sent);
  EXPECT_EQ(comm::Port.rx.highest, 1);  // a reading program finds one byte at a time
  EXPECT_FALSE(comm::Port.sendTimedOut);
}

TEST_F(SerialDriverTest, AFullReceiveRingDropsBytesAndSetsTheOverflowBitUntilTheNextRead) {
  ASSERT_TRUE(Open(9600, 'N', 8, 1, 8, 8));
  line.Send("0123456789");
  // Nothing is read meanwhile, so 0 to 6 fill the ring and 7, 8 and 9 are lost.
  ServeLines(10);
  EXPECT_EQ(comm::Port.rx.count, 7);  // one place always stays free
  EXPECT_TRUE(comm::Port.lastErrors & comm::lsr::Overrun);
  line.Send("X");  // dropped too while the bit stands
  m.serial().Service();
  EXPECT_EQ(ReceiveAll(), "0123456");
  // Reading clears the bit in lastErrors only; allErrors goes on collecting.
  EXPECT_FALSE(comm::Port.lastErrors & comm::lsr::Overrun);
  EXPECT_TRUE(comm::Port.allErrors & comm::lsr::Overrun);
  line.Send("Y");
  EXPECT_EQ(ReceiveAll(), "Y");
}

TEST_F(SerialDriverTest, XoffFromTheLineHoldsTransmissionUntilXon) {
  ASSERT_TRUE(Open());
  comm::Port.xonXoff = true;
  line.Send("\x13");
  // The XOFF has to be taken in before the text is sent, or the text would go straight out.
  m.serial().Service();
  comm::SerialSendText("held", 0, 0);
  EXPECT_EQ(line.received, "");
  line.Send("\x11" "ok");
  EXPECT_EQ(ReceiveAll(), "ok");  // neither control byte is data
  EXPECT_EQ(line.received, "held");
}

TEST_F(SerialDriverTest, WithoutXonXoffTheControlBytesAreData) {
  ASSERT_TRUE(Open());
  // The literal is split because a hex escape takes in all hex digits that follow, and the a would
  // become part of it.
  line.Send("\x13" "a\x11");
  comm::SerialSendText("b", 0, 0);
  EXPECT_EQ(ReceiveAll(), "\x13" "a\x11");
  EXPECT_EQ(line.received, "b");
}

TEST_F(SerialDriverTest, AFillingRingSendsXoffAtItsLevelAndXonWhenReadDown) {
  comm::SerialInit(2046, 2046, 0, 0, 0);
  ASSERT_TRUE(comm::SerialOpen(1, 9600, 'N', 8, 1));
  comm::Port.xonXoff = true;
  EXPECT_EQ(comm::Port.xonLevel, 511);
  // This is three times the truncated quarter, 3 * 511; three quarters of 2046 taken at once would
  // give 1534.
  EXPECT_EQ(comm::Port.xoffLevel, 1533);
  // One byte short of the level, so the next one must bring the XOFF.
  line.Send(std::string(1532, 'x'));
  ServeLines(1532);
  EXPECT_EQ(line.received, "");
  line.Send("x");
  m.serial().Service();
  EXPECT_EQ(line.received, "\x13");
  uint8_t b;
  while (comm::Port.rx.count > 512) comm::SerialReceive(b);
  // At 512 bytes the ring is still one above the XON level, and the next read reaches it.
  EXPECT_EQ(line.received, "\x13");
  comm::SerialReceive(b);
  EXPECT_EQ(line.received, "\x13\x11");
}

TEST_F(SerialDriverTest, ASendThatFindsNoRoomWaitsHalfASecondThenDropsTheByte) {
  ASSERT_TRUE(Open(9600, 'N', 8, 1, 8, 4));
  line.reading = false;
  comm::SerialSendText("12345", 0, 0);  // one in the UART's holding register, four in the ring
  EXPECT_FALSE(comm::Port.sendTimedOut);
  const uint64_t before = m.Now();
  comm::SerialSend('6');
  EXPECT_TRUE(comm::Port.sendTimedOut);
  // The wait is measured on the simulated machine's clock, in milliseconds.
  EXPECT_EQ(m.Now() - before, 500u);
  line.reading = true;
  m.serial().Service();
  EXPECT_EQ(line.received, "12345");
}

TEST_F(SerialDriverTest, CtsFlowControlHoldsTheLineWhileCtsIsDown) {
  ASSERT_TRUE(Open());
  comm::Port.useCts = true;
  // The assignment replaces all the line's signals, so CTS drops and only DSR stays up.
  line.lines = platform::emu::msr::Dsr;
  m.serial().Service();
  comm::SerialSendText("wait", 0, 0);
  EXPECT_EQ(line.received, "");
  line.lines |= platform::emu::msr::Cts;  // a modem status interrupt brings it back
  m.serial().Service();
  EXPECT_EQ(line.received, "wait");
}

TEST_F(SerialDriverTest, LineErrorsAreKeptInTheStatus) {
  ASSERT_TRUE(Open());
  line.errors = comm::lsr::Parity;
  line.Send("p");
  // A parity error does not cost the byte: it is delivered, and the error bit still stands after
  // the read.
  EXPECT_EQ(ReceiveAll(), "p");
  EXPECT_EQ(comm::Port.lastErrors, comm::lsr::Parity);
  EXPECT_EQ(comm::Port.allErrors, comm::lsr::Parity);
}

TEST_F(SerialDriverTest, CarrierAndDtr) {
  ASSERT_TRUE(Open());
  EXPECT_TRUE(line.dtr);
  EXPECT_FALSE(comm::SerialCarrier());
  line.lines |= platform::emu::msr::Dcd;
  EXPECT_TRUE(comm::SerialCarrier());
  line.dtrChanges.clear();
  comm::SerialSetDtr(false);
  EXPECT_EQ(line.dtrChanges, (std::vector<bool>{false, true}));  // off only until re-enabled
  // The argument decides whether closing drops DTR: false leaves it up, true lowers it.
  comm::SerialClose(false);
  EXPECT_TRUE(line.dtr);
  ASSERT_TRUE(comm::SerialOpen(1, 9600, 'N', 8, 1));
  comm::SerialClose(true);
  EXPECT_FALSE(line.dtr);
  comm::Port.ignoreCarrier = true;
  line.lines = 0;
  EXPECT_TRUE(comm::SerialCarrier());
}

TEST_F(SerialDriverTest, SetPortEntersTheBaseInTheBiosTable) {
  m.AttachLine(4);
  comm::SerialInit(0, 0, 0, 0, 0);
  // A zero base means that the BIOS does not list the port, although a line is attached to it.
  m.serial().SetBiosComBase(4, 0);
  EXPECT_FALSE(comm::PortKnownToBios(4));
  // With -1 for both values the port gets its usual ones, base 2E8 and interrupt 3.
  comm::SerialSetPort(4, -1, -1);
  EXPECT_EQ(m.serial().BiosComBase(4), 0x2E8);
  EXPECT_EQ(comm::Port.ports[4].irq, 3);
  EXPECT_TRUE(comm::PortKnownToBios(1));
  EXPECT_FALSE(comm::PortKnownToBios(2));
}

}  // namespace
