/*
 * Hands a fixed offer text to other machines over TCP, fetches such a text from another host, and
 * finds a game on the local network with a UDP query. The server side runs on its own thread,
 * which sleeps in poll on the listener and on a pipe through which the destructor ends it. The
 * client functions block their caller, and their waits are measured against deadlines on the
 * steady clock, so a change of the wall clock does not disturb them. Sending and receiving go
 * through the same helpers on both sides.
 */
#include "platform/host/offer_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/host/serial_stream.h"

namespace platform::host {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as a wait without end.
int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? int(left) : 0;
}

// Waits for `events` on the descriptor until the deadline; false when it passed.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, MsLeft(deadline));
    // An error or hang-up on the descriptor also counts as ready; the caller's next send, recv or
    // Done reports it.
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// Five digits are enough for 65535 and keep std::stol within range. "99999" passes here and is
// refused by GamePortOf.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos;
}

// host and port of "host", "host:port", "[v6]" or "[v6]:port".
bool SplitAddress(const std::string& address, std::string& host, uint16_t& port) {
  host = address;
  size_t colon = std::string::npos;
  if (!address.empty() && address[0] == '[') {
    size_t close = address.find(']');
    if (close == std::string::npos || (close + 1 < address.size() && address[close + 1] != ':')) return false;
    host = address.substr(1, close - 1);
    if (close + 1 < address.size()) colon = close + 1;
  } else if (address.find(':') == address.rfind(':')) {  // one colon at most: not an IPv6 address
    colon = address.find(':');
    host = address.substr(0, colon);
  }
  // Port 0 marks a bad address. "host" gets the default port and so does "host:0", while "host:"
  // and "host:70000" are refused. A bare IPv6 address has several colons, so it is taken whole as
  // the host with the default port.
  port = colon == std::string::npos ? DefaultGamePort : AllDigits(address.substr(colon + 1)) ? GamePortOf(address.substr(colon + 1)) : 0;
  return !host.empty() && port != 0;
}

// The serial lines' TCP call, waited for: every address of the name in turn.
int Connect(const std::string& host, uint16_t port, Clock::time_point deadline) {
  // SplitAddress removed the brackets; an IPv6 host needs them back so that its colons are not
  // mistaken for the one before the port.
  const std::string where = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  TcpCall call;
  std::string why;
  if (!call.Start(where + ":" + std::to_string(port), why)) return -1;
  for (;;) {
    // Done is asked again after each wait, and so is the descriptor, since the call may have gone
    // on to another address.
    const int done = call.Done(why);
    if (done > 0) return call.Take();
    if (done < 0 || !WaitFor(call.fd(), POLLOUT, deadline)) return -1;
  }
}

