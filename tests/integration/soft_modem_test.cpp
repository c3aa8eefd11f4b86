// The soft Hayes modem on loopback: commands and result codes, dialling a small server,
// the escape, hanging up, a refused call, and two modems calling each other.
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "integration/loopback.h"
#include "platform/host/soft_modem.h"
#include "platform/host/serial_stream.h"

namespace {

using platform::host::SoftModem;

// A listening socket on 127.0.0.1 and an ephemeral port.
struct Server {
  int fd = loopback::Listen();
  // -1 means that no call has been taken. A test that closes the peer itself sets this back, which
  // lets Accepted take the next call and keeps the destructor from closing the number twice.
  int peer = -1;
  ~Server() {
    if (peer >= 0) close(peer);
    if (fd >= 0) close(fd);
  }
  std::string Port() const { return loopback::PortOf(fd); }
  std::string Address() const { return "127.0.0.1:" + Port(); }
  bool Accepted() {
    // Can be polled on every turn: the first caller is kept, and no other is accepted while `peer`
    // is set.
    if (peer < 0) peer = platform::host::AcceptTcp(fd);
    return peer >= 0;
  }
  void Send(const std::string& s) const { ASSERT_EQ(write(peer, s.data(), s.size()), ssize_t(s.size())); }
  std::string Read() const {
    char buf[512];
    // Does not wait. No data, a closed connection and an error all give an empty string; Closed is
    // what tells the end apart.
    const ssize_t n = recv(peer, buf, sizeof buf, MSG_DONTWAIT);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
  }
  bool Closed() const {
    char c;
    // 0 is the end of the stream. If data is still waiting, this takes one byte of it and answers
    // false, so read what matters first.
    return recv(peer, &c, 1, MSG_DONTWAIT) == 0;
  }
};

// A modem with its line attached and DTR on, seen from the program's side. Whatever it says
// gathers in `out` until a test clears it, so a test clears `out` before comparing it exactly.
struct Modem {
  explicit Modem(std::string listenAt = "", platform::host::Phonebook book = {})
      : modem(std::move(listenAt), std::move(book)) {
    std::string why;
    EXPECT_TRUE(modem.Attach(why)) << why;
    // The first argument is DTR; tests pass false to hang up as a program would.
    modem.SetControl(true, true);
  }
  void Type(const std::string& s) {
    for (unsigned char c : s) modem.Write(c);
  }
  void Pump() {
    modem.Pump();
    uint8_t b;
    while (modem.Read(b)) out.push_back(char(b));
  }
  // What the modem says, after the command line.
  std::string Command(const std::string& line) {
    // Drops what was said before, so the answer can be compared whole. It pumps only once, which
    // suits commands answered at once; the result of a call has to be awaited with Until.
    out.clear();
    Type(line + "\r");
    Pump();
    return out;
  }
  bool Carrier() { return modem.Status() & platform::emu::msr::Dcd; }

