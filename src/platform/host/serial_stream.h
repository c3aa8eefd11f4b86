// A byte stream under a serial line (a tty, a socket): non-blocking reads and writes through
// bounded buffers, and what a wait should watch for it.
#pragma once

#include <poll.h>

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

// "host:port" → a connecting socket (non-blocking); -1 with the reason.
int ConnectTcp(const std::string& hostPort, std::string& why);
// Done connecting: 1 connected, 0 still going, -1 failed (with the reason).
int ConnectDone(int fd, std::string& why);
// "port" or "address:port" → a listening socket; -1 with the reason.
int ListenTcp(const std::string& where, std::string& why);
int AcceptTcp(int listenFd);  // -1 when nobody calls
// "host:port" or "[v6 address]:port" with a port of 1..65535.
bool SplitHostPort(const std::string& text, std::string& host, std::string& port);
bool PortNumber(const std::string& text);  // 1..65535 in decimal digits

}  // namespace platform::host
