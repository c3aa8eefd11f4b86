// The PC's serial hardware as the driver sees it: 8250 UART registers and the master 8259
// interrupt controller on I/O ports, the interrupt line of the port, the BIOS serial service
// and the BIOS COM base table. Ports are numbered 1..4 (COM1..COM4) throughout.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

using IrqHandler = std::function<void()>;

class Serial {
 public:
  virtual ~Serial() = default;
  virtual uint16_t BiosComBase(int port) = 0;  // BIOS data area word 40h:2*(port-1)
  virtual void SetBiosComBase(int port, uint16_t base) = 0;
  virtual void BiosInit(int port, uint8_t params) = 0;  // interrupt 14h, AH = 0, DX = port - 1
  virtual uint8_t In(uint16_t ioPort) = 0;
  virtual void Out(uint16_t ioPort, uint8_t value) = 0;
  // Replace the handler of a hardware interrupt line; returns the previous one.
  virtual IrqHandler SwapIrqHandler(int irq, IrqHandler handler) = 0;
  // Deliver pending line events to the installed handler (the machine has no real interrupts;
  // waits for input deliver them too).
  virtual void Service() = 0;
  // Why the line behind the port failed (a device that cannot be opened, a connection
  // refused or dropped), once; empty when nothing new happened.
  virtual std::string TakeLineNotice(int port) = 0;
};

}  // namespace platform