  SoftModem modem;
  std::string out;
};

// Serves the modems as the program's wait does until `done`, at most five seconds.
bool Until(const std::function<bool()>& done, std::initializer_list<Modem*> modems) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::vector<pollfd> fds;
    int timeout = 20;
    for (Modem* m : modems) m->modem.Watch(fds, timeout);
    // With no modems the list is empty and this is just a pause of 20 ms between two checks.
    poll(fds.data(), nfds_t(fds.size()), timeout);
    for (Modem* m : modems) m->Pump();
  }
  return true;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SoftModem, CommandsAndResultCodes) {
  // One modem runs the whole table, so the order of the rows matters: ATE0 ends the echo, ATV0
  // turns the results into digits, ATQ1 silences them, and the later ATZ brings all of that back.
  Modem m;
  struct Case {
    const char* line;
    const char* said;
  };
  // An answer is the echoed line with its CR, then the result between CR LF pairs; after ATV0 it
  // is only a digit and a CR. ATE4294967296 must not wrap round to E0: the echo is still there in
  // the next row. The backspace in ATHX removes the X, so ATH0 runs, and a line without AT is
  // echoed but gets no result.
  for (const Case& c : {Case{"ATZ", "ATZ\r\r\nOK\r\n"},
                        {"at", "at\r\r\nOK\r\n"},
                        {"AT&F&C1&D2 X4 M0 L0", "AT&F&C1&D2 X4 M0 L0\r\r\nOK\r\n"},
                        {"ATS0?", "ATS0?\r\r\n000\r\n\r\nOK\r\n"},
                        {"ATS0=2S0?", "ATS0=2S0?\r\r\n002\r\n\r\nOK\r\n"},
                        {"ATFOO", "ATFOO\r\r\nERROR\r\n"},
                        // Numbers out of range are refused, however long; nothing else changes.
                        {"ATS2147483648?", "ATS2147483648?\r\r\nERROR\r\n"},
                        {"ATS4294967295=1", "ATS4294967295=1\r\r\nERROR\r\n"},
                        {"ATS256?", "ATS256?\r\r\nERROR\r\n"},
                        {"ATS2=256", "ATS2=256\r\r\nERROR\r\n"},
                        {"ATS2=99999999999999999999", "ATS2=99999999999999999999\r\r\nERROR\r\n"},
                        {"ATS2?S255=255S255?", "ATS2?S255=255S255?\r\r\n043\r\n\r\n255\r\n\r\nOK\r\n"},
                        {"ATE4294967296", "ATE4294967296\r\r\nOK\r\n"},
                        {"ATA", "ATA\r\r\nNO CARRIER\r\n"},
                        {"ATO", "ATO\r\r\nNO CARRIER\r\n"},
                        {"ATE0", "ATE0\r\r\nOK\r\n"},
                        {"ATV0", "0\r"},
                        {"ATY", "4\r"},
                        {"ATDTnowhere", "3\r"},
                        {"ATDT127.0.0.1:99999", "3\r"},
                        {"ATDT127.0.0.1:0", "3\r"},
                        {"ATQ1", ""},
                        {"ATZ", "\r\nOK\r\n"},  // echo was off when it came
                        {"ATHX\b0", "ATHX\b0\r\r\nOK\r\n"},
                        {"noise", "noise\r"}}) {
    EXPECT_EQ(m.Command(c.line), c.said) << c.line;
  }
}

TEST(SoftModem, WhatWaitsForAProgramThatDoesNotReadIsBounded) {
  Modem m;
  std::string line = "AT";
  for (int i = 0; i < 80; ++i) line += "S0?";
  for (int i = 0; i < 20; ++i) m.Type(line + "\r");
  m.Pump();
  EXPECT_LE(m.out.size(), 4096u + 16);
}

TEST(SoftModem, DialsAServerTalksEscapesAndHangsUp) {
  Server server;
  ASSERT_GE(server.fd, 0);
  Modem m;
  // S12 counts fiftieths of a second, so 5 is 100 ms.
  m.Command("ATS12=5");  // a guard time of 100 ms
  m.out.clear();
  m.Type("ATDT" + server.Address() + "\r");
  ASSERT_TRUE(Until([&] { return server.Accepted() && Has(m.out, "CONNECT"); }, {&m}));
  EXPECT_TRUE(m.Carrier());
  server.Send("Welcome to the test server\r\n");
  ASSERT_TRUE(Until([&] { return Has(m.out, "Welcome"); }, {&m}));
  // The server's text has to follow the result code directly, with nothing lost or added between
  // them.
  EXPECT_TRUE(Has(m.out, "\r\nCONNECT\r\nWelcome to the test server\r\n"));

  m.Type("typed text");
  std::string got;
  ASSERT_TRUE(Until([&] { return (got += server.Read()) == "typed text"; }, {&m}));

  // The escape counts only after a silence as long as the guard time; 150 ms is more than the 100
  // set above. The silence after the pluses passes while Until waits for the OK.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  m.out.clear();
  m.Type("+++");
  ASSERT_TRUE(Until([&] { return Has(m.out, "OK"); }, {&m}));
  EXPECT_TRUE(m.Carrier());  // still connected, in command mode
  EXPECT_EQ(m.Command("ATH0"), "ATH0\r\r\nOK\r\n");
  EXPECT_FALSE(m.Carrier());
  ASSERT_TRUE(Until([&] { return server.Closed(); }, {&m}));
}

