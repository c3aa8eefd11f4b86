// The host's serial lines for real: the driver on a pty pair, the soft modem and the TCP
// cable on loopback sockets.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "comm/serial_port.h"
#include "integration/loopback.h"
#include "platform/host/dos_runner.h"
#include "platform/host/host_machine.h"
#include "platform/host/soft_modem.h"
#include "platform/host/serial_host.h"
#include "platform/host/serial_tcp.h"
#include "platform/host/serial_tty.h"
#include "platform/sim/sim_machine.h"

namespace {

using platform::emu::SerialBus;

// Waits on the bus as the program's input wait does, until `done` or five seconds pass.
bool ServeUntil(SerialBus& bus, const std::function<bool()>& done, std::vector<pollfd> extra = {}) {
  // The limit is set once on entry, so it covers the whole wait and not each poll; steady_clock
  // keeps a change of the system time from stretching or cutting it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    // Rebuilt on each turn because Watch adds the lines' descriptors to the list; reusing one
    // vector would pile them up. The caller's own descriptors in `extra` only wake the poll,
    // nothing here reads them.
    std::vector<pollfd> fds = extra;
    int timeout = 50;
    bus.Watch(fds, timeout);
    // The result is not looked at: after a timeout the bus is served just the same, so work that
    // depends on time and not on bytes also goes on.
    poll(fds.data(), nfds_t(fds.size()), timeout);
    bus.Serve();
  }
  return true;
}

// Takes what the receive ring holds now and does not wait or serve the bus, so an empty string
// means only "nothing yet". Callers append the pieces until they have enough.
std::string ReceiveAll() {
  std::string got;
  uint8_t b;
  while (comm::SerialReceive(b)) got.push_back(char(b));
  return got;
}

// Returns at least `want` bytes unless the deadline passes or the far side closes first. It may
// return more, since a read takes up to 256 bytes whatever is still wanted.
std::string ReadSome(int fd, size_t want) {
  std::string got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got.size() < want && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    // A timeout and an interrupted poll are both simply tried again; the deadline above is what
    // ends the loop.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, size_t(n));
  }
  return got;
}

// 64 KB as a BBS might send it at once: 1024 numbered lines of 64 bytes.
std::string NumberedLines() {
  std::string text;
  for (int i = 1; i <= 1024; ++i) {
    char line[65];
    std::snprintf(line, sizeof line, "line %04d %-52.52s\r\n", i, "the quick brown fox jumps over the lazy dog 0123456789");
    text += line;
  }
  return text;
}

// Reads as the terminal does: the ring while it holds bytes, a wait on the lines when it is empty.
std::string ReceiveBurst(SerialBus& bus, size_t want) {
  std::string got;
  uint8_t b;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got.size() < want && std::chrono::steady_clock::now() < until) {
    // The ring is emptied before the lines are served again. Serving on every turn instead would
    // push bytes into a ring that still holds unread ones.
    if (comm::SerialReceive(b)) {
      got.push_back(char(b));
      continue;
    }
    std::vector<pollfd> fds;
    int timeout = 100;
    bus.Watch(fds, timeout);
    poll(fds.data(), nfds_t(fds.size()), timeout);
    bus.Serve();
  }
  return got;
}

// The test holds the master side of a pty pair as the far end, while the driver opens the slave by
// its name as COM1. What the driver sends is read from `master`, and what is written to `master`
// comes in at the port.
class PtyLine : public ::testing::Test {
 protected:
  void SetUp() override {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    // The slave cannot be opened until the master is unlocked, so this comes before the line that
    // will open it is attached.
    ASSERT_EQ(unlockpt(master), 0);
    sim.AttachLine(1, std::make_unique<platform::host::TtyLine>(ptsname(master)));
    comm::SerialInit(256, 256, 0, 0, 0);
  }
  void TearDown() override {
    // The driver lets go first; closing the master before it would hang up the line under an open
    // port. TearDown also runs when SetUp or the test has failed, and the check on `master` covers
    // a pty that was never opened or that the test has closed itself.
    comm::SerialRelease();
    if (master >= 0) close(master);
  }
  termios Far() {
    termios t{};
    tcgetattr(master, &t);  // a pty's master reports its slave's settings
    return t;
  }
  // The cast to a reference throws if the machine's serial object is not a SerialBus, so a wrong
  // type fails the test at once.
  SerialBus& bus() { return dynamic_cast<SerialBus&>(sim.serial()); }

