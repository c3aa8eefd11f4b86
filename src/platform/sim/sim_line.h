// A serial line for tests: the far end of a simulated UART, scripted by the test. What the
// far end sends waits until the UART takes it; what the UART sends is collected, and a
// responder may answer it byte by byte (a modem that says OK).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/emu/uart_8250.h"

namespace platform::sim {

class SimLine : public emu::LineBackend {
 public:
  std::deque<uint8_t> toUart;   // bytes on their way to the UART
  std::string received;         // bytes that reached the far end
  bool reading = true;          // false: the far end takes nothing and the line backs up
  uint8_t lines = emu::msr::Cts | emu::msr::Dsr;  // what the far end holds up
  uint8_t errors = 0;           // LSR error bits the next byte comes with
  std::string attachError;      // non-empty: the line cannot be attached, for this reason
  std::string notice;           // handed out once through TakeNotice
  bool dtr = false, rts = false;
  std::vector<bool> dtrChanges;  // every DTR level set, in order
  std::vector<emu::LineSettings> configured;
  std::function<void(SimLine&, uint8_t)> respond;

  void Send(const std::string& bytes) { toUart.insert(toUart.end(), bytes.begin(), bytes.end()); }

  bool Attach(std::string& why) override {
    why = attachError;
    return attachError.empty();
  }
  void Configure(const emu::LineSettings& s) override { configured.push_back(s); }
  void SetControl(bool dtrOn, bool rtsOn) override {
    if (dtrOn != dtr || dtrChanges.empty()) dtrChanges.push_back(dtrOn);
    dtr = dtrOn;
    rts = rtsOn;
  }
  uint8_t Status() override { return lines; }
  bool CanWrite() override { return reading; }
  void Write(uint8_t byte) override {
    received.push_back(char(byte));
    if (respond) respond(*this, byte);
  }
  bool Read(uint8_t& byte) override {
    if (toUart.empty()) return false;
    byte = toUart.front();
    toUart.pop_front();
    return true;
  }
  uint8_t TakeErrors() override {
    const uint8_t e = errors;
    errors = 0;
    return e;
  }
  std::string TakeNotice() override { return std::exchange(notice, {}); }
};

}  // namespace platform::sim
