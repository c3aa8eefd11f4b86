// A byte stream under a serial line (a tty, a socket): non-blocking reads and writes through
// bounded buffers, and what a wait should watch for it.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform::host {

class LineStream {
 public:
  LineStream() = default;
  LineStream(const LineStream&) = delete;
  LineStream& operator=(const LineStream&) = delete;
  ~LineStream();

  void Adopt(int fd);  // takes ownership; non-blocking from now on
  void Close();        // drops what is buffered
  int fd() const { return fd_; }
  bool open() const { return fd_ >= 0; }

  bool CanWrite() const { return open() && out_.size() < kOutLimit; }
  void Write(uint8_t byte);
  bool Read(uint8_t& byte);
  // Reads what is there and writes what is queued; false once the other side is gone.
  bool Pump();
  void Watch(std::vector<pollfd>& fds) const;
  std::string error() const { return error_; }

  static constexpr size_t kOutLimit = 512;
  static constexpr size_t kInLimit = 4096;

 private:
  bool Flush();
  int fd_ = -1;
  bool socket_ = true;  // until a send says otherwise
  std::deque<uint8_t> in_, out_;
  std::string error_;
};

struct TcpAddress {
  sockaddr_storage address{};
  socklen_t length = 0;
};

// A TCP call on its way out, never blocking. The addresses of the name are tried in turn, so
// that a name resolving to ::1 and then 127.0.0.1 reaches a server listening on either.
class TcpCall {
 public:
  TcpCall() = default;
  TcpCall(const TcpCall&) = delete;
  TcpCall& operator=(const TcpCall&) = delete;
  ~TcpCall() { Cancel(); }

  // "host:port" looked up (the wait for the look-up is the caller's); false with the reason
  // when no address is left to try.
  bool Start(const std::string& hostPort, std::string& why);
  bool Start(std::vector<TcpAddress> addresses, std::string& why);
  // 1 connected, 0 still going, -1 every address failed (with the last one's reason).
  int Done(std::string& why);
  int Take();  // the connected socket, the caller's from now on
  void Cancel();
  int fd() const { return fd_; }
  bool active() const { return fd_ >= 0; }

 private:
  bool Next(std::string& why);

  std::vector<TcpAddress> addresses_;
  size_t next_ = 0;
  int fd_ = -1;
};

// "port" or "address:port" → a listening socket; -1 with the reason. A port alone takes calls
// on every address, IPv6 and IPv4; an address or a name listens on that one address (a
// name's first).
int ListenTcp(const std::string& where, std::string& why);
int AcceptTcp(int listenFd);  // -1 when nobody calls
// "host:port" or "[v6 address]:port" with a port of 1..65535.
bool SplitHostPort(const std::string& text, std::string& host, std::string& port);
bool PortNumber(const std::string& text);  // 1..65535 in decimal digits

}  // namespace platform::host
