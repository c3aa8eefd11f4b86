/*
 * Follows one TCP connection, driven by DTR and by repeated calls of Pump. A caller goes from
 * waiting for redialAt_ to a call in call_ to a connected stream_, and back when the other end
 * goes; a listener keeps its socket and moves an accepted caller into stream_. connected_ decides
 * whether written bytes pass and which descriptors Watch asks for. Failures are left in notice_
 * until TakeNotice fetches them.
 */
#include "platform/host/serial_tcp.h"

#include <unistd.h>

#include <utility>

namespace platform::host {

namespace {
constexpr uint64_t kRedialMs = 2000;
}

TcpLine::~TcpLine() {
  if (listenFd_ >= 0) ::close(listenFd_);
}

bool TcpLine::Attach(std::string& why) {
  if (!listen_) return true;
  listenFd_ = ListenTcp(where_, why);
  if (listenFd_ < 0) why = "listen:" + where_ + ": " + why;
  return listenFd_ >= 0;
}

void TcpLine::Dial() {
  std::string why;
  const bool started = call_.Start(where_, why);
  // Counted from after the look-up, however long that took. A call failing after 50 ms waits out
  // the rest of the 2000, one failing after 10 s is followed by a new one at the next Pump.
  redialAt_ = MonotonicMs() + kRedialMs;
  if (!started && !reported_) {
    notice_ = "tcp:" + where_ + ": " + why;
    reported_ = true;
  }
}

void TcpLine::HangUp(const std::string& why) {
  // An empty reason, as SetControl gives for DTR off, ends the connection without a notice.
  if (connected_ && !why.empty()) notice_ = (listen_ ? "listen:" : "tcp:") + where_ + ": " + why;
  stream_.Close();
  connected_ = false;
}

void TcpLine::SetControl(bool dtr, bool) {
  if (dtr == dtr_) return;
  dtr_ = dtr;
  if (dtr) {
    reported_ = false;
    if (!listen_ && !connected_ && !call_.active()) Dial();
    return;
  }
  call_.Cancel();
  HangUp("");
}

uint8_t TcpLine::Status() {
  return uint8_t(emu::msr::Cts | (connected_ ? emu::msr::Dsr | emu::msr::Dcd : 0));
}

void TcpLine::Write(uint8_t byte) {
  if (connected_) stream_.Write(byte);
}

void TcpLine::Watch(std::vector<pollfd>& fds, int& timeoutMs) {
  if (listen_ && listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});  // callers, also the ones turned away
  if (connected_) {
    stream_.Watch(fds);
  } else if (call_.active()) {
    fds.push_back({call_.fd(), POLLOUT, 0});
  } else if (!listen_ && dtr_) {
    WaitNoLaterThan(redialAt_, timeoutMs);
  }
}

// One caller at a time: a second one is hung up on at once rather than left in the kernel's
// backlog to come through after the first; with DTR off nobody is at this end.
void TcpLine::TakeCallers() {
  // Runs until accept finds nobody, which needs the non-blocking socket of ListenTcp; a blocking
  // one would hang here.
  for (int fd; (fd = AcceptTcp(listenFd_)) >= 0;) {
    if (dtr_ && !connected_) {
      stream_.Adopt(fd);
      connected_ = true;
    } else {
      ::close(fd);
    }
  }
}

void TcpLine::Pump() {
  if (connected_ && !stream_.Pump()) HangUp(stream_.error() == "closed" ? "the other end hung up" : stream_.error());
  if (listen_) {
    if (listenFd_ >= 0) TakeCallers();
    return;
  }
  if (connected_) return;
  if (call_.active()) {
    std::string why;
    const int done = call_.Done(why);
    if (done > 0) {
      stream_.Adopt(call_.Take());
      connected_ = true;
      reported_ = false;
    } else if (done < 0) {
      if (!reported_) notice_ = "tcp:" + where_ + ": " + why;
      reported_ = true;
    }
    return;
  }
  if (dtr_ && MonotonicMs() >= redialAt_) Dial();
}

}  // namespace platform::host
