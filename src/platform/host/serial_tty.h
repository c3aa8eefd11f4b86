// A real serial line behind a UART: a tty device (/dev/ttyS0, /dev/ttyUSB0, a pty's slave)
// through termios. Speed, data bits, parity and stop bits follow the UART's registers, DTR and
// RTS go out through TIOCMSET and CTS/DSR/RI/DCD come back through TIOCMGET. A device without
// modem lines (a pty) drops DTR by setting speed 0, the POSIX hang-up, and reports CTS, DSR and
// carrier on until its other side goes away.
#pragma once

#include <string>
#include <utility>

#include "platform/host/serial_stream.h"
#include "platform/emu/uart_8250.h"

namespace platform::host {

class TtyLine : public emu::LineBackend {
 public:
  explicit TtyLine(std::string device) : device_(std::move(device)) {}

  bool Attach(std::string& why) override;
  void Configure(const emu::LineSettings& settings) override;
  void SetControl(bool dtr, bool rts) override;
  uint8_t Status() override;
  bool CanWrite() override { return stream_.CanWrite(); }
  void Write(uint8_t byte) override { stream_.Write(byte); }
  bool Read(uint8_t& byte) override { return stream_.Read(byte); }
  uint8_t TakeErrors() override;
  void Watch(std::vector<pollfd>& fds, int& timeoutMs) override;
  void Pump() override;
  std::string TakeNotice() override;

 private:
  void Apply();

  std::string device_;
  LineStream stream_;
  bool modemLines_ = false;
  bool dtr_ = false, rts_ = false;
  bool gone_ = false;  // the other side hung up (a pty master closed)
  emu::LineSettings settings_;
  int counts_[4] = {0, 0, 0, 0};  // overrun, parity, framing, break as the driver counted them
  std::string notice_;
};

// The termios speed constant nearest to a line speed.
unsigned SpeedConstant(int speed);

}  // namespace platform::host
