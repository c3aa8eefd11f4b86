// The serial hardware of a PC as a model: 8250 UARTs at the standard bases and IRQs, the
// master 8259's mask and end-of-interrupt, the BIOS COM table and serial service. Each UART
// is wired to a line backend (a tty, a soft modem, a TCP cable, a test's far end); the
// machine delivers the UART's interrupt to the installed handler when a register write
// raises one and whenever it services its lines.
#pragma once

#include <poll.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/emu/serial_wait.h"
#include "platform/serial.h"

namespace platform::emu {

// What the line control and divisor latch registers ask of the line.
struct LineSettings {
  int speed = 0;       // 115200 / divisor
  int dataBits = 8;    // 5..8
  char parity = 'N';   // N, O, E, M (mark) or S (space)
  int stopBits = 1;
  bool operator==(const LineSettings&) const = default;
};

// MSR bits 4..7 as a line reports them.
namespace msr {
inline constexpr uint8_t Cts = 0x10;
inline constexpr uint8_t Dsr = 0x20;
inline constexpr uint8_t Ri = 0x40;
inline constexpr uint8_t Dcd = 0x80;
}  // namespace msr

// The far side of one UART.
class LineBackend {
 public:
  virtual ~LineBackend() = default;
  // Make the line usable (open the device, the socket); false with the reason.
  virtual bool Attach(std::string& why) = 0;
  virtual void Configure(const LineSettings&) {}
  virtual void SetControl(bool dtr, bool rts) = 0;
  virtual uint8_t Status() = 0;      // msr bits
  virtual bool CanWrite() = 0;       // the line takes another byte now
  virtual void Write(uint8_t byte) = 0;
  virtual bool Read(uint8_t& byte) = 0;  // the next byte from the far end, never blocks
  virtual uint8_t TakeErrors() { return 0; }  // LSR bits 1..4 (overrun, parity, framing, break)
  // The descriptors a wait should watch for this line, and the time until its next timer.
  virtual void Watch(std::vector<pollfd>&, int& /*timeoutMs*/) {}
  virtual void Pump() {}  // after a wait: read what came, accept calls, run timers
  virtual std::string TakeNotice() { return {}; }
};

class Uart8250 {
 public:
  Uart8250(uint16_t base, int irq, std::unique_ptr<LineBackend> line);

  uint16_t base() const { return base_; }
  int irq() const { return irq_; }
  bool Present();  // attached to its line (tried on every access until it works)
  bool attached() const { return attached_; }
  uint8_t In(int reg);
  void Out(int reg, uint8_t value);
  void Pump();                 // line news into the registers
  bool Interrupting() const;   // OUT2 on and a cause pending
  // The receive register was taken and the line gave a byte the last time: it may hold more.
  bool MoreToReceive() const { return attached_ && !dataReady_ && lineHadMore_; }
  LineBackend& line() { return *line_; }
  // Lets the line go (its device or sockets closed with it) for `line`, attached at the next
  // access; the registers stay as they are.
  void ReplaceLine(std::unique_ptr<LineBackend> line);
  std::string TakeNotice();

 private:
  uint8_t Iir() const;
  void Refill();
  void FlushThr();
  void UpdateStatus();
  void Reconfigure();

  uint16_t base_;
  int irq_;
  std::unique_ptr<LineBackend> line_;
  bool attached_ = false;
  std::string notice_;
  uint8_t rbr_ = 0, thr_ = 0;
  bool dataReady_ = false, thrFull_ = false, threPending_ = false;
  bool lineHadMore_ = false;
  uint8_t ier_ = 0, lcr_ = 0x03, mcr_ = 0, scratch_ = 0;
  uint8_t dll_ = 12, dlm_ = 0;
  uint8_t errors_ = 0;  // LSR bits 1..4 not yet read
  uint8_t msr_ = 0;     // lines in bits 4..7, changes in bits 0..3
  LineSettings settings_;
};

// The machine's serial ports: COM1..COM4 at 3F8h/2F8h/3E8h/2E8h on IRQ 4/3/4/3. A port with
// no line is absent: its registers read FFh and its BIOS table entry is 0.
class SerialBus : public Serial, public WaitSource {
 public:
  SerialBus();
  void Connect(int port, std::unique_ptr<LineBackend> line);
  // The port's line is let go for `fresh` (see Uart8250::ReplaceLine); nothing without a port.
  void FreeLine(int port, std::unique_ptr<LineBackend> fresh);
  Uart8250* Port(int port);

  uint16_t BiosComBase(int port) override;
  void SetBiosComBase(int port, uint16_t base) override;
  void BiosInit(int port, uint8_t params) override;
  uint8_t In(uint16_t ioPort) override;
  void Out(uint16_t ioPort, uint8_t value) override;
  IrqHandler SwapIrqHandler(int irq, IrqHandler handler) override;
  void Service() override;
  std::string TakeLineNotice(int port) override;

  // For a wait: what the lines want watched; and after it, true when a handler ran.
  void Watch(std::vector<pollfd>& fds, int& timeoutMs) override;
  bool Serve() override;

 private:
  Uart8250* At(uint16_t ioPort, int& reg);
  bool Deliver();

  std::array<std::unique_ptr<Uart8250>, 4> ports_;
  std::array<uint16_t, 4> biosTable_{};
  std::array<IrqHandler, 16> handlers_;
  uint8_t picMask_ = 0xB8;  // as DOS leaves it: IRQ 3, 4, 5 and 7 masked
  uint8_t inService_ = 0;
  bool delivering_ = false;
};

inline constexpr std::array<uint16_t, 4> StandardBase = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
inline constexpr std::array<int, 4> StandardIrq = {4, 3, 4, 3};

}  // namespace platform::emu