TEST(SoftModem, PlusesInsideTheTextAreData) {
  Server server;
  Modem m;
  m.Command("ATS12=5");
  m.Type("ATD" + server.Address() + "\r");
  ASSERT_TRUE(Until([&] { return server.Accepted() && Has(m.out, "CONNECT"); }, {&m}));
  m.out.clear();
  m.Type("a+++b");
  // Twice the guard time: had the pluses been taken as an escape, its OK would be in `out` by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  m.Pump();
  EXPECT_EQ(m.out, "");
  std::string got;
  ASSERT_TRUE(Until([&] { return (got += server.Read()) == "a+++b"; }, {&m}));
}

TEST(SoftModem, TheOtherEndHangingUpOrDtrDroppingGivesNoCarrier) {
  Server server;
  Modem m;
  m.Type("ATDT" + server.Address() + "\r");
  ASSERT_TRUE(Until([&] { return server.Accepted() && Has(m.out, "CONNECT"); }, {&m}));
  close(server.peer);
  server.peer = -1;
  m.out.clear();
  ASSERT_TRUE(Until([&] { return Has(m.out, "NO CARRIER"); }, {&m}));
  EXPECT_FALSE(m.Carrier());

  // Dialling again without a reset shows that the lost call has put the modem back into command
  // mode.
  m.Type("ATDT" + server.Address() + "\r");
  ASSERT_TRUE(Until([&] { return server.Accepted() && Has(m.out, "CONNECT"); }, {&m}));
  m.out.clear();
  m.modem.SetControl(false, true);
  m.Pump();
  // One pump is enough, because dropping DTR ends the call from this side and nothing has to come
  // from the network.
  EXPECT_EQ(m.out, "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(m.Carrier());
  ASSERT_TRUE(Until([&] { return server.Closed(); }, {&m}));
}

TEST(SoftModem, ARefusedCallIsBusyAndPhonebookNamesDial) {
  std::string freePort;
  {
    // The server lives only in this block. Its port is closed at the end, so a call to the saved
    // address is refused.
    Server gone;
    freePort = gone.Address();
  }
  Server server;
  Modem m("", {{"Test BBS", server.Address()}, {"nowhere", freePort}});
  // Without a phonebook entry this name gives NO CARRIER, as in the table of commands; here it
  // resolves to the closed port.
  m.Type("ATDTnowhere\r");
  ASSERT_TRUE(Until([&] { return Has(m.out, "BUSY"); }, {&m}));
  m.out.clear();
  m.Type("ATDT9,test bbs\r");  // the prefix's pause and the case do not matter
  ASSERT_TRUE(Until([&] { return server.Accepted() && Has(m.out, "CONNECT"); }, {&m}));
}

TEST(SoftModem, TwoModemsCallEachOtherAndOneAnswersAfterOneRing) {
  const std::string port = loopback::FreePort();  // for the answering modem
  Modem answering("127.0.0.1:" + port), calling;
  EXPECT_EQ(answering.Command("ATS0=1"), "ATS0=1\r\r\nOK\r\n");
  answering.out.clear();
  calling.Type("ATDT127.0.0.1:" + port + "\r");
  ASSERT_TRUE(Until([&] { return Has(answering.out, "CONNECT") && Has(calling.out, "CONNECT"); },
                    {&answering, &calling}));
  // Exactly one RING before CONNECT, as S0=1 asks.
  EXPECT_EQ(answering.out, "\r\nRING\r\n\r\nCONNECT\r\n");
  answering.out.clear();
  calling.out.clear();
  calling.Type("ping");
  answering.Type("pong");
  // Exact matches: once connected, the modems no longer echo what is typed, so each side holds
  // only the other's text.
  ASSERT_TRUE(Until([&] { return answering.out == "ping" && calling.out == "pong"; }, {&answering, &calling}));
}

TEST(SoftModem, ACallRingsUntilAnsweredWithAta) {
  const std::string port = loopback::FreePort();  // for the answering modem
  Modem answering("127.0.0.1:" + port), calling;
  // S0 is left at its starting value of 0, so the call is not answered by itself and goes on
  // ringing.
  calling.Type("ATDT127.0.0.1:" + port + "\r");
  ASSERT_TRUE(Until([&] { return Has(answering.out, "RING"); }, {&answering, &calling}));
  EXPECT_TRUE(answering.modem.Status() & platform::emu::msr::Ri);
  EXPECT_FALSE(answering.Carrier());
  answering.out.clear();
  answering.Type("ATA\r");
  answering.Pump();
  // The caller is already waiting, so ATA connects within the same pump.
  EXPECT_EQ(answering.out, "ATA\r\r\nCONNECT\r\n");
  EXPECT_TRUE(answering.Carrier());
}

// A name may resolve to ::1 before 127.0.0.1 (a common /etc/hosts) while the server listens on
// IPv4 only: the call goes on to the next address.
TEST(SoftModem, ACallTriesEveryAddressOfTheName) {
  Server server;
  const int v6 = loopback::Listen(AF_INET6);
  if (v6 < 0) GTEST_SKIP() << "no IPv6 loopback";
  // The port was just given out by the system, which makes it a number that nothing else is likely
  // to be using on ::1.
  const std::string v6Port = loopback::PortOf(v6);
  close(v6);  // nothing answers on ::1 at that port now
  auto address = [](const char* host, const std::string& port) {
    addrinfo hints{};
    // The host is taken as a plain address, so no name lookup takes part and the test alone
    // decides the order of the addresses.
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    EXPECT_EQ(getaddrinfo(host, port.c_str(), &hints, &list), 0);
    platform::host::TcpAddress a;
    // Copied out before the list is freed, since ai_addr points into it.
    std::memcpy(&a.address, list->ai_addr, list->ai_addrlen);
    a.length = list->ai_addrlen;
    freeaddrinfo(list);
    return a;
  };
  platform::host::TcpCall call;
  std::string why;
  ASSERT_TRUE(call.Start({address("::1", v6Port), address("127.0.0.1", server.Port())}, why)) << why;
  int done = 0;
  // Done gives 0 while the call is under way, 1 when it is connected and -1 when the last address
  // has failed. It may be asked again after 1, as happens here while the server has yet to accept.
  ASSERT_TRUE(Until([&] { return (done = call.Done(why)) != 0 && server.Accepted(); }, {}));
  EXPECT_EQ(done, 1) << why;
  // Take hands the socket over, so closing it is now the test's task.
  const int fd = call.Take();
  EXPECT_GE(fd, 0);
  close(fd);

  ASSERT_TRUE(call.Start({address("::1", v6Port), address("127.0.0.1", loopback::FreePort())}, why));
  ASSERT_TRUE(Until([&] { return (done = call.Done(why)) != 0; }, {}));
  EXPECT_EQ(done, -1);
  EXPECT_EQ(why, std::strerror(ECONNREFUSED));  // both refused: the modem says BUSY
}

// A modem given a port alone takes calls over IPv4 and IPv6.
TEST(SoftModem, APortAloneTakesIpv4AndIpv6Calls) {
  // Opened only to see whether this host has IPv6 on loopback; without it the second round could
  // not work.
  const int v6 = loopback::Listen(AF_INET6);
  if (v6 < 0) GTEST_SKIP() << "no IPv6 loopback";
  close(v6);
  const std::string port = loopback::FreePort();
  Modem answering(port);
  for (const char* host : {"127.0.0.1", "[::1]"}) {
    Modem calling;
    answering.out.clear();
    calling.Type(std::string("ATDT") + host + ":" + port + "\r");
    ASSERT_TRUE(Until([&] { return Has(answering.out, "RING"); }, {&answering, &calling})) << host;
    answering.Type("ATA\r");
    ASSERT_TRUE(Until([&] { return Has(calling.out, "CONNECT"); }, {&answering, &calling})) << host;
    calling.modem.SetControl(false, true);
    // The same answering modem takes both calls, so the next round must not start until this one
    // has been dropped at its end.
    ASSERT_TRUE(Until([&] { return !answering.Carrier(); }, {&answering, &calling})) << host;
  }
}

}  // namespace
