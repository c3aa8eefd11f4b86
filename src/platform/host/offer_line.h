// The offer of a net game on TCP, on the game's own port number (the port's traffic is UDP):
// the hosting side answers the one request "QXOFFER" per connection with the offer's text,
// the joining side asks for it. The text itself is the launcher's (launch/net_offer.h).
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "platform/exec.h"

namespace platform::host {

// The UDP port of the chocolate-doom family's net games when none is given.
inline constexpr uint16_t DefaultGamePort = 2342;
// The request, and the most a request may be.
inline constexpr const char* OfferRequest = "QXOFFER\n";
inline constexpr size_t MaxRequestSize = 16;

// The port number of a -port value ("" or 0: the default), of an address's ":port", or 0 when
// it is no port number.
uint16_t GamePortOf(const std::string& value);

// Serves the offer from a thread of its own for as long as it lives. A port number that is
// taken leaves the game without an offer; the game goes on.
class OfferServer {
 public:
  OfferServer(uint16_t port, std::string offer);
  ~OfferServer();
  OfferServer(const OfferServer&) = delete;
  OfferServer& operator=(const OfferServer&) = delete;
  bool Listening() const { return listener_ >= 0; }

 private:
  void Serve();
  void Answer(int connection);

  std::string offer_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

// The address of the first game of the chocolate-doom family that answers the ports' own
// question (a query packet) sent to `to` on the port within `timeoutMs`; "" for none.
std::string FindLanGame(uint16_t port, const std::string& to = "255.255.255.255", int timeoutMs = 1000);

// Asks host[:port] for its offer, within `timeoutMs` for the connection and as much again for
// the answer.
OfferFetch FetchOffer(const std::string& address, size_t limit, std::string& text, int timeoutMs = 2000);

}  // namespace platform::host
