// The offer's line on loopback: the hosting side answers the request with the offer while it
// lives and nothing else, the joining side reads at most what it asked for.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "platform/host/offer_line.h"

using platform::OfferFetch;
using platform::host::FetchOffer;
using platform::host::OfferServer;

namespace {

// A server on a free port of this machine, away from the ports' own 2342.
std::unique_ptr<OfferServer> ServerOnFreePort(const std::string& offer, uint16_t& port) {
  for (port = uint16_t(31000 + getpid() % 9000);; ++port) {
    auto server = std::make_unique<OfferServer>(port, offer);
    if (server->Listening()) return server;
  }
}

// What the server answers to `request`, read until it closes.
std::string Answer(uint16_t port, const std::string& request) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  (void)!write(fd, request.data(), request.size());
  std::string got;
  char buffer[256];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
  close(fd);
  return got;
}

}  // namespace

TEST(OfferLineTest, TheOfferWhileTheServerLives) {
  uint16_t port = 0;
  const std::string offer = "QXOFFER 1\n" + std::string(20000, 'x') + "\n";
  std::string text;
  {
    auto server = ServerOnFreePort(offer, port);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(FetchOffer(address, 30000, text), OfferFetch::Got);
    EXPECT_EQ(text, offer);
    // One request per connection, many connections.
    EXPECT_EQ(FetchOffer("localhost:" + std::to_string(port), 30000, text), OfferFetch::Got);
    EXPECT_EQ(FetchOffer("[::1]:" + std::to_string(port), 30000, text), OfferFetch::Got);
    // More than was asked for: the reader stops one byte past its limit.
    EXPECT_EQ(FetchOffer(address, 100, text), OfferFetch::TooLong);
    EXPECT_EQ(text.size(), 101u);
    // Anything but the request gets nothing, and so does a request cut beyond its bound.
    EXPECT_EQ(Answer(port, "GET / HTTP/1.0\r\n\r\n"), "");
    EXPECT_EQ(Answer(port, std::string(64, 'Q')), "");
    EXPECT_EQ(Answer(port, "QXOFFER\n"), offer);
  }
  // Gone with the game.
  EXPECT_EQ(FetchOffer("127.0.0.1:" + std::to_string(port), 30000, text), OfferFetch::None);
  EXPECT_EQ(text, "");
}

// A game of the ports on loopback answers their local search's question; other packets are
// not taken for an answer.
TEST(OfferLineTest, TheLocalSearchFindsTheGameThatAnswers) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  const uint16_t port = ntohs(a.sin_port);
  auto answerWith = [fd](std::string reply) {
    return std::thread([fd, reply] {
      unsigned char q[16];
      sockaddr_in from{};
      socklen_t n = sizeof from;
      if (recvfrom(fd, q, sizeof q, 0, reinterpret_cast<sockaddr*>(&from), &n) == 2 && q[0] == 0 && q[1] == 13)
        sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), n);
    });
  };
  std::thread game = answerWith(std::string("\0\16Chocolate Doom 3.0.0", 23));
  EXPECT_EQ(platform::host::FindLanGame(port, "127.0.0.1", 2000), "127.0.0.1:" + std::to_string(port));
  game.join();
  std::thread other = answerWith(std::string("\0\2", 2));
  EXPECT_EQ(platform::host::FindLanGame(port, "127.0.0.1", 300), "");
  other.join();
  close(fd);
}

TEST(OfferLineTest, AddressesAndPorts) {
  EXPECT_EQ(platform::host::GamePortOf(""), 2342);
  EXPECT_EQ(platform::host::GamePortOf("0"), 2342);
  EXPECT_EQ(platform::host::GamePortOf("23456"), 23456);
  EXPECT_EQ(platform::host::GamePortOf("65536"), 0);
  EXPECT_EQ(platform::host::GamePortOf("12x"), 0);
  std::string text;
  for (const char* address : {"", ":", "127.0.0.1:", "127.0.0.1:99999", "127.0.0.1:-1", "[::1", "no.such.host.invalid"})
    EXPECT_EQ(FetchOffer(address, 100, text, 300), OfferFetch::None) << address;
}
