/*
 * Moves bytes between two rings in memory and one UART, with an interrupt handler on the line's
 * side and the Serial functions on the caller's. Received bytes pass from OnReceived through the
 * receive ring to SerialReceive; SerialSend fills the transmit ring, and switching on the transmit
 * interrupt makes OnTransmitterEmpty drain it. Both sides work on Port. SerialInit comes first,
 * since it resets Port and allocates the rings; then SerialSetPort where needed, SerialOpen, the
 * traffic, SerialClose and SerialRelease.
 */
#include "comm/serial_port.h"

#include <algorithm>
#include <cctype>

#include "platform/machine.h"

namespace comm {

SerialState Port;

namespace {

// UART registers relative to the base, and the master interrupt controller.
constexpr uint16_t kData = 0, kIer = 1, kIir = 2, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6;
constexpr uint16_t kPicCommand = 0x20, kPicMask = 0x21;
constexpr uint8_t kEoi = 0x20;
constexpr uint8_t kIerTx = 0x02;
constexpr uint8_t kCts = 0x10, kDsr = 0x20, kDcd = 0x80;

struct SpeedBits {
  long speed;
  uint8_t bits;  // bits 7..5 of the BIOS initialisation byte
};
constexpr SpeedBits kSpeeds[] = {{110, 0}, {150, 1}, {300, 2}, {600, 3}, {1200, 4}, {2400, 5},
                                 {4800, 6}, {9600, 7}, {19200, 7}, {38400, 7}};

platform::IrqHandler savedHandler;

platform::Serial& Uart() { return platform::Current().serial(); }
uint8_t In(uint16_t reg) { return Uart().In(uint16_t(Port.base + reg)); }
void Out(uint16_t reg, uint8_t value) { Uart().Out(uint16_t(Port.base + reg), value); }

// The buffer must not be empty, as its size is the divisor.
void Advance(const Ring& ring, uint16_t& index) { index = uint16_t((index + 1) % ring.buffer.size()); }

void Counted(Ring& ring) {
  ++ring.count;
  ring.highest = std::max(ring.highest, ring.count);
}

// With the holding register empty, switching this interrupt on raises it at once, which is how
// sending starts; no data byte is written here.
void TransmitOn() {
  const uint8_t ier = In(kIer);
  if (!(ier & kIerTx)) Out(kIer, uint8_t(ier | kIerTx));
}

// The flow-control lines that must be up before anything goes out.
bool LinesUp() {
  return (!Port.useCts || (Port.modemStatus & kCts)) && (!Port.useDsr || (Port.modemStatus & kDsr));
}

void OnReceived() {
  TransmitOn();
  const uint8_t b = In(kData);
  if (Port.xonXoff && (b == Xon || b == Xoff)) {
    Port.stopped = b == Xoff;
    if (b == Xon) TransmitOn();
    return;
  }
  // After an overflow further bytes are dropped until SerialReceive clears the flag or a new line
  // status replaces it.
  if (Port.lastErrors & lsr::Overrun) return;
  Ring& rx = Port.rx;
  uint16_t next = rx.head;
  Advance(rx, next);
  if (next == rx.tail) {
    Port.lastErrors |= lsr::Overrun;
    Port.allErrors |= lsr::Overrun;
    return;
  }
  rx.buffer[rx.head] = b;
  rx.head = next;
  Counted(rx);
  // With the levels SerialInit derives for a ring of 2046, XOFF is due at 1533 waiting bytes and
  // again at 1836 if the sender goes on.
  if (Port.xonXoff && rx.count >= Port.xoffLevel && (!Port.xoffSent || rx.count == Port.xoff2Level)) {
    Port.xoffWaiting = true;
    TransmitOn();
  }
}

void OnTransmitterEmpty() {
  if (Port.xoffWaiting && LinesUp()) {
    Out(kData, Xoff);
    Port.xoffWaiting = false;
    Port.xoffSent = true;
    return;
  }
  Ring& tx = Port.tx;
  if (tx.count == 0 || Port.stopped || !LinesUp()) {
    // With nothing to write the interrupt is switched off; it stays silent until TransmitOn,
    // called on new data or a line change, rearms it.
    Out(kIer, uint8_t(In(kIer) & ~kIerTx));
    return;
  }
  const uint8_t b = tx.buffer[tx.tail];
  Advance(tx, tx.tail);
  --tx.count;
  Out(kData, b);
}

void Interrupt() {
  for (;;) {
    const uint8_t iir = In(kIir);
    // Bit 0 set means nothing is pending. The controller reacts to an edge, so leaving with a
    // source still pending could block further interrupts.
    if (iir & 0x01) break;
    switch ((iir >> 1) & 0x03) {
      case 2: OnReceived(); break;
      case 1: OnTransmitterEmpty(); break;
      case 3: {
        const uint8_t errors = In(kLsr) & 0x1E;
        Port.lastErrors = errors;
        Port.allErrors |= errors;
        break;
      }
      default:
        Port.modemStatus = In(kMsr);
        TransmitOn();
        break;
    }
  }
  Uart().Out(kPicCommand, kEoi);
}

// Pending conditions cleared, the IRQ unmasked, DTR, RTS and OUT2 on, all four interrupts on.
void Enable() {
  // With bit 7 of LCR set, offsets 0 and 1 would reach the divisor, not the data and interrupt
  // registers.
  Out(kLcr, In(kLcr) & 0x7F);
  In(kLsr);
  In(kData);
  Uart().Out(kPicMask, uint8_t(Uart().In(kPicMask) & ~(1 << Port.irq)));
  Out(kMcr, 0x0B);
  Out(kIer, 0x0F);
  Uart().Out(kPicCommand, kEoi);
}

void SetLine(int port, long speed, char parity, int dataBits, int stopBits) {
  speed = std::clamp(speed, 110L, 38400L);
  uint8_t bits = 7;
  for (const SpeedBits& s : kSpeeds)
    if (s.speed == speed) bits = s.bits;
  const char letter = char(std::toupper(static_cast<unsigned char>(parity)));
  const uint8_t dataCode = dataBits >= 5 && dataBits <= 8 ? uint8_t(dataBits - 5) : 3;
  const uint8_t stopCode = stopBits == 2 ? 0x04 : 0;
  const uint8_t parityCode = letter == 'E' ? 0x18 : letter == 'O' ? 0x08 : 0;
  // 2400 baud, no parity, 8 data bits and 1 stop bit give 5 << 5 | 3 = 0xA3.
  Uart().BiosInit(port, uint8_t(bits << 5 | parityCode | dataCode | stopCode));
  // The BIOS byte ends at 9600, so the divisor is written directly: 115200 / 19200 = 6 and 115200
  // / 38400 = 3.
  if (speed == 19200 || speed == 38400) {
    const uint8_t lcr = In(kLcr);
    Out(kLcr, lcr | 0x80);
    Out(kData, speed == 19200 ? 6 : 3);
    Out(kIer, 0);
    Out(kLcr, lcr & 0x7F);
  }
  if (letter == 'M' || letter == 'S') Out(kLcr, uint8_t(dataCode | stopCode | (letter == 'M' ? 0x28 : 0x38)));
}

uint16_t Level(int given, uint16_t fallback) { return given > 0 ? uint16_t(given) : fallback; }

}  // namespace

void SerialInit(int rxSize, int txSize, int xonLevel, int xoffLevel, int xoff2Level) {
  // The port must be closed by now: this clears open, and SerialClose would then leave the handler
  // installed.
  Port = SerialState{};
  const int r = rxSize <= 0 ? 4096 : rxSize, t = txSize <= 0 ? 1132 : txSize;
  const uint16_t quarter = uint16_t((r - 1) / 4);
  Port.xonLevel = Level(xonLevel, quarter);
  Port.xoffLevel = Level(xoffLevel, uint16_t(3 * quarter));
  Port.xoff2Level = Level(xoff2Level, uint16_t(9 * ((r - 1) / 10)));
  Port.rx.buffer.assign(size_t(r), 0);
  Port.tx.buffer.assign(size_t(t), 0);
}

void SerialSetPort(int port, int base, int irq) {
  if (port < 1 || port > 4) return;
  PortEntry& e = Port.ports[size_t(port)];
  e.base = base == -1 ? BuiltInPorts[size_t(port)].base : uint16_t(base);
  e.irq = irq == -1 ? BuiltInPorts[size_t(port)].irq : int16_t(irq);
  Uart().SetBiosComBase(port, e.base);
}

bool PortKnownToBios(int port) { return port >= 1 && port <= 3 && Uart().BiosComBase(port) != 0; }

bool SerialOpen(int port, long speed, char parity, int dataBits, int stopBits) {
  if (Port.open) SerialClose(false);
  port = std::clamp(port, 1, 4);
  Port.port = int16_t(port);
  Port.base = Port.ports[size_t(port)].base;
  Port.irq = Port.ports[size_t(port)].irq;
  if (In(kIir) & 0xF8) return false;  // no UART answers there
  if (Port.irq < 0 || Port.irq > 7) return false;  // only the master controller is served
  savedHandler = Uart().SwapIrqHandler(Port.irq, Interrupt);
  SetLine(port, speed, parity, dataBits, stopBits);
  Enable();
  // LinesUp needs a real value before the first modem-status interrupt.
  Port.modemStatus = In(kMsr);
  Port.open = true;
  return true;
}

void SerialSend(uint8_t byte) {
  Ring& tx = Port.tx;
  // A full ring is waited on for at most waitCount rounds; after that the byte is dropped and
  // sendTimedOut stays set.
  for (int wait = 0; tx.count >= tx.buffer.size() && wait < Port.waitCount; ++wait) {
    platform::Delay(1);
    Uart().Service();
  }
  if (tx.count >= tx.buffer.size()) {
    Port.sendTimedOut = true;
  } else {
    tx.buffer[tx.head] = byte;
    Advance(tx, tx.head);
    Counted(tx);
  }
  TransmitOn();
}

void SerialSendText(const std::string& text, int perCharMs, int afterMs) {
  for (unsigned char c : text) {
    SerialSend(c);
    if (perCharMs > 0) platform::Delay(perCharMs);
  }
  if (afterMs > 0) platform::Delay(afterMs);
}

bool SerialReceive(uint8_t& byte) {
  byte = 0;
  Ring& rx = Port.rx;
  if (rx.count == 0 && Port.open) Uart().Service();  // let the line deliver what it holds
  const bool got = rx.count > 0;
  if (got) {
    byte = rx.buffer[rx.tail];
    Advance(rx, rx.tail);
    --rx.count;
    // XON is sent once, when the ring has drained to xonLevel, and queues behind the bytes already
    // in the transmit ring.
    if (Port.xoffSent && rx.count <= Port.xonLevel) {
      Port.xoffSent = false;
      SerialSend(Xon);
    }
  }
  // Cleared even when nothing was read, which lets OnReceived store again; allErrors keeps the
  // record.
  Port.lastErrors &= uint8_t(~lsr::Overrun);
  return got;
}

bool SerialCarrier() {
  if (Port.ignoreCarrier) return true;
  if (Port.open) Port.modemStatus = In(kMsr);
  return Port.modemStatus & kDcd;
}

void SerialSetDtr(bool on) {
  const uint8_t mcr = In(kMcr);
  Out(kMcr, on ? uint8_t(mcr | 0x01) : uint8_t(mcr & ~0x01));
  Enable();
}

void SerialClose(bool dropDtr) {
  if (!Port.open) return;
  // The IRQ is masked before the handler is given back, so that no interrupt of this port reaches
  // the previous one.
  Uart().Out(kPicMask, uint8_t(Uart().In(kPicMask) | (1 << Port.irq)));
  Out(kIer, 0);
  Out(kMcr, dropDtr ? 0 : 1);
  Port.open = false;
  Port.xoffSent = false;
  Uart().SwapIrqHandler(Port.irq, std::move(savedHandler));
  savedHandler = nullptr;
}

void SerialRelease() {
  SerialClose(false);
  Port.rx.buffer.clear();
  Port.tx.buffer.clear();
}

}  // namespace comm