  platform::sim::SimMachine sim;
  int master = -1;
};

TEST_F(PtyLine, BytesGoBothWaysAtTheSpeedAndFrameSet) {
  ASSERT_TRUE(comm::SerialOpen(1, 19200, 'E', 7, 2));
  const termios t = Far();
  EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
  EXPECT_TRUE(t.c_cflag & CSTOPB);  // a pty keeps 8 bits without parity whatever it is told

  comm::SerialSendText("hello, far end", 0, 0);
  // ReadSome does not serve the bus, so the 14 bytes have to reach the master without any help
  // from ServeUntil.
  EXPECT_EQ(ReadSome(master, 14), "hello, far end");

  ASSERT_EQ(write(master, "and back", 8), 8);
  std::string got;
  // The bytes may come in several pieces, so each check first adds what has arrived and then looks
  // at the total.
  EXPECT_TRUE(ServeUntil(bus(), [&] { return (got += ReceiveAll()).size() >= 8; }));
  EXPECT_EQ(got, "and back");
  EXPECT_TRUE(comm::SerialCarrier());

  // Opened again without a close in between: the new speed has to replace the 19200 of the first
  // open.
  ASSERT_TRUE(comm::SerialOpen(1, 2400, 'N', 8, 1));
  // The cast binds the returned temporary to a const reference so that its address can be taken;
  // it lives until the end of the whole expression.
  EXPECT_EQ(cfgetospeed(&(const termios&)Far()), speed_t(B2400));
}

TEST_F(PtyLine, ABurstFromTheFarEndArrivesWhole) {
  // The fixture has already set up rings of 256 bytes, so they are released before the larger ones
  // are made.
  comm::SerialRelease();
  comm::SerialInit(2046, 2046, 0, 0, 0);  // the terminal's rings
  ASSERT_TRUE(comm::SerialOpen(1, 19200, 'N', 8, 1));
  const std::string burst = NumberedLines();
  // 64 KB is more than a pty buffers, so this write blocks until the driver has read most of it.
  // On the test's own thread it would wait forever for a reader that never gets to run.
  std::thread farEnd([&] { EXPECT_EQ(write(master, burst.data(), burst.size()), ssize_t(burst.size())); });
  const std::string got = ReceiveBurst(bus(), burst.size());
  farEnd.join();
  EXPECT_EQ(got.size(), 65536u);
  // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 64 KB.
  EXPECT_TRUE(got == burst);
  // The burst is 32 times the size of the ring, so this holds only if bytes that do not fit yet
  // wait in the line instead of being dropped.
  EXPECT_FALSE(comm::Port.allErrors & comm::lsr::Overrun);
}

TEST_F(PtyLine, DtrDroppedIsSeenAsTheHangUpSpeed) {
  ASSERT_TRUE(comm::SerialOpen(1, 9600, 'N', 8, 1));
  comm::SerialClose(false);
  EXPECT_EQ(cfgetospeed(&(const termios&)Far()), speed_t(B9600));  // DTR stays on
  ASSERT_TRUE(comm::SerialOpen(1, 9600, 'N', 8, 1));
  comm::SerialClose(true);
  // In termios the speed B0 means "hang up", that is, drop the modem control lines. A pty has no
  // DTR wire, so the speed is where the master can see it.
  EXPECT_EQ(cfgetospeed(&(const termios&)Far()), speed_t(B0));
  // Opening again has to bring the speed back from B0, or the line would stay hung up.
  ASSERT_TRUE(comm::SerialOpen(1, 9600, 'N', 8, 1));
  EXPECT_EQ(cfgetospeed(&(const termios&)Far()), speed_t(B9600));
}

