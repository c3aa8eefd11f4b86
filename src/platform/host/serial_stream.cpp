/*
 * Moves bytes between a non-blocking descriptor and two queues, and sets up the TCP connections
 * such a descriptor can come from. In LineStream, Write queues and tries to send at once, Pump
 * fills the input queue and sends what was left, and Watch tells a poll when another Pump is
 * worthwhile. TcpCall goes from Start through repeated calls of Done to Take, which hands out the
 * connected socket; ListenTcp and AcceptTcp serve the answering side. The name look-up in Resolve
 * is the step that can block.
 */
#include "platform/host/serial_stream.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::host {

LineStream::~LineStream() { Close(); }

void LineStream::Adopt(int fd) {
  // Empties both queues too, so a new caller gets no bytes meant for the last one. error_ outlives
  // Close and is cleared only below.
  Close();
  fd_ = fd;
  socket_ = true;
  error_.clear();
  if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

void LineStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  in_.clear();
  out_.clear();
}

void LineStream::Write(uint8_t byte) {
  if (!open()) return;
  out_.push_back(byte);
  Flush();
}

bool LineStream::Read(uint8_t& byte) {
  if (in_.empty()) return false;
  byte = in_.front();
  in_.pop_front();
  return true;
}

bool LineStream::Flush() {
  while (!out_.empty()) {
    uint8_t chunk[512];
    size_t n = 0;
    for (auto it = out_.begin(); it != out_.end() && n < sizeof chunk; ++it) chunk[n++] = *it;
    // MSG_NOSIGNAL turns a send on a closed connection into the error EPIPE; without it SIGPIPE
    // would by default end the process.
    ssize_t done = socket_ ? ::send(fd_, chunk, n, MSG_NOSIGNAL) : ::write(fd_, chunk, n);
    if (done < 0 && socket_ && errno == ENOTSOCK) {
      socket_ = false;  // a tty
      done = ::write(fd_, chunk, n);
    }
    if (done < 0) {
      if (errno == EAGAIN || errno == EINTR) return true;
      error_ = std::strerror(errno);
      return false;
    }
    // Only what the kernel took leaves the queue: of 300 bytes with 200 taken, the next round
    // sends the remaining 100.
    out_.erase(out_.begin(), out_.begin() + done);
  }
  return true;
}

bool LineStream::Pump() {
  if (!open()) return false;
  while (in_.size() < kInLimit) {
    uint8_t buffer[1024];
    // Asks for no more than still fits, so in_ stays within kInLimit: with 4000 bytes waiting it
    // reads at most 96. With a full queue nothing is read, and a hang-up shows only after the
    // program has taken some bytes.
    const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, kInLimit - in_.size()));
    if (n > 0) {
      in_.insert(in_.end(), buffer, buffer + n);
      continue;
    }
    if (n == 0) {
      error_ = "closed";
      return false;
    }
    if (errno == EAGAIN || errno == EINTR) break;
    error_ = std::strerror(errno);  // EIO: a pty whose other side was closed
    return false;
  }
  return Flush();
}

void LineStream::Watch(std::vector<pollfd>& fds) const {
  if (!open()) return;
  short events = 0;
  if (in_.size() < kInLimit) events |= POLLIN;  // a full buffer waits for the program
  if (!out_.empty()) events |= POLLOUT;
  // With no event wanted the descriptor stays out altogether: poll would still report a hang-up on
  // it and wake the wait again and again.
  if (events) fds.push_back({fd_, events, 0});
}

bool PortNumber(const std::string& text) {
  // The length check keeps stol in range; 65536 to 99999 still pass it and fail on the value.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const long n = std::stol(text);
  return n >= 1 && n <= 65535;
}

bool SplitHostPort(const std::string& text, std::string& host, std::string& port) {
  // The last colon counts, as an IPv6 address has its own: "[::1]:2323" gives port "2323" and,
  // once the brackets are off, host "::1".
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  port = text.substr(colon + 1);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return PortNumber(port);
}

