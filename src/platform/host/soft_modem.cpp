/*
 * Pump moves each call along: it takes in a caller, follows a dial in progress, notices a lost
 * connection and times the rings, reporting results through Say. A caller waits in callerFd_ until
 * TakeCall hands the socket to stream_, which carries dialled and answered calls alike. Watch must
 * name the descriptors and deadlines that Pump acts on, or the poll sleeps past them.
 */
#include "platform/host/soft_modem.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/emu/dos_names.h"

namespace platform::host {

namespace {

constexpr uint64_t kRingEveryMs = 3000, kRingLengthMs = 1000;
constexpr int kRingsBeforeGivingUp = 10;

// The far end of a socket has hung up.
bool HungUp(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

}  // namespace

SoftModem::SoftModem(std::string listenAt, Phonebook phonebook)
    : listenAt_(std::move(listenAt)), phonebook_(std::move(phonebook)) {}

SoftModem::~SoftModem() {
  for (int fd : {listenFd_, callerFd_})
    if (fd >= 0) ::close(fd);
}

bool SoftModem::Attach(std::string& why) {
  if (listenAt_.empty() || listenFd_ >= 0) return true;
  listenFd_ = ListenTcp(listenAt_, why);
  if (listenFd_ < 0) why = "modem " + listenAt_ + ": " + why;
  return listenFd_ >= 0;
}

uint8_t SoftModem::Status() {
  const bool ringing = ringOffAt_ > MonotonicMs();
  return uint8_t(emu::msr::Cts | emu::msr::Dsr | (connected_ ? emu::msr::Dcd : 0) | (ringing ? emu::msr::Ri : 0));
}

// A phonebook name (case does not matter), also after a dialling prefix that ends in a
// pause (9,); otherwise the number itself as host:port.
std::string SoftModem::Lookup(const std::string& number) const {
  const size_t comma = number.rfind(',');
  const std::string bare = comma == std::string::npos ? number : number.substr(comma + 1);
  // The whole number is tried before the part after the last comma: 9,BBS looks for 9,BBS, then
  // BBS. Only the stored name is uppercased here, so the number must arrive in upper case.
  for (const std::string& key : {number, bare})
    for (const auto& [name, target] : phonebook_)
      if (emu::names::Upper(name) == key) return target;
  std::string host, port;
  return SplitHostPort(bare, host, port) ? bare : std::string();
}

SoftModem::Result SoftModem::Call(const std::string& number) {
  const std::string target = Lookup(number);
  if (target.empty()) return Result::NoCarrier;
  std::string why;
  // Ok means only that the attempt has begun; Pump reports how it ends. A refusal is recognised by
  // its error text, so why has to match strerror exactly.
  if (!call_.Start(target, why)) return why == std::strerror(ECONNREFUSED) ? Result::Busy : Result::NoCarrier;
  return Result::Ok;
}

void SoftModem::DropLine() {
  call_.Cancel();
  if (callerFd_ >= 0) ::close(callerFd_);
  callerFd_ = -1;
  stream_.Close();
  rings_ = 0;
  ringOffAt_ = 0;
}

void SoftModem::TakeCall() {
  stream_.Adopt(callerFd_);
  callerFd_ = -1;
  rings_ = 0;
  ringOffAt_ = 0;
}

// A call comes in: it rings while nobody else is on the line; a busy line turns it away.
void SoftModem::Incoming() {
  const int fd = AcceptTcp(listenFd_);
  if (fd < 0) return;
  if (connected_ || state_ == State::Dialing || callerFd_ >= 0 || !dtr_) {
    ::close(fd);
    return;
  }
  callerFd_ = fd;
  rings_ = 0;
  nextRingAt_ = MonotonicMs();
}

void SoftModem::Watch(std::vector<pollfd>& fds, int& timeoutMs) {
  if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
  if (call_.active()) fds.push_back({call_.fd(), POLLOUT, 0});
  if (callerFd_ >= 0) fds.push_back({callerFd_, POLLRDHUP, 0});  // the caller giving up
  // Outside Online the stream is not pumped, so only a hang-up may wake the poll; unread data
  // would wake it again and again.
  if (connected_ && state_ == State::Online) stream_.Watch(fds);
  else if (connected_) fds.push_back({stream_.fd(), POLLRDHUP, 0});
  // Zero means no deadline. nextRingAt_ keeps its old value after a call, so it counts only while
  // a caller waits.
  for (const uint64_t at : {escapeAt_, dialDeadline_, callerFd_ >= 0 ? nextRingAt_ : 0, ringOffAt_})
    if (at != 0) WaitNoLaterThan(at, timeoutMs);
}

void SoftModem::Pump() {
  const uint64_t now = MonotonicMs();
  if (listenFd_ >= 0) Incoming();
  if (state_ == State::Dialing) {
    std::string why;
    const int done = call_.Done(why);
    if (done > 0) {
      stream_.Adopt(call_.Take());
      dialDeadline_ = 0;
      Connected();
    } else if (done < 0 || now >= dialDeadline_) {
      // A timeout leaves done at 0, so it ends as NoCarrier, never as Busy.
      const bool refused = done < 0 && why == std::strerror(ECONNREFUSED);
      HangUp();
      dialDeadline_ = 0;
      Say(refused ? Result::Busy : Result::NoCarrier);
    }
  }
  if (connected_) {
    const bool alive = state_ == State::Online ? stream_.Pump() : !HungUp(stream_.fd());
    if (!alive) {
      HangUp();
      Say(Result::NoCarrier);
    }
  }
  EndEscape(now);
  if (ringOffAt_ != 0 && now >= ringOffAt_) ringOffAt_ = 0;
  if (callerFd_ >= 0) {
    if (HungUp(callerFd_)) {
      HangUp();  // the caller gave up before we answered
    } else if (now >= nextRingAt_) {
      ++rings_;
      s_[1] = uint8_t(rings_);
      Say(Result::Ring);
      ringOffAt_ = now + kRingLengthMs;
      nextRingAt_ = now + kRingEveryMs;
      // With S0 at 2 the second ring answers, about 3 seconds after the first. With S0 at 0 the
      // caller is dropped at the tenth ring, about 27 seconds in, unless the call is taken before
      // that.
      if (s_[0] > 0 && rings_ >= s_[0]) Answer();
      else if (rings_ >= kRingsBeforeGivingUp) HangUp();
    }
  }
}

}  // namespace platform::host