TEST_F(PtyLine, TheFarEndGoingAwayDropsCarrierWithANotice) {
  ASSERT_TRUE(comm::SerialOpen(1, 9600, 'N', 8, 1));
  close(master);
  // Keeps TearDown from closing the same descriptor number a second time.
  master = -1;
  EXPECT_TRUE(ServeUntil(bus(), [] { return !comm::SerialCarrier(); }));
  EXPECT_NE(sim.serial().TakeLineNotice(1).find("/dev/pts/"), std::string::npos);
}

TEST(SoftModemLine, ABurstFromTheFarEndArrivesWholeAndAProgramThatStopsReadingOverflows) {
  const int server = loopback::Listen();
  ASSERT_GE(server, 0);
  platform::sim::SimMachine sim;
  sim.AttachLine(1, std::make_unique<platform::host::SoftModem>("", platform::host::Phonebook{}));
  SerialBus& bus = dynamic_cast<SerialBus&>(sim.serial());
  comm::SerialInit(2046, 2046, 0, 0, 0);
  ASSERT_TRUE(comm::SerialOpen(1, 19200, 'N', 8, 1));
  // One command line turns the echo off and dials: DT takes the rest of the line as the number, so
  // it has to come last.
  comm::SerialSendText("ATE0DT127.0.0.1:" + loopback::PortOf(server) + "\r", 0, 0);
  int peer = -1;
  pollfd p{server, POLLIN, 0};
  std::string said;
  ASSERT_TRUE(ServeUntil(bus, [&] {
    // Polled with no wait, so that the modem goes on being served while the connection forms. Once
    // a peer is accepted it is kept for the later turns.
    if (peer < 0 && poll(&p, 1, 0) > 0) peer = accept(server, nullptr, nullptr);
    said += ReceiveAll();
    // Both are needed: the server can accept the call before the modem has reported CONNECT to the
    // program.
    return peer >= 0 && said.find("CONNECT") != std::string::npos;
  }));
  const std::string burst = NumberedLines();
  std::thread farEnd([&] { EXPECT_EQ(write(peer, burst.data(), burst.size()), ssize_t(burst.size())); });
  const std::string got = ReceiveBurst(bus, burst.size());
  farEnd.join();
  EXPECT_EQ(got.size(), 65536u);
  EXPECT_TRUE(got == burst);
  EXPECT_FALSE(comm::Port.allErrors & comm::lsr::Overrun);

  // Nobody reads now: the lines are still served, the ring fills and the rest is dropped.
  ASSERT_EQ(write(peer, burst.data(), 4000), 4000);
  // ServeUntil moves bytes into the ring but takes none out, and 4000 bytes are more than it can
  // hold.
  EXPECT_TRUE(ServeUntil(bus, [] { return comm::Port.allErrors & comm::lsr::Overrun; }));
  // A ring of 2046 bytes is full at 2045, so one place stays unused.
  EXPECT_EQ(comm::Port.rx.count, 2045);
  comm::SerialRelease();
  close(peer);
  close(server);
}

TEST(SerialDevice, AMissingDeviceMakesTheOpenFailWithItsReason) {
  platform::sim::SimMachine sim;
  sim.AttachLine(1, std::make_unique<platform::host::TtyLine>("/dev/qx-no-such-tty"));
  comm::SerialInit(0, 0, 0, 0, 0);
  EXPECT_FALSE(comm::SerialOpen(1, 9600, 'N', 8, 1));
  // Attaching the missing device raised no error; the reason is found when the port is opened and
  // waits here as the line's notice.
  EXPECT_EQ(sim.serial().TakeLineNotice(1), "/dev/qx-no-such-tty: No such file or directory");
  comm::SerialRelease();
}

