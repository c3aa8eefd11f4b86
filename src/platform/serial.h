// The PC's serial hardware as the driver sees it: 8250 UART registers on I/O ports, the
// interrupt line of the port, the BIOS serial service and the BIOS COM base table.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

using IrqHandler = std::function<void()>;

class Serial {
 public:
  virtual ~Serial() = default;
  virtual uint16_t BiosComBase(int port) = 0;         // BIOS data area entry for COM1..COM4
  virtual void BiosInit(int port, uint8_t params) = 0; // interrupt 14h, AH = 0
  virtual uint8_t In(uint16_t ioPort) = 0;
  virtual void Out(uint16_t ioPort, uint8_t value) = 0;
  // Replace the handler of a hardware interrupt line; returns the previous one.
  virtual IrqHandler SwapIrqHandler(int irq, IrqHandler handler) = 0;
  // Deliver pending line events to the installed handler (the host has no real interrupts).
  virtual void Service() = 0;
};

}  // namespace platform
