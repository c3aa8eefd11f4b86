/*
 * Emulates a modem for the program on the serial line: bytes written in command mode are gathered
 * into AT lines and run, and in online mode they go to a TCP stream. Result codes and echo wait in
 * one queue that Read empties before it touches the stream, so CONNECT reaches the program ahead
 * of the far end's first bytes. Write and SetControl act at once, while what depends on time or
 * the network (a dial finishing, rings, the escape pause, a lost carrier) moves on only in Pump.
 * Watch tells the poll loop which descriptors and timers should wake it for the next Pump.
 */
#include "platform/host/modem_hayes.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/serial_tcp.h"

namespace platform::host {

namespace {

constexpr uint64_t kRingEveryMs = 3000, kRingLengthMs = 1000;
constexpr int kRingsBeforeGivingUp = 10;
constexpr size_t kSaidLimit = 4096;  // what waits for a program that does not read (rings, echo)

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A number as typed; a long one stays at kBeyond, which every command refuses or takes as non-zero.
constexpr int kBeyond = 1000;
// Advances i past the digits it takes. With no digits the result is 0 and i stays put, so ATE
// means the same as ATE0.
int Digits(const std::string& s, size_t& i) {
  int v = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v = std::min(v * 10 + (s[i++] - '0'), kBeyond);
  return v;
}

}  // namespace

SoftModem::SoftModem(std::string listenAt, Phonebook phonebook)
    : listenAt_(std::move(listenAt)), phonebook_(std::move(phonebook)) {
  Reset();
}

SoftModem::~SoftModem() {
  for (int fd : {listenFd_, callerFd_})
    if (fd >= 0) ::close(fd);
}

// Having no listening address counts as success: the modem can still dial. A repeated call keeps
// the socket already open.
bool SoftModem::Attach(std::string& why) {
  if (listenAt_.empty() || listenFd_ >= 0) return true;
  listenFd_ = ListenTcp(listenAt_, why);
  if (listenFd_ < 0) why = "modem " + listenAt_ + ": " + why;
  return listenFd_ >= 0;
}

void SoftModem::Reset() {
  echo_ = verbose_ = true;
  quiet_ = false;
  // This leaves S0 at 0, which means no automatic answer.
  std::memset(s_, 0, sizeof s_);
  s_[2] = '+';
  s_[3] = '\r';
  s_[4] = '\n';
  s_[5] = 8;
  s_[7] = 50;   // seconds to wait for the other end to answer
  s_[12] = 50;  // escape guard time in 1/50 s
}

void SoftModem::Say(Result result) {
  if (quiet_) return;
  // Indexed by the value of Result, so the two empty texts fill the unused codes 5 and 6 and keep
  // BUSY at 7. Ok goes out as CR LF "OK" CR LF, or as "0" and CR when verbose is off.
  static const char* const kText[] = {"OK", "CONNECT", "RING", "NO CARRIER", "ERROR", "", "", "BUSY"};
  std::string text = verbose_ ? std::string("\r\n") + kText[int(result)] + "\r\n"
                              : std::to_string(int(result)) + "\r";
  Tell(text);
}

void SoftModem::Tell(const std::string& text) {
  // The limit is tested before the text goes in, so a result code is queued whole or dropped
  // whole, and the queue may end up slightly over the limit.
  if (toDte_.size() < kSaidLimit) toDte_.insert(toDte_.end(), text.begin(), text.end());
}

void SoftModem::SetControl(bool dtr, bool) {
  // Only the fall of DTR hangs up; a repeated low level does nothing. While it stays low, Incoming
  // turns callers away.
  const bool dropped = dtr_ && !dtr;
  dtr_ = dtr;
  if (!dropped) return;
  if (state_ == State::Dialing || connected_) {
    HangUp();
    Say(Result::NoCarrier);
  }
}

uint8_t SoftModem::Status() {
  // RI follows the ring cadence, on for 1000 ms from each RING, whereas DCD stays up even when the
  // modem has been escaped to command mode.
  const bool ringing = ringOffAt_ > MonotonicMs();
  return uint8_t(emu::msr::Cts | emu::msr::Dsr | (connected_ ? emu::msr::Dcd : 0) | (ringing ? emu::msr::Ri : 0));
}

bool SoftModem::Read(uint8_t& byte) {
  if (!toDte_.empty()) {
    byte = toDte_.front();
    toDte_.pop_front();
    return true;
  }
  return state_ == State::Online && stream_.Read(byte);
}

void SoftModem::Write(uint8_t byte) {
  const uint64_t now = MonotonicMs();
  if (state_ == State::Online) {
    // Escape measures the silence before this byte, so it has to run before lastDteByteAt_ is
    // moved on. Escape characters are sent to the far end like other data.
    Escape(byte);
    lastDteByteAt_ = now;
    stream_.Write(byte);
    return;
  }
  lastDteByteAt_ = now;
  if (state_ == State::Dialing) {  // a key while dialling gives up
    HangUp();
    Say(Result::NoCarrier);
    return;
  }
  // Echo is queued before the line is run, so the program sees its own CR ahead of the result
  // code.
  if (echo_ && toDte_.size() < kSaidLimit) toDte_.push_back(byte);
  if (byte == s_[3]) {
    const std::string line = Upper(line_);
    line_.clear();
    // Anything ahead of the first AT is skipped, and a line without one gets no reply. "atdt bbs"
    // becomes "ATDT BBS", and Execute receives "DT BBS".
    const size_t at = line.find("AT");
    if (at != std::string::npos) Execute(line.substr(at + 2));
  } else if (byte == s_[5]) {
    if (!line_.empty()) line_.pop_back();
  } else if (byte >= 32 && line_.size() < 255) {
    line_.push_back(char(byte));
  }
}

// Three escape characters, each within the guard time of the last, after a guard time of
// silence; the pause after them is checked by Pump.
void SoftModem::Escape(uint8_t byte) {
  // S12 counts fiftieths of a second, so the default 50 gives 50 * 20 = 1000 ms. An S2 above 127
  // turns the escape off.
  const uint64_t now = MonotonicMs(), guard = uint64_t(s_[12]) * 20;
  if (byte != s_[2] || s_[2] > 127) {
    plusCount_ = 0;
    return;
  }
  const bool silentBefore = now - lastDteByteAt_ >= guard;
  // With a 1000 ms guard, a + after 1000 ms of silence counts 1, and two more, each less than 1000
  // ms after the last, make 3. A fourth in a hurry makes 4, which Pump no longer accepts.
  if (plusCount_ == 0 ? silentBefore : now - lastDteByteAt_ < guard) ++plusCount_;
  else plusCount_ = silentBefore ? 1 : 0;
  if (plusCount_ == 3) escapeAt_ = now + guard;
}

// Runs the commands from left to right and says OK once, at the end. A, O, D and errors return
// early because they give their own result or, for a dial under way, leave it to Pump; commands
// before an error keep their effect.
void SoftModem::Execute(const std::string& line) {
  for (size_t i = 0; i < line.size();) {
    const char c = line[i++];
    if (c == ' ') continue;
    switch (c) {
      case 'Z':
        Digits(line, i);
        if (connected_ || state_ == State::Dialing) HangUp();
        Reset();
        break;
      case 'E': echo_ = Digits(line, i) != 0; break;
      case 'V': verbose_ = Digits(line, i) != 0; break;
      case 'Q': quiet_ = Digits(line, i) != 0; break;
      case 'X': case 'M': case 'L': case 'B': case 'I': Digits(line, i); break;
      case '&':
        if (i < line.size()) ++i;
        Digits(line, i);
        break;
      case 'H':
        Digits(line, i);
        // HangUp also closes a caller that is still ringing, so ATH turns down a call.
        HangUp();
        break;
      case 'S':
        if (!Register(line, i)) return Say(Result::Error);
        break;
      case 'A':
        if (callerFd_ < 0) return Say(Result::NoCarrier);
        return Answer();
      case 'O':
        Digits(line, i);
        if (!connected_) return Say(Result::NoCarrier);
        state_ = State::Online;
        return Say(Result::Connect);
      case 'D': {
        if (i < line.size() && (line[i] == 'T' || line[i] == 'P')) ++i;  // tone or pulse: all the same
        // The rest of the line is the number, so no command can follow D on the same line.
        std::string number = line.substr(i);
        while (!number.empty() && (number.back() == ' ' || number.back() == ';')) number.pop_back();
        number.erase(0, number.find_first_not_of(' '));
        return Dial(number);
      }
      default: return Say(Result::Error);
    }
  }
  Say(Result::Ok);
}

// Sn=v sets a register, Sn? shows it; a register or a value past 255 is an error.
bool SoftModem::Register(const std::string& line, size_t& i) {
  const int n = Digits(line, i);
  if (n > 255 || i >= line.size()) return false;
  if (line[i] == '=') {
    ++i;
    const int v = Digits(line, i);
    if (v > 255) return false;
    s_[n] = uint8_t(v);
    return true;
  }
  if (line[i] != '?') return false;
  ++i;
  char text[16];
  std::snprintf(text, sizeof text, "\r\n%03d\r\n", s_[n]);
  Tell(text);
  return true;
}

// A phonebook name (case does not matter), also after a dialling prefix that ends in a
// pause (9,); otherwise the number itself as host:port.
std::string SoftModem::Lookup(const std::string& number) const {
  const size_t comma = number.rfind(',');
  const std::string bare = comma == std::string::npos ? number : number.substr(comma + 1);
  // The whole number is tried before the part after the last comma, so a name that itself contains
  // a comma is found first. "9,BBS" is looked up as "9,BBS" and then as "BBS". The number arrives
  // in upper case from Write, hence Upper on the names alone.
  for (const std::string& key : {number, bare})
    for (const auto& [name, target] : phonebook_)
      if (Upper(name) == key) return target;
  std::string host, port;
  return SplitHostPort(bare, host, port) ? bare : std::string();
}

void SoftModem::Dial(const std::string& number) {
  const std::string target = Lookup(number);
  std::string why;
  if (connected_) return Say(Result::Error);  // one call at a time
  if (target.empty()) return Say(Result::NoCarrier);
  // A failure comes back as text, so a refused call is recognised by comparing it with the
  // system's wording for ECONNREFUSED.
  if (!call_.Start(target, why)) return Say(why == std::strerror(ECONNREFUSED) ? Result::Busy : Result::NoCarrier);
  state_ = State::Dialing;
  dialDeadline_ = MonotonicMs() + uint64_t(s_[7]) * 1000;
}

void SoftModem::Connected() {
  connected_ = true;
  state_ = State::Online;
  plusCount_ = 0;
  escapeAt_ = 0;
  // The guard time counts from the connection, so a + typed right after CONNECT does not begin an
  // escape.
  lastDteByteAt_ = MonotonicMs();
  Say(Result::Connect);
}

void SoftModem::HangUp() {
  call_.Cancel();
  if (callerFd_ >= 0) ::close(callerFd_);
  callerFd_ = -1;
  stream_.Close();
  connected_ = false;
  state_ = State::Command;
  rings_ = 0;
  ringOffAt_ = 0;
}

void SoftModem::Answer() {
  // The stream takes the descriptor over; callerFd_ must be cleared, or HangUp would close it a
  // second time. Callers make sure that a call is ringing.
  stream_.Adopt(callerFd_);
  callerFd_ = -1;
  rings_ = 0;
  ringOffAt_ = 0;
  Connected();
}

// A call comes in: it rings while nobody else is on the line; a busy line turns it away.
void SoftModem::Incoming() {
  const int fd = AcceptTcp(listenFd_);
  if (fd < 0) return;
  // The call is accepted before it is refused, so the caller sees the connection close instead of
  // waiting in the listen queue.
  if (connected_ || state_ == State::Dialing || callerFd_ >= 0 || !dtr_) {
    ::close(fd);
    return;
  }
  callerFd_ = fd;
  rings_ = 0;
  nextRingAt_ = MonotonicMs();
}

// A time of 0 is a timer that is not set, and a negative timeoutMs is a wait without end. From -1,
// a timer 200 ms away gives 200, a second one 50 ms away gives 50, and one already due gives 0.
void SoftModem::Arm(uint64_t at, int& timeoutMs) const {
  if (at == 0) return;
  const uint64_t now = MonotonicMs();
  const int left = at > now ? int(at - now) : 0;
  timeoutMs = timeoutMs < 0 ? left : std::min(timeoutMs, left);
}

void SoftModem::Watch(std::vector<pollfd>& fds, int& timeoutMs) {
  if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
  if (call_.active()) fds.push_back({call_.fd(), POLLOUT, 0});
  if (callerFd_ >= 0) fds.push_back({callerFd_, POLLRDHUP, 0});  // the caller giving up
  // In command mode nobody reads the stream, so only the far end's hang-up is watched; polling for
  // input would return at once as long as data waits.
  if (connected_ && state_ == State::Online) stream_.Watch(fds);
  else if (connected_) fds.push_back({stream_.fd(), POLLRDHUP, 0});
  Arm(escapeAt_, timeoutMs);
  Arm(dialDeadline_, timeoutMs);
  if (callerFd_ >= 0) Arm(nextRingAt_, timeoutMs);
  if (ringOffAt_ != 0) Arm(ringOffAt_, timeoutMs);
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
      const bool refused = done < 0 && why == std::strerror(ECONNREFUSED);
      HangUp();
      dialDeadline_ = 0;
      Say(refused ? Result::Busy : Result::NoCarrier);
    }
  }
  if (connected_) {
    // Escaped to command mode, the connection is only probed with a zero wait, and unread data
    // stays in the socket until ATO.
    const bool alive = state_ == State::Online ? stream_.Pump() : [this] {
      pollfd p{stream_.fd(), POLLRDHUP, 0};
      return !(::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)));
    }();
    if (!alive) {
      HangUp();
      Say(Result::NoCarrier);
    }
  }
  if (escapeAt_ != 0 && now >= escapeAt_) {
    escapeAt_ = 0;
    // Checked again because bytes may have followed the third escape character: another character
    // resets the count, and a further + takes it past 3.
    if (plusCount_ == 3 && state_ == State::Online && now - lastDteByteAt_ >= uint64_t(s_[12]) * 20) {
      state_ = State::Command;
      Say(Result::Ok);
    }
    plusCount_ = 0;
  }
  if (ringOffAt_ != 0 && now >= ringOffAt_) ringOffAt_ = 0;
  if (callerFd_ >= 0) {
    pollfd p{callerFd_, POLLRDHUP, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
      HangUp();  // the caller gave up before we answered
    } else if (now >= nextRingAt_) {
      ++rings_;
      s_[1] = uint8_t(rings_);
      Say(Result::Ring);
      ringOffAt_ = now + kRingLengthMs;
      nextRingAt_ = now + kRingEveryMs;
      // With S0 at 2, the second RING is followed at once by CONNECT. With S0 at 0 the program has
      // to send ATA; rings come at 0, 3, 6 seconds and so on, and the tenth, at about 27 seconds,
      // ends the call.
      if (s_[0] > 0 && rings_ >= s_[0]) Answer();
      else if (rings_ >= kRingsBeforeGivingUp) HangUp();
    }
  }
}

}  // namespace platform::host
