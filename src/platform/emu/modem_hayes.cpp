/*
 * Plays the modem's side of a serial port: bytes from the program are either gathered into an AT
 * command line or passed to the line, depending on the state. Results and echo wait in one queue
 * that Read empties before it takes line data. Dial, Answer, Connected and HangUp move between
 * command, dialling and online, while connected_ outlives an escape to command state so that O can
 * resume the call. Timing rests on Now() and on EndEscape being called with the current time.
 */
#include "platform/emu/modem_hayes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/emu/dos_names.h"

namespace platform::emu {

namespace {

constexpr size_t kSaidLimit = 4096;  // what waits for a program that does not read (rings, echo)

// A number as typed; a long one stays at kBeyond, which every command refuses or takes as non-zero.
constexpr int kBeyond = 1000;
// Moves i past the digits; with none it returns 0, so "E" equals "E0". Clamping at each step keeps
// the value from overflowing.
int Digits(const std::string& s, size_t& i) {
  int v = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v = std::min(v * 10 + (s[i++] - '0'), kBeyond);
  return v;
}

}  // namespace

HayesModem::HayesModem() { Reset(); }

// Leaves the call, the state and queued output alone, which is why Z hangs up first.
void HayesModem::Reset() {
  echo_ = verbose_ = true;
  quiet_ = false;
  std::memset(s_, 0, sizeof s_);
  s_[2] = '+';
  s_[3] = '\r';
  s_[4] = '\n';
  s_[5] = 8;
  s_[7] = 50;   // seconds to wait for the other end to answer
  s_[12] = 50;  // escape guard time in 1/50 s
}

// The value of Result is both the index into kText and the numeric reply, so the two orders must
// match.
void HayesModem::Say(Result result) {
  if (quiet_) return;
  static const char* const kText[] = {"OK", "CONNECT", "RING", "NO CARRIER", "ERROR", "", "", "BUSY"};
  std::string text = verbose_ ? std::string("\r\n") + kText[int(result)] + "\r\n"
                              : std::to_string(int(result)) + "\r";
  Tell(text);
}

void HayesModem::Tell(const std::string& text) {
  // The limit is tested before appending, so a reply is queued whole or dropped whole.
  if (toDte_.size() < kSaidLimit) toDte_.insert(toDte_.end(), text.begin(), text.end());
}

void HayesModem::SetControl(bool dtr, bool) {
  const bool dropped = dtr_ && !dtr;
  dtr_ = dtr;
  if (!dropped) return;
  if (state_ == State::Dialing || connected_) {
    HangUp();
    Say(Result::NoCarrier);
  }
}

bool HayesModem::Read(uint8_t& byte) {
  if (!toDte_.empty()) {
    byte = toDte_.front();
    toDte_.pop_front();
    return true;
  }
  return state_ == State::Online && LineRead(byte);
}

void HayesModem::Write(uint8_t byte) {
  const uint64_t now = Now();
  if (state_ == State::Online) {
    // Must run before lastDteByteAt_ changes, since it measures the silence before this byte. The
    // escape characters still go out on the line.
    Escape(byte);
    lastDteByteAt_ = now;
    LineWrite(byte);
    return;
  }
  lastDteByteAt_ = now;
  if (state_ == State::Dialing) {  // a key while dialling gives up
    HangUp();
    Say(Result::NoCarrier);
    return;
  }
  if (echo_ && toDte_.size() < kSaidLimit) toDte_.push_back(byte);
  if (byte == s_[3]) {
    const std::string line = names::Upper(line_);
    line_.clear();
    const size_t at = line.find("AT");
    if (at != std::string::npos) Execute(line.substr(at + 2));
  } else if (byte == s_[5]) {
    if (!line_.empty()) line_.pop_back();
  } else if (byte >= 32 && line_.size() < 255) {
    line_.push_back(char(byte));
  }
}

// Three escape characters, each within the guard time of the last, after a guard time of
// silence; the pause after them is checked by EndEscape.
void HayesModem::Escape(uint8_t byte) {
  const uint64_t now = Now(), guard = uint64_t(s_[12]) * 20;
  if (byte != s_[2] || s_[2] > 127) {
    plusCount_ = 0;
    return;
  }
  const bool silentBefore = now - lastDteByteAt_ >= guard;
  // With S12 = 50 the guard is 1000 ms: after a quiet second, '+' at 5000, 5200 and 5400 counts to
  // 3 and sets escapeAt_ to 6400. A quick fourth makes 4, which EndEscape rejects.
  if (plusCount_ == 0 ? silentBefore : now - lastDteByteAt_ < guard) ++plusCount_;
  else plusCount_ = silentBefore ? 1 : 0;
  if (plusCount_ == 3) escapeAt_ = now + guard;
}

void HayesModem::EndEscape(uint64_t now) {
  if (escapeAt_ == 0 || now < escapeAt_) return;
  escapeAt_ = 0;
  if (plusCount_ == 3 && state_ == State::Online && now - lastDteByteAt_ >= uint64_t(s_[12]) * 20) {
    state_ = State::Command;
    Say(Result::Ok);
  }
  plusCount_ = 0;
}

void HayesModem::Execute(const std::string& line) {
  // Commands run left to right. Dialling, answering, O and errors return with their own outcome,
  // so the rest of the line is ignored.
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
        HangUp();
        break;
      case 'S':
        if (!Register(line, i)) return Say(Result::Error);
        break;
      case 'A':
        if (!Ringing()) return Say(Result::NoCarrier);
        return Answer();
      case 'O':
        Digits(line, i);
        if (!connected_) return Say(Result::NoCarrier);
        state_ = State::Online;
        return Say(Result::Connect);
      case 'D': {
        if (i < line.size() && (line[i] == 'T' || line[i] == 'P')) ++i;  // tone or pulse: all the same
        std::string number = line.substr(i);
        while (!number.empty() && (number.back() == ' ' || number.back() == ';')) number.pop_back();
        // "DT 555;" dials "555".
        number.erase(0, number.find_first_not_of(' '));
        return Dial(number);
      }
      default: return Say(Result::Error);
    }
  }
  Say(Result::Ok);
}

// Sn=v sets a register, Sn? shows it; a register or a value past 255 is an error.
bool HayesModem::Register(const std::string& line, size_t& i) {
  const int n = Digits(line, i);
  // A bare "S7" is an error, but "S7=" stores 0.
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

void HayesModem::Dial(const std::string& number) {
  if (connected_) return Say(Result::Error);  // one call at a time
  const Result started = Call(number);
  // A call that started gets no reply yet; any other result is reported at once and the state
  // stays as it was.
  if (started != Result::Ok) return Say(started);
  state_ = State::Dialing;
  dialDeadline_ = Now() + uint64_t(s_[7]) * 1000;
}

void HayesModem::Connected() {
  connected_ = true;
  state_ = State::Online;
  plusCount_ = 0;
  escapeAt_ = 0;
  lastDteByteAt_ = Now();
  Say(Result::Connect);
}

// Sends no result itself; callers choose the reply. H gets here even without a call.
void HayesModem::HangUp() {
  DropLine();
  connected_ = false;
  state_ = State::Command;
}

void HayesModem::Answer() {
  TakeCall();
  Connected();
}

}  // namespace platform::emu
