// The host's serial ports from qx.conf: [serial] gives each of COM1..COM4 a line,
//   COM1 = /dev/ttyUSB0       a tty (a real line, a USB adapter, a pty's slave)
//   COM2 = modem [listen]     a soft Hayes modem; with "port" or "address:port" it takes calls
//   COM3 = tcp:host:port      a null-modem cable over TCP, calling out
//   COM4 = listen:port        the same, waiting for the other end
// and [phonebook] names the numbers the modem dials: "bbs = bbs.example.org:2323".
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/host/soft_modem.h"
#include "platform/emu/uart_8250.h"

namespace platform::host {

struct SerialConfig {
  std::array<std::string, 5> ports;  // 1..4, empty: absent
  Phonebook phonebook;
};

// Why a [serial] value is no line, or empty.
std::string LineValueError(const std::string& value);
std::unique_ptr<emu::LineBackend> MakeLine(const std::string& value, const Phonebook& phonebook);
void ConnectLines(emu::SerialBus& bus, const SerialConfig& config);
// Lets go of the lines that `opensItself` says another program opens on its own (DOSBox's
// serial ports), so that it finds the device or the port free; QX takes them again when its
// driver next touches the port.
void FreeLines(emu::SerialBus& bus, const SerialConfig& config, bool (*opensItself)(const std::string& value));

}  // namespace platform::host
