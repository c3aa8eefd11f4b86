/*
 * Maps a UART's settings, control lines, status and error bits onto a Linux tty, with LineStream
 * carrying the bytes. Attach opens the device and finds out whether it has modem lines;
 * modemLines_ then chooses the behaviour of Apply, SetControl, Status and Watch. Apply builds the
 * termios from settings_ and dtr_, so both are stored before it is called. gone_ marks a line
 * whose stream failed and stays set until an Attach succeeds.
 */
#include "platform/host/serial_tty.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::host {

namespace {
constexpr int kLinesEveryMs = 500;
}

unsigned SpeedConstant(int speed) {
  struct Entry {
    int speed;
    speed_t constant;
  };
  static constexpr Entry kSpeeds[] = {{50, B50},     {75, B75},       {110, B110},     {134, B134},
                                      {150, B150},   {200, B200},     {300, B300},     {600, B600},
                                      {1200, B1200}, {1800, B1800},   {2400, B2400},   {4800, B4800},
                                      {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600},
                                      {115200, B115200}};
  // The nearest speed wins, and the lower one in a tie, as only a smaller distance replaces it:
  // 14400 is 4800 away from both 9600 and 19200 and becomes 9600.
  const Entry* best = &kSpeeds[0];
  for (const Entry& e : kSpeeds)
    if (std::abs(e.speed - speed) < std::abs(best->speed - speed)) best = &e;
  return best->constant;
}

bool TtyLine::Attach(std::string& why) {
  // O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY keeps the device from becoming
  // the process's controlling terminal.
  const int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = device_ + ": " + std::strerror(errno);
    return false;
  }
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    why = device_ + ": not a serial line";
    ::close(fd);
    return false;
  }
  stream_.Adopt(fd);
  int lines = 0;
  modemLines_ = ioctl(fd, TIOCMGET, &lines) == 0;
  gone_ = false;
  serial_icounter_struct c{};
  if (ioctl(fd, TIOCGICOUNT, &c) == 0) {
    // The driver's counters run on from earlier use of the device; these are the values from which
    // TakeErrors sees a change.
    counts_[0] = c.overrun + c.buf_overrun;
    counts_[1] = c.parity;
    counts_[2] = c.frame;
    counts_[3] = c.brk;
  }
  Apply();
  return true;
}

void TtyLine::Apply() {
  termios t{};
  const int fd = stream_.fd();
  if (fd < 0 || tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  // CLOCAL keeps a lost carrier from hanging up the tty. CRTSCTS is cleared below because RTS is
  // SetControl's to set, not the driver's.
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
  static constexpr tcflag_t kSize[4] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= kSize[(settings_.dataBits - 5) & 3];
  if (settings_.stopBits == 2) t.c_cflag |= CSTOPB;
  switch (settings_.parity) {
    case 'O': t.c_cflag |= PARENB | PARODD; break;
    case 'E': t.c_cflag |= PARENB; break;
    case 'M': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (t.c_cflag & PARENB) t.c_iflag |= INPCK;
  // With VMIN 0 a read that finds nothing may return 0, which LineStream::Pump takes for the end
  // of the line; with 1 it fails with EAGAIN.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  // Without modem lines DTR off is speed 0: the hang-up every tty understands.
  const speed_t speed = (!modemLines_ && !dtr_) ? B0 : SpeedConstant(settings_.speed);
  cfsetispeed(&t, speed == B0 ? SpeedConstant(settings_.speed) : speed);
  cfsetospeed(&t, speed);
  tcsetattr(fd, TCSANOW, &t);
}

void TtyLine::Configure(const emu::LineSettings& settings) {
  settings_ = settings;
  Apply();
}

void TtyLine::SetControl(bool dtr, bool rts) {
  const bool dtrChanged = dtr != dtr_;
  dtr_ = dtr;
  rts_ = rts;
  if (!stream_.open()) return;
  if (modemLines_) {
    int lines = 0;
    ioctl(stream_.fd(), TIOCMGET, &lines);
    lines = dtr ? lines | TIOCM_DTR : lines & ~TIOCM_DTR;
    lines = rts ? lines | TIOCM_RTS : lines & ~TIOCM_RTS;
    ioctl(stream_.fd(), TIOCMSET, &lines);
  } else if (dtrChanged) {
    Apply();
  }
}

uint8_t TtyLine::Status() {
  if (!stream_.open()) return 0;
  if (!modemLines_) return gone_ ? uint8_t(emu::msr::Cts | emu::msr::Dsr) : uint8_t(emu::msr::Cts | emu::msr::Dsr | emu::msr::Dcd);
  int lines = 0;
  if (ioctl(stream_.fd(), TIOCMGET, &lines) != 0) return 0;
  return uint8_t((lines & TIOCM_CTS ? emu::msr::Cts : 0) | (lines & TIOCM_DSR ? emu::msr::Dsr : 0) |
                 (lines & TIOCM_RNG ? emu::msr::Ri : 0) | (lines & TIOCM_CAR ? emu::msr::Dcd : 0));
}

uint8_t TtyLine::TakeErrors() {
  serial_icounter_struct c{};
  if (!stream_.open() || ioctl(stream_.fd(), TIOCGICOUNT, &c) != 0) return 0;
  const int now[4] = {c.overrun + c.buf_overrun, c.parity, c.frame, c.brk};
  uint8_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    // The order of counts_ gives the 8250's line status bits: 0x02 overrun, 0x04 parity, 0x08
    // framing, 0x10 break. Several errors of one kind since the last call make one bit.
    if (now[i] != counts_[i]) bits |= uint8_t(0x02 << i);
    counts_[i] = now[i];
  }
  return bits;
}

void TtyLine::Watch(std::vector<pollfd>& fds, int& timeoutMs) {
  // poll reports a hang-up whatever events are asked for, so watching a dead line would make each
  // wait return at once.
  if (gone_) return;
  stream_.Watch(fds);
  // A change of the modem lines wakes no poll: look at them twice a second.
  if (modemLines_) timeoutMs = timeoutMs < 0 ? kLinesEveryMs : std::min(timeoutMs, kLinesEveryMs);
}

void TtyLine::Pump() {
  if (gone_ || !stream_.open()) return;
  if (!stream_.Pump()) {
    gone_ = true;  // EIO from a pty whose master closed; DCD drops
    notice_ = device_ + ": " + stream_.error();
  }
}

std::string TtyLine::TakeNotice() { return std::exchange(notice_, {}); }

}  // namespace platform::host
