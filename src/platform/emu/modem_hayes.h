// The command side of a Hayes modem behind a UART. In command mode it takes AT command lines
// (Z, E, V, Q, H, A, O, D/DT/DP, S registers, and X, M, L, &x, I as accepted no-ops) and
// answers with result codes, verbose or numeric. `+++` between guard times returns to command
// mode, DTR off hangs up. The line it dials, answers and talks on is its subclass's.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/emu/uart_8250.h"

namespace platform::emu {

class HayesModem : public LineBackend {
 public:
  HayesModem();

  void SetControl(bool dtr, bool rts) override;
  bool CanWrite() override { return state_ != State::Online || LineCanWrite(); }
  void Write(uint8_t byte) override;
  bool Read(uint8_t& byte) override;

  enum class Result { Ok = 0, Connect = 1, Ring = 2, NoCarrier = 3, Error = 4, Busy = 7 };

 protected:
  enum class State { Command, Dialing, Online };

  // The line: its clock, a call out (Ok once dialling has started, else the result to say), a
  // call ringing in, taking that call, dropping every call, and a connection's bytes.
  virtual uint64_t Now() const = 0;
  virtual Result Call(const std::string& number) = 0;
  virtual bool Ringing() const = 0;
  virtual void TakeCall() = 0;
  virtual void DropLine() = 0;
  virtual bool LineCanWrite() = 0;
  virtual void LineWrite(uint8_t byte) = 0;
  virtual bool LineRead(uint8_t& byte) = 0;

  void Say(Result result);
  void Connected();
  void HangUp();
  void Answer();
  // After a wait: leaves the connection for command mode when `+++` was followed by silence.
  void EndEscape(uint64_t now);

  State state_ = State::Command;
  bool connected_ = false;  // a connection exists (online or escaped to command mode)
  bool dtr_ = false;
  uint8_t s_[256] = {};
  uint64_t dialDeadline_ = 0, escapeAt_ = 0;

 private:
  void Reset();
  void Tell(const std::string& text);  // to the program, unless too much already waits
  void Execute(const std::string& line);
  bool Register(const std::string& line, size_t& i);
  void Dial(const std::string& number);
  void Escape(uint8_t byte);

  std::deque<uint8_t> toDte_;
  std::string line_;
  bool echo_ = true, verbose_ = true, quiet_ = false;
  uint64_t lastDteByteAt_ = 0;
  int plusCount_ = 0;
};

}  // namespace platform::emu
