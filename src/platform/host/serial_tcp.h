// A null-modem cable over TCP behind a UART: `tcp:host:port` calls the other end while DTR is
// on (again every two seconds until it answers), `listen:port` takes one caller at a time.
// DSR and carrier are on while connected; DTR off hangs up.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/host/clock.h"
#include "platform/host/serial_stream.h"
#include "platform/emu/uart_8250.h"

namespace platform::host {

class TcpLine : public emu::LineBackend {
 public:
  // `where` is "host:port" for a caller, "port" or "address:port" for a listener.
  TcpLine(std::string where, bool listen) : where_(std::move(where)), listen_(listen) {}
  ~TcpLine() override;

  bool Attach(std::string& why) override;
  void SetControl(bool dtr, bool rts) override;
  uint8_t Status() override;
  bool CanWrite() override { return !connected_ || stream_.CanWrite(); }  // no cable: bytes fall off
  void Write(uint8_t byte) override;
  bool Read(uint8_t& byte) override { return stream_.Read(byte); }
  void Watch(std::vector<pollfd>& fds, int& timeoutMs) override;
  void Pump() override;
  std::string TakeNotice() override { return std::exchange(notice_, {}); }

 private:
  void Dial();
  void TakeCallers();
  void HangUp(const std::string& why);

  std::string where_;
  bool listen_;
  int listenFd_ = -1;
  TcpCall call_;         // a call on its way
  uint64_t redialAt_ = 0;
  bool dtr_ = false, connected_ = false, reported_ = false;
  LineStream stream_;
  std::string notice_;
};

}  // namespace platform::host
