// A small TCP server for trying serial lines on loopback: it listens on 127.0.0.1 (an
// ephemeral port unless one is given), writes the port to PORTFILE, greets one caller, writes
// every byte the caller sends to LOGFILE as it comes, and adds "-- closed" when the caller
// hangs up. With --echo it also sends each byte back. A line "burst" from the caller is
// answered with 64 KB in one write (1024 numbered lines of 64 bytes, the last "line 1024"),
// a line "bells" with 300 BELs in one write.
//   lineserver PORTFILE LOGFILE [--echo] [PORT]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string NumberedLines() {
  std::string text;
  for (int i = 1; i <= 1024; ++i) {
    char line[65];
    std::snprintf(line, sizeof line, "line %04d %-52.52s\r\n", i, "the quick brown fox jumps over the lazy dog 0123456789");
    text += line;
  }
  return text;
}

// What the caller's line asks for, or nothing.
std::string Answer(const std::string& line) {
  if (line.find("burst") != std::string::npos) return NumberedLines();
  if (line.find("bells") != std::string::npos) return std::string(300, '\a');
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lineserver PORTFILE LOGFILE [--echo] [PORT]\n");
    return 2;
  }
  bool echo = false;
  int port = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--echo") == 0) echo = true;
    else port = std::atoi(argv[i]);
  }
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 1) != 0) {
    std::perror("lineserver");
    return 1;
  }
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  if (FILE* f = std::fopen(argv[1], "w")) {
    std::fprintf(f, "%d\n", ntohs(a.sin_port));
    std::fclose(f);
  }
  const int peer = accept(fd, nullptr, nullptr);
  if (peer < 0) return 1;
  setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  FILE* log = std::fopen(argv[2], "w");
  if (log == nullptr) return 1;
  if (!echo) {
    const std::string greeting = "Hello from the test server\r\n";
    if (write(peer, greeting.data(), greeting.size()) < 0) return 1;
  }
  char buf[512];
  std::string line;
  for (ssize_t n; (n = read(peer, buf, sizeof buf)) > 0;) {
    std::fwrite(buf, 1, size_t(n), log);
    std::fflush(log);
    if (echo && write(peer, buf, size_t(n)) < 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] != '\r') {
        if (line.size() < 256) line.push_back(buf[i]);
        continue;
      }
      const std::string answer = Answer(line);
      line.clear();
      if (!answer.empty() && write(peer, answer.data(), answer.size()) != ssize_t(answer.size())) return 1;
    }
  }
  std::fprintf(log, "\n-- closed\n");
  std::fclose(log);
  close(peer);
  close(fd);
  return 0;
}