TEST(SerialConfig, QxConfMapsPortsAndNamesNumbers) {
  using platform::host::ParseHostConfig;
  // Keys match in either case, and the list is indexed by the COM number itself, so COM1 is
  // ports[1]. A port that is not named stays empty, "~" becomes the home directory given as the
  // second argument, and COM5 causes no error.
  const auto c = ParseHostConfig("[serial]\nCOM1 = modem 5000\ncom3 = tcp:bbs.example.org:23\nCOM4 = ~/line\n"
                                 "COM5 = modem\n[phonebook]\nThe BBS = bbs.example.org:2323\n", "/home/u");
  EXPECT_EQ(c.error, "");
  EXPECT_EQ(c.serial.ports[1], "modem 5000");
  EXPECT_EQ(c.serial.ports[2], "");
  EXPECT_EQ(c.serial.ports[3], "tcp:bbs.example.org:23");
  EXPECT_EQ(c.serial.ports[4], "/home/u/line");
  ASSERT_EQ(c.serial.phonebook.size(), 1u);
  EXPECT_EQ(c.serial.phonebook[0], (std::pair<std::string, std::string>{"The BBS", "bbs.example.org:2323"}));
  EXPECT_EQ(ParseHostConfig("[serial]\nCOM2 = ttyS1\n", "/").error,
            "COM2 = ttyS1: not a device path, modem, tcp:host:port or listen:port");
}

TEST(SerialConfig, LineValues) {
  using platform::host::LineValueError;
  for (const char* good : {"/dev/ttyUSB0", "modem", "modem 5000", "modem 127.0.0.1:5000", "tcp:localhost:23",
                           "listen:2323", "listen:127.0.0.1:2323", "listen:65535", "tcp:[::1]:1"})
    EXPECT_EQ(LineValueError(good), "") << good;
  // Ports run from 1 to 65535, so 0, 65536 and -1 are refused, and leading zeros do not hide a
  // number that is too large. A value without its port or with a bare device name is refused too.
  for (const char* bad : {"ttyS0", "modem x", "tcp:nohost", "listen:", "listen:abc", "COM1", "modem 70001",
                          "modem 127.0.0.1:0", "listen:0", "listen:99999", "listen:000065536", "tcp:host:65536",
                          "tcp:host:-1"})
    EXPECT_NE(LineValueError(bad), "") << bad;
  EXPECT_EQ(platform::host::SpeedConstant(110), unsigned(B110));
  // A UART's speed is 115200 divided by its divisor: 115200 / 1047 is 110 in whole numbers, so the
  // divisor for 110 baud finds its constant.
  EXPECT_EQ(platform::host::SpeedConstant(115200 / 1047), unsigned(B110));
  // termios has no constant for 56000, so the near 57600 is taken.
  EXPECT_EQ(platform::host::SpeedConstant(56000), unsigned(B57600));
}

}  // namespace

namespace {

std::string DrainLine(platform::emu::LineBackend& line) {
  std::string got;
  uint8_t b;
  while (line.Read(b)) got.push_back(char(b));
  return got;
}

// One thread drives both ends: the lines share a single poll, and then each is pumped whether or
// not its own descriptor was ready, since a line may also have timed work to do.
bool PumpUntil(std::initializer_list<platform::emu::LineBackend*> lines, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::vector<pollfd> fds;
    int timeout = 20;
    for (auto* l : lines) l->Watch(fds, timeout);
    poll(fds.data(), nfds_t(fds.size()), timeout);
    for (auto* l : lines) l->Pump();
  }
  return true;
}

TEST(TcpCable, TwoEndsConnectWhileDtrIsOnAndCarrierFollows) {
  using platform::host::TcpLine;
  using platform::emu::msr::Dcd;
  std::string why;
  const std::string port = loopback::FreePort();

  TcpLine caller("127.0.0.1:" + port, false);
  ASSERT_TRUE(caller.Attach(why));
  caller.SetControl(true, true);
  EXPECT_TRUE(PumpUntil({&caller}, [&] { return !caller.TakeNotice().empty(); }));  // nobody there yet

  // The caller is given no new command after its failed try, so it has to call again by itself to
  // find this listener.
  TcpLine listener("127.0.0.1:" + port, true);
  ASSERT_TRUE(listener.Attach(why)) << why;
  listener.SetControl(true, true);
  // The two ends learn of the connection on different turns, so carrier is awaited on both.
  ASSERT_TRUE(PumpUntil({&caller, &listener}, [&] { return (caller.Status() & Dcd) && (listener.Status() & Dcd); }));
  for (char c : std::string("over")) caller.Write(uint8_t(c));
  for (char c : std::string("and out")) listener.Write(uint8_t(c));
  std::string atListener, atCaller;
  EXPECT_TRUE(PumpUntil({&caller, &listener}, [&] {
    atListener += DrainLine(listener);
    atCaller += DrainLine(caller);
    // Whole strings are compared, so a stray or repeated byte would never match and the wait would
    // run out.
    return atListener == "over" && atCaller == "and out";
  }));

  caller.SetControl(false, true);  // hanging up
  // The end that hangs up loses carrier at once, without a pump; the other end has to be pumped to
  // notice.
  EXPECT_FALSE(caller.Status() & Dcd);
  EXPECT_TRUE(PumpUntil({&listener}, [&] { return !(listener.Status() & Dcd); }));
  EXPECT_NE(listener.TakeNotice().find("hung up"), std::string::npos);
}

