// The soft modem: the Hayes command side (platform/emu/modem_hayes.h) on TCP. It dials TCP: the
// number is `host:port` or a name from qx.conf's [phonebook]. With a listening address it rings
// on an incoming call and answers with ATA or after S0 rings; carrier follows the connection.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/emu/modem_hayes.h"
#include "platform/host/serial_stream.h"
#include "platform/host/serial_tcp.h"

namespace platform::host {

using Phonebook = std::vector<std::pair<std::string, std::string>>;  // name, host:port

class SoftModem : public emu::HayesModem {
 public:
  // `listenAt` ("port" or "address:port", empty for none) is where calls come in.
  SoftModem(std::string listenAt, Phonebook phonebook);
  ~SoftModem() override;

  bool Attach(std::string& why) override;
  uint8_t Status() override;
  void Watch(std::vector<pollfd>& fds, int& timeoutMs) override;
  void Pump() override;

 private:
  uint64_t Now() const override { return MonotonicMs(); }
  Result Call(const std::string& number) override;
  bool Ringing() const override { return callerFd_ >= 0; }
  void TakeCall() override;
  void DropLine() override;
  bool LineCanWrite() override { return stream_.CanWrite(); }
  void LineWrite(uint8_t byte) override { stream_.Write(byte); }
  bool LineRead(uint8_t& byte) override { return stream_.Read(byte); }

  std::string Lookup(const std::string& number) const;
  void Incoming();

  std::string listenAt_;
  Phonebook phonebook_;
  int listenFd_ = -1;
  TcpCall call_;         // our call going out
  int callerFd_ = -1;    // a call ringing in
  LineStream stream_;
  int rings_ = 0;
  uint64_t nextRingAt_ = 0, ringOffAt_ = 0;
};

}  // namespace platform::host
