/*
 * Turns the text values of the serial configuration into line backends and hands them to the bus.
 * LineValueError is the gate: ForEachLine passes on only ports whose value it accepts, and
 * ConnectLines and FreeLines both go through that. MakeLine tests the same prefixes in a chain of
 * its own, so a new kind of line has to be added to both functions.
 */
#include "platform/host/serial_host.h"

#include "platform/host/serial_stream.h"
#include "platform/host/serial_tcp.h"
#include "platform/host/serial_tty.h"

namespace platform::host {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool PortOrAddress(const std::string& where) {
  std::string host, port = where;
  return where.find(':') != std::string::npos ? SplitHostPort(where, host, port) : PortNumber(port);
}

}  // namespace

std::string LineValueError(const std::string& value) {
  std::string host, port;
  if (value == "modem") return {};
  if (StartsWith(value, "modem ")) return PortOrAddress(value.substr(6)) ? "" : "modem takes a port (1-65535) to listen on";
  if (StartsWith(value, "tcp:")) return SplitHostPort(value.substr(4), host, port) ? "" : "tcp: needs host:port (port 1-65535)";
  if (StartsWith(value, "listen:")) return PortOrAddress(value.substr(7)) ? "" : "listen: needs a port (1-65535)";
  if (StartsWith(value, "/")) return {};
  return "not a device path, modem, tcp:host:port or listen:port";
}

// Checks nothing itself: a value that matches no prefix ends up as a device path, so
// LineValueError has to come first.
std::unique_ptr<emu::LineBackend> MakeLine(const std::string& value, const Phonebook& phonebook) {
  if (value == "modem") return std::make_unique<SoftModem>("", phonebook);
  if (StartsWith(value, "modem ")) return std::make_unique<SoftModem>(value.substr(6), phonebook);
  if (StartsWith(value, "tcp:")) return std::make_unique<TcpLine>(value.substr(4), false);
  if (StartsWith(value, "listen:")) return std::make_unique<TcpLine>(value.substr(7), true);
  return std::make_unique<TtyLine>(value);
}

namespace {

// Each port with a usable [serial] line: fn(port, value).
template <typename Fn>
void ForEachLine(const SerialConfig& config, Fn fn) {
  // Starts at 1, so that the index is the COM number; ports[0] is passed over.
  for (int p = 1; p <= 4; ++p) {
    const std::string& value = config.ports[size_t(p)];
    if (!value.empty() && LineValueError(value).empty()) fn(p, value);
  }
}

}  // namespace

void ConnectLines(emu::SerialBus& bus, const SerialConfig& config) {
  ForEachLine(config, [&](int p, const std::string& value) { bus.Connect(p, MakeLine(value, config.phonebook)); });
}

void FreeLines(emu::SerialBus& bus, const SerialConfig& config, bool (*opensItself)(const std::string& value)) {
  ForEachLine(config, [&](int p, const std::string& value) {
    if (opensItself(value)) bus.FreeLine(p, MakeLine(value, config.phonebook));
  });
}

}  // namespace platform::host