TEST(TcpCable, AListenerTakesOneCallerAndTurnsASecondAwayAtOnce) {
  using platform::emu::msr::Dcd;
  const std::string port = loopback::FreePort();
  platform::host::TcpLine listener("127.0.0.1:" + port, true);
  std::string why;
  ASSERT_TRUE(listener.Attach(why)) << why;
  listener.SetControl(true, true);
  auto call = [&] {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(std::stoi(port)));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the connection from the listen queue, so this blocking call returns
    // before the listener has accepted anything, for the second caller as well.
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
  };
  const int first = call();
  ASSERT_TRUE(PumpUntil({&listener}, [&] { return listener.Status() & Dcd; }));
  const int second = call();
  ASSERT_EQ(write(second, "second", 6), 6);
  char c;
  // Only an orderly close makes recv return 0. Nothing to read yet and a reset connection both
  // give -1 and keep the wait going.
  EXPECT_TRUE(PumpUntil({&listener}, [&] { return recv(second, &c, 1, MSG_DONTWAIT) == 0; }));  // hung up on
  close(second);

  close(first);
  ASSERT_TRUE(PumpUntil({&listener}, [&] { return !(listener.Status() & Dcd); }));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  // Simply pumps for 300 ms, which gives a wrongly kept second caller time to show up as carrier
  // or as received text.
  PumpUntil({&listener}, [&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_FALSE(listener.Status() & Dcd);
  EXPECT_EQ(DrainLine(listener), "");
}

// Before DOSBox starts, the listening line it is given is let go (the port is free for
// DOSBox's null-modem); the next touch of the UART listens again, the registers as they were.
// A soft modem that only calls out is kept.
TEST(SerialLines, LinesThatDosBoxOpensAreLetGoAndTakenBack) {
  std::string why;
  const std::string port = loopback::FreePort();
  auto portFree = [&] {
    // Finds out by listening on the port itself, and closes the socket at once so that the probe
    // does not occupy what it tests.
    const int fd = platform::host::ListenTcp("127.0.0.1:" + port, why);
    if (fd >= 0) close(fd);
    return fd >= 0;
  };

  platform::host::SerialConfig config;
  config.ports[2] = "listen:127.0.0.1:" + port;
  config.ports[3] = "modem";
  SerialBus bus;
  platform::host::ConnectLines(bus, config);
  bus.Out(0x2F8 + 3, 0x1B);  // LCR: 8 data bits, 1 stop bit, even parity: attaches the line
  ASSERT_TRUE(bus.Port(2)->attached());
  // Reading a register, here COM3's line status, attaches a line just as writing one does.
  bus.In(0x3E8 + 5);
  ASSERT_TRUE(bus.Port(3)->attached());
  EXPECT_FALSE(portFree());

  platform::host::FreeLines(bus, config, platform::host::DosBoxOpensLine);
  EXPECT_FALSE(bus.Port(2)->attached());
  EXPECT_TRUE(bus.Port(3)->attached());
  EXPECT_TRUE(portFree());

  // This read does two things: it attaches the line again and shows that the LCR value outlived
  // the detached line. The checks below depend on it having come first.
  EXPECT_EQ(bus.In(0x2F8 + 3), 0x1B);
  EXPECT_TRUE(bus.Port(2)->attached());
  EXPECT_FALSE(portFree());
}

}  // namespace
