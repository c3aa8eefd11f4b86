// Hardware that is not there: no UART answers, no MSCDEX. The machines use these until a
// real device is configured.
#pragma once

#include <algorithm>
#include <utility>

#include "platform/cdrom.h"
#include "platform/serial.h"

namespace platform {

class NoSerial : public Serial {
 public:
  uint16_t BiosComBase(int) override { return 0; }
  void SetBiosComBase(int, uint16_t) override {}
  void BiosInit(int, uint8_t) override {}
  uint8_t In(uint16_t) override { return 0xFF; }  // an empty bus reads high
  void Out(uint16_t, uint8_t) override {}
  IrqHandler SwapIrqHandler(int, IrqHandler handler) override {
    std::swap(handler_, handler);
    return handler;
  }
  void Service() override {}
  std::string TakeLineNotice(int) override { return {}; }

 private:
  IrqHandler handler_;
};

class NoCdRom : public CdRom {
 public:
  int DriveCount(int& firstDrive) override {
    firstDrive = 0;
    return 0;
  }
  void Version(uint8_t& major, uint8_t& minor) override { major = minor = 0; }
  void DriveLetters(uint8_t letters[26]) override { std::fill(letters, letters + 26, 0); }
  void DeviceList(uint8_t list[130]) override { std::fill(list, list + 130, 0); }
  void SendRequest(int, uint8_t* header, uint8_t*) override {
    header[3] = 0x01;  // status: error, unknown unit
    header[4] = 0x80;
  }
};

}  // namespace platform