bool SendAll(int fd, const std::string& text, Clock::time_point deadline) {
  for (size_t done = 0; done < text.size();) {
    // send may take only part of the text, so the loop continues from what is done. MSG_NOSIGNAL
    // turns a far end that has closed into an error instead of a SIGPIPE that would end the
    // process.
    ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno == EINTR) {
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Reads until the far end closes, the deadline passes or more than `limit` bytes came.
void ReadUpTo(int fd, size_t limit, std::string& text, Clock::time_point deadline, bool untilLine) {
  char buffer[4096];
  while (text.size() <= limit && !(untilLine && text.find('\n') != std::string::npos)) {
    if (!WaitFor(fd, POLLIN, deadline)) return;
    // One byte beyond the limit is allowed in, so that the caller can tell a text of exactly
    // `limit` bytes from a longer one. With a limit of 5000, the reads ask for at most 4096 and
    // then 905 bytes.
    ssize_t n = recv(fd, buffer, std::min(sizeof buffer, limit + 1 - text.size()), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    text.append(buffer, size_t(n));
  }
}

}  // namespace

// An empty value or "0" means the default port; a result of 0 means the value is no valid port, as
// for "12ab" or "70000".
uint16_t GamePortOf(const std::string& value) {
  if (value.empty() || value == "0") return DefaultGamePort;
  if (!AllDigits(value)) return 0;
  long port = std::stol(value);
  return port <= 65535 ? uint16_t(port) : 0;
}

// The thread starts last, once the pipe and the listener it polls exist. If either fails, no
// thread runs and nothing is served.
OfferServer::OfferServer(uint16_t port, std::string offer) : offer_(std::move(offer)) {
  if (port == 0 || pipe2(stop_, O_CLOEXEC) != 0) return;
  std::string why;
  listener_ = ListenTcp(std::to_string(port), why);
  if (listener_ >= 0) thread_ = std::thread([this] { Serve(); });
}

OfferServer::~OfferServer() {
  if (thread_.joinable()) {
    (void)!write(stop_[1], "x", 1);
    // The descriptors are closed only after the join, because Serve still polls them until then.
    // An answer in progress is finished first.
    thread_.join();
  }
  for (int fd : {listener_, stop_[0], stop_[1]})
    if (fd >= 0) close(fd);
}

// One connection at a time, each answered once: a request that is not the offer's gets nothing.
void OfferServer::Serve() {
  for (;;) {
    pollfd p[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop pipe is looked at before the listener, so a waiting connection does not delay the
    // end.
    if (p[1].revents != 0) return;
    int connection = AcceptTcp(listener_);
    if (connection < 0) continue;
    Answer(connection);
    close(connection);
  }
}

void OfferServer::Answer(int connection) {
  // Reading and replying share these two seconds: a request that takes half a second leaves 1.5
  // for the reply. Other callers wait meanwhile, since one thread serves them all.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
  std::string request;
  ReadUpTo(connection, MaxRequestSize - 1, request, deadline, true);
  // The whole of what was read must match, so extra bytes after the line end also go unanswered. A
  // line ending in CR LF is accepted too.
  if (request != OfferRequest && request != "QXOFFER\r\n") return;
  SendAll(connection, offer_, deadline);
  // Ends the text for the reader, since FetchOffer reads until the far end closes.
  shutdown(connection, SHUT_WR);
}

std::string FindLanGame(uint16_t port, const std::string& to, int timeoutMs) {
  // The ports' packet types are big-endian 16-bit words: 13 asks, 14 answers.
  static const unsigned char query[2] = {0, 13};
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  // Only a numeric IPv4 address is accepted; a host name gives an empty result.
  if (port == 0 || inet_pton(AF_INET, to.c_str(), &target.sin_addr) != 1) return "";
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "";
  int one = 1;
  // Without this option the system refuses to send to a broadcast address.
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  std::string found;
  if (sendto(fd, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&target), sizeof target) == sizeof query) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    unsigned char answer[16];
    sockaddr_in from{};
    socklen_t size = sizeof from;
    while (found.empty() && WaitFor(fd, POLLIN, deadline)) {
      ssize_t n = recvfrom(fd, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), &size);
      char text[INET_ADDRSTRLEN];
      // The first proper answer wins, and its sender's address and port become the result. Other
      // packets are ignored and the wait goes on until the same deadline.
      if (n >= 2 && answer[0] == 0 && answer[1] == 14 && inet_ntop(AF_INET, &from.sin_addr, text, sizeof text))
        found = std::string(text) + ":" + std::to_string(ntohs(from.sin_port));
    }
  }
  close(fd);
  return found;
}

OfferFetch FetchOffer(const std::string& address, size_t limit, std::string& text, int timeoutMs) {
  text.clear();
  std::string host;
  uint16_t port = 0;
  if (!SplitAddress(address, host, port)) return OfferFetch::None;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int fd = Connect(host, port, deadline);
  if (fd < 0) return OfferFetch::None;
  // The exchange gets a fresh allowance after the connection, so a timeoutMs of 3000 can add up to
  // about six seconds.
  deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  if (SendAll(fd, OfferRequest, deadline)) ReadUpTo(fd, limit, text, deadline, false);
  close(fd);
  // ReadUpTo stops at limit + 1 bytes, so a size above the limit means that the far end had more
  // to send than is allowed.
  if (text.size() > limit) return OfferFetch::TooLong;
  return text.empty() ? OfferFetch::None : OfferFetch::Got;
}

}  // namespace platform::host
