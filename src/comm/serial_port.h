// The interrupt-driven serial port driver: one 8250 UART on COM1..COM4, receive and transmit
// rings served by the port's interrupt handler, XON/XOFF, CTS and DSR flow control, carrier
// and DTR. One instance; the terminal creates and releases it on every visit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace comm {

struct PortEntry {
  uint16_t base = 0;
  int16_t irq = 0;
};

inline constexpr std::array<PortEntry, 5> BuiltInPorts = {{{0, 0}, {0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};

struct Ring {
  std::vector<uint8_t> buffer;
  uint16_t head = 0, tail = 0;  // next write, next read
  uint16_t count = 0, highest = 0;
};

// LSR bits kept in the status.
namespace lsr {
inline constexpr uint8_t Overrun = 0x02;  // also: the receive ring overflowed
inline constexpr uint8_t Parity = 0x04;
inline constexpr uint8_t Framing = 0x08;
inline constexpr uint8_t Break = 0x10;
}  // namespace lsr

struct SerialState {
  std::array<PortEntry, 5> ports = BuiltInPorts;  // 1..4
  bool open = false;
  int16_t port = 0;
  uint16_t base = 0;
  int16_t irq = 0;
  Ring rx, tx;
  bool xonXoff = false, useCts = false, useDsr = false, ignoreCarrier = false;
  bool stopped = false;      // XOFF received: transmission held
  bool xoffWaiting = false;  // an XOFF to go out
  bool xoffSent = false;
  uint16_t xonLevel = 0, xoffLevel = 0, xoff2Level = 0;
  uint8_t lastErrors = 0, allErrors = 0;
  uint8_t modemStatus = 0;
  bool sendTimedOut = false;
  int waitCount = 500;  // waits of about a millisecond for room in the transmit ring
};

extern SerialState Port;

inline constexpr uint8_t Xon = 0x11, Xoff = 0x13;

void SerialInit(int rxSize, int txSize, int xonLevel, int xoffLevel, int xoff2Level);
void SerialSetPort(int port, int base, int irq);  // -1: the built-in value
bool PortKnownToBios(int port);
bool SerialOpen(int port, long speed, char parity, int dataBits, int stopBits);
void SerialSend(uint8_t byte);
void SerialSendText(const std::string& text, int perCharMs, int afterMs);
bool SerialReceive(uint8_t& byte);
bool SerialCarrier();
void SerialSetDtr(bool on);
void SerialClose(bool dropDtr);
void SerialRelease();

}  // namespace comm
