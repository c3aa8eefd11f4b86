#include "platform/host/serial_host.h"

#include "platform/host/serial_stream.h"
#include "platform/host/serial_tcp.h"
#include "platform/host/serial_tty.h"

namespace platform::host {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool PortOrAddress(const std::string& where) {
  std::string host, port = where;
  if (where.find(':') != std::string::npos && !SplitHostPort(where, host, port)) return false;
  return !port.empty() && port.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::string LineSpecError(const std::string& spec) {
  std::string host, port;
  if (spec == "modem") return {};
  if (StartsWith(spec, "modem ")) return PortOrAddress(spec.substr(6)) ? "" : "modem takes a port to listen on";
  if (StartsWith(spec, "tcp:")) return SplitHostPort(spec.substr(4), host, port) ? "" : "tcp: needs host:port";
  if (StartsWith(spec, "listen:")) return PortOrAddress(spec.substr(7)) ? "" : "listen: needs a port";
  if (StartsWith(spec, "/")) return {};
  return "not a device path, modem, tcp:host:port or listen:port";
}

std::unique_ptr<LineBackend> MakeLine(const std::string& spec, const Phonebook& phonebook) {
  if (spec == "modem") return std::make_unique<SoftModem>("", phonebook);
  if (StartsWith(spec, "modem ")) return std::make_unique<SoftModem>(spec.substr(6), phonebook);
  if (StartsWith(spec, "tcp:")) return std::make_unique<TcpLine>(spec.substr(4), false);
  if (StartsWith(spec, "listen:")) return std::make_unique<TcpLine>(spec.substr(7), true);
  return std::make_unique<TtyLine>(spec);
}

void ConnectLines(SerialBus& bus, const SerialConfig& config) {
  for (int p = 1; p <= 4; ++p)
    if (!config.ports[size_t(p)].empty() && LineSpecError(config.ports[size_t(p)]).empty())
      bus.Connect(p, MakeLine(config.ports[size_t(p)], config.phonebook));
}

}  // namespace platform::host
