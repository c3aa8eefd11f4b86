// A soft Hayes modem behind a UART. In command mode it takes AT command lines (Z, E, V, Q,
// H, A, O, D/DT/DP, S registers, and X, M, L, &x, I as accepted no-ops) and answers with
// result codes, verbose or numeric. It dials TCP: the number is `host:port` or a name from
// qx.conf's [phonebook]. With a listening address it rings on an incoming call and answers
// with ATA or after S0 rings. `+++` between guard times returns to command mode, DTR off
// hangs up, carrier follows the connection.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/serial_stream.h"
#include "platform/emu/uart_8250.h"

namespace platform::host {

using Phonebook = std::vector<std::pair<std::string, std::string>>;  // name, host:port

class SoftModem : public emu::LineBackend {
 public:
  // `listenAt` ("port" or "address:port", empty for none) is where calls come in.
  SoftModem(std::string listenAt, Phonebook phonebook);
  ~SoftModem() override;

  bool Attach(std::string& why) override;
  void SetControl(bool dtr, bool rts) override;
  uint8_t Status() override;
  bool CanWrite() override { return state_ != State::Online || stream_.CanWrite(); }
  void Write(uint8_t byte) override;
  bool Read(uint8_t& byte) override;
  void Watch(std::vector<pollfd>& fds, int& timeoutMs) override;
  void Pump() override;

  enum class Result { Ok = 0, Connect = 1, Ring = 2, NoCarrier = 3, Error = 4, Busy = 7 };

 private:
  enum class State { Command, Dialing, Online };

  void Reset();
  void Say(Result result);
  void Tell(const std::string& text);  // to the program, unless too much already waits
  void Execute(const std::string& line);
  bool Register(const std::string& line, size_t& i);
  void Dial(const std::string& number);
  std::string Lookup(const std::string& number) const;
  void Connected();
  void HangUp();
  void Answer();
  void Incoming();
  void Escape(uint8_t byte);
  void Arm(uint64_t at, int& timeoutMs) const;  // lowers the wait to a timer

  std::string listenAt_;
  Phonebook phonebook_;
  int listenFd_ = -1;
  TcpCall call_;         // our call going out
  int callerFd_ = -1;    // a call ringing in
  State state_ = State::Command;
  bool connected_ = false;  // a connection exists (online or escaped to command mode)
  LineStream stream_;
  std::deque<uint8_t> toDte_;
  std::string line_;
  bool dtr_ = false;
  bool echo_ = true, verbose_ = true, quiet_ = false;
  uint8_t s_[256] = {};
  int rings_ = 0;
  uint64_t nextRingAt_ = 0, ringOffAt_ = 0, dialDeadline_ = 0;
  uint64_t lastDteByteAt_ = 0, escapeAt_ = 0;
  int plusCount_ = 0;
};

}  // namespace platform::host