namespace {

// The list is the caller's to free with freeaddrinfo. An empty host with passive set gives the
// wildcard addresses.
addrinfo* Resolve(const std::string& host, const std::string& port, bool passive, std::string& why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = passive ? AI_PASSIVE : 0;
  addrinfo* list = nullptr;
  const int e = getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(), &hints, &list);
  if (e != 0) {
    why = gai_strerror(e);
    return nullptr;
  }
  return list;
}

}  // namespace

bool TcpCall::Start(const std::string& hostPort, std::string& why) {
  Cancel();
  std::string host, port;
  if (!SplitHostPort(hostPort, host, port)) {
    why = "not host:port";
    return false;
  }
  addrinfo* list = Resolve(host, port, false, why);
  if (list == nullptr) return false;
  std::vector<TcpAddress> addresses;
  for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    TcpAddress t;
    std::memcpy(&t.address, a->ai_addr, a->ai_addrlen);
    t.length = a->ai_addrlen;
    addresses.push_back(t);
  }
  freeaddrinfo(list);
  return Start(std::move(addresses), why);
}

bool TcpCall::Start(std::vector<TcpAddress> addresses, std::string& why) {
  Cancel();
  addresses_ = std::move(addresses);
  next_ = 0;
  if (addresses_.empty()) why = "no address";
  return Next(why);
}

bool TcpCall::Next(std::string& why) {
  while (fd_ < 0 && next_ < addresses_.size()) {
    // next_ moves on before the attempt, so a later call from Done resumes with the following
    // address. EINPROGRESS below is the normal answer of a non-blocking connect.
    const TcpAddress& a = addresses_[next_++];
    fd_ = ::socket(a.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
      why = std::strerror(errno);
      continue;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a.address), a.length) == 0 || errno == EINPROGRESS)
      return true;
    why = std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
  }
  return fd_ >= 0;
}

// Writable means the attempt is over, well or badly, and SO_ERROR tells which. After a failure the
// next address gets a new socket, so fd() has to be asked again before each poll.
int TcpCall::Done(std::string& why) {
  if (fd_ < 0) return -1;
  pollfd p{fd_, POLLOUT, 0};
  if (::poll(&p, 1, 0) <= 0) return 0;
  int err = 0;
  socklen_t len = sizeof err;
  getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
  if (err == 0) return 1;
  why = std::strerror(err);
  ::close(fd_);
  fd_ = -1;
  return Next(why) ? 0 : -1;
}

int TcpCall::Take() {
  const int fd = fd_;
  // Cleared so that Cancel and the destructor leave the handed-out socket open.
  fd_ = -1;
  addresses_.clear();
  const int one = 1;
  if (fd >= 0) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // a terminal sends single keys
  return fd;
}

void TcpCall::Cancel() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  addresses_.clear();
}

int ListenTcp(const std::string& where, std::string& why) {
  std::string host, port = where;
  if (where.find(':') != std::string::npos ? !SplitHostPort(where, host, port) : !PortNumber(port)) {
    why = "not port or address:port";
    return -1;
  }
  addrinfo* list = Resolve(host, port, true, why);
  if (list == nullptr) return -1;
  // A port alone: the IPv6 wildcard, which takes IPv4 callers too, before IPv4's.
  std::vector<addrinfo*> order;
  for (addrinfo* a = list; a != nullptr; a = a->ai_next) order.push_back(a);
  if (host.empty())
    std::stable_sort(order.begin(), order.end(), [](addrinfo* a, addrinfo* b) {
      return a->ai_family == AF_INET6 && b->ai_family != AF_INET6;
    });
  int fd = -1;
  for (addrinfo* a : order) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const int one = 1, zero = 0;
    // Without this a restart could fail to bind while connections of the last run linger in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (a->ai_family == AF_INET6 && host.empty()) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 4) == 0) break;
    why = std::strerror(errno);
    ::close(fd);
    fd = -1;
  }
  freeaddrinfo(list);
  return fd;
}

int AcceptTcp(int listenFd) {
  const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd >= 0) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  return fd;
}

}  // namespace platform::host
