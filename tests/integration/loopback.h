// A listening socket on a loopback port that the kernel picks (qx.conf itself takes no port 0).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

namespace loopback {

// 127.0.0.1, or ::1 for AF_INET6, on `port` (0: one the kernel picks); -1 when the family is
// not there or the port is taken.
inline int Listen(int family = AF_INET, uint16_t port = 0) {
  const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_storage a{};
  socklen_t len = 0;
  if (family == AF_INET6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
    v6->sin6_family = AF_INET6;
    v6->sin6_addr = in6addr_loopback;
    v6->sin6_port = htons(port);
    len = sizeof *v6;
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
    v4->sin_family = AF_INET;
    v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    v4->sin_port = htons(port);
    len = sizeof *v4;
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

inline std::string PortOf(int fd) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  const in_port_t port = a.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&a)->sin6_port
                                                 : reinterpret_cast<sockaddr_in*>(&a)->sin_port;
  return std::to_string(ntohs(port));
}

// A port that nothing listens on now, from below the kernel's ephemeral range: no socket that
// the kernel numbers itself (the far end of a connection, another test's port 0) takes it before
// the code under test does.
inline std::string FreePort(int family = AF_INET) {
  int ephemeral = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeral;
  std::mt19937 pick{std::random_device{}()};
  std::uniform_int_distribution<int> below(ephemeral > 20000 ? 10000 : 1024, ephemeral - 1);
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 500; ++tries) fd = Listen(family, uint16_t(below(pick)));
  if (fd < 0) fd = Listen(family);
  const std::string port = PortOf(fd);
  close(fd);
  return port;
}

}  // namespace loopback
