// The round trip of one byte through the soft modem on loopback: the driver sends it, the
// 8250 model hands it to the modem, TCP carries it to an echo server and back, and the
// interrupt handler puts it in the receive ring, served the way the program's input wait
// serves the lines (poll on their descriptors, then the interrupt).
//   serial_roundtrip [COUNT]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "comm/serial_port.h"
#include "platform/host/soft_modem.h"
#include "platform/sim/sim_machine.h"

namespace {

using Clock = std::chrono::steady_clock;

void Echo(int listenFd) {
  pollfd p{listenFd, POLLIN, 0};
  poll(&p, 1, 5000);
  const int peer = accept(listenFd, nullptr, nullptr);
  char buf[256];
  for (ssize_t n; (n = read(peer, buf, sizeof buf)) > 0;)
    if (write(peer, buf, size_t(n)) != n) break;
  close(peer);
}

// Serves the lines until a byte is in the receive ring; false after five seconds.
bool WaitByte(platform::emu::SerialBus& bus, uint8_t& b) {
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (!comm::SerialReceive(b)) {
    if (Clock::now() > until) return false;
    std::vector<pollfd> fds;
    int timeout = 1000;
    bus.Watch(fds, timeout);
    poll(fds.data(), nfds_t(fds.size()), timeout);
    bus.Serve();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  // An echo server on a port the kernel picks.
  const int listenFd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(listenFd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(listenFd, 1) != 0) return 1;
  getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &len);
  std::thread server(Echo, listenFd);

  platform::sim::SimMachine sim;
  sim.AttachLine(1, std::make_unique<platform::host::SoftModem>("", platform::host::Phonebook{}));
  auto& bus = dynamic_cast<platform::emu::SerialBus&>(sim.serial());
  comm::SerialInit(2046, 2046, 0, 0, 0);
  if (!comm::SerialOpen(1, 38400, 'N', 8, 1)) return 1;
  comm::SerialSendText("ATE0DT127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "\r", 0, 0);
  std::string said;
  uint8_t b = 0;
  while (said.find("CONNECT\r\n") == std::string::npos) {
    if (!WaitByte(bus, b)) return 1;
    said.push_back(char(b));
  }

  std::vector<double> micros;
  for (int i = 0; i < count; ++i) {
    const auto t0 = Clock::now();
    comm::SerialSend(uint8_t('a' + i % 26));
    if (!WaitByte(bus, b)) return 1;
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  std::sort(micros.begin(), micros.end());
  std::printf("round trip of one byte through the soft modem on loopback, %d bytes:\n", count);
  std::printf("  median %.0f us, 90%% %.0f us, 99%% %.0f us, max %.0f us\n", micros[micros.size() / 2],
              micros[micros.size() * 9 / 10], micros[micros.size() * 99 / 100], micros.back());
  comm::SerialClose(true);
  comm::SerialRelease();
  server.join();
  close(listenFd);
  return 0;
}
