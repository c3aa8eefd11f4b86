#include "platform/emu/uart_8250.h"

#include <algorithm>

namespace platform::emu {

namespace {

// Register offsets and bits.
constexpr int kData = 0, kIer = 1, kIir = 2, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6, kScratch = 7;
constexpr uint8_t kDlab = 0x80;
constexpr uint8_t kIerRx = 0x01, kIerTx = 0x02, kIerLine = 0x04, kIerModem = 0x08;
constexpr uint8_t kMcrDtr = 0x01, kMcrRts = 0x02, kMcrOut2 = 0x08;
constexpr uint8_t kLsrDr = 0x01, kLsrThre = 0x20, kLsrTemt = 0x40;
constexpr uint32_t kClock = 115200;
constexpr int kNextByteMs = 1;

// The BIOS speed bits 7..5 of interrupt 14h function 0.
constexpr uint16_t kBiosDivisor[8] = {1047, 768, 384, 192, 96, 48, 24, 12};

}  // namespace

Uart8250::Uart8250(uint16_t base, int irq, std::unique_ptr<LineBackend> line)
    : base_(base), irq_(irq), line_(std::move(line)) {}

bool Uart8250::Present() {
  if (attached_) return true;
  std::string why;
  attached_ = line_->Attach(why);
  if (!attached_) notice_ = why;
  if (attached_) {
    notice_.clear();
    Reconfigure();
    line_->SetControl(mcr_ & kMcrDtr, mcr_ & kMcrRts);
    UpdateStatus();
    msr_ &= 0xF0;  // what the lines were at power-on is no change
  }
  return attached_;
}

void Uart8250::ReplaceLine(std::unique_ptr<LineBackend> line) {
  line_ = std::move(line);
  attached_ = false;
  lineHadMore_ = false;
}

std::string Uart8250::TakeNotice() {
  std::string n = notice_.empty() ? line_->TakeNotice() : std::move(notice_);
  notice_.clear();
  return n;
}

uint8_t Uart8250::Iir() const {
  if ((ier_ & kIerLine) && errors_) return 0x06;
  if ((ier_ & kIerRx) && dataReady_) return 0x04;
  if ((ier_ & kIerTx) && threPending_) return 0x02;
  if ((ier_ & kIerModem) && (msr_ & 0x0F)) return 0x00;
  return 0x01;
}

bool Uart8250::Interrupting() const { return attached_ && (mcr_ & kMcrOut2) && !(Iir() & 1); }

void Uart8250::Refill() {
  if (dataReady_) return;
  uint8_t b;
  lineHadMore_ = line_->Read(b);
  if (lineHadMore_) {
    rbr_ = b;
    dataReady_ = true;
  }
}

void Uart8250::FlushThr() {
  if (!thrFull_ || !line_->CanWrite()) return;
  line_->Write(thr_);
  thrFull_ = false;
  threPending_ = true;
}

void Uart8250::UpdateStatus() {
  const uint8_t now = line_->Status() & 0xF0, was = msr_ & 0xF0;
  uint8_t delta = msr_ & 0x0F;
  if ((now ^ was) & msr::Cts) delta |= 0x01;
  if ((now ^ was) & msr::Dsr) delta |= 0x02;
  if ((was & msr::Ri) && !(now & msr::Ri)) delta |= 0x04;  // trailing edge of a ring
  if ((now ^ was) & msr::Dcd) delta |= 0x08;
  msr_ = uint8_t(now | delta);
}

void Uart8250::Reconfigure() {
  LineSettings s;
  const uint16_t divisor = uint16_t(dll_ | (dlm_ << 8));
  s.speed = divisor == 0 ? 0 : int(kClock / divisor);
  s.dataBits = 5 + (lcr_ & 0x03);
  s.stopBits = (lcr_ & 0x04) ? 2 : 1;
  static constexpr char kParity[8] = {'N', 'O', 'N', 'E', 'N', 'M', 'N', 'S'};
  s.parity = (lcr_ & 0x08) ? kParity[(lcr_ >> 3) & 7] : 'N';
  if (s == settings_ && attached_) return;
  settings_ = s;
  if (attached_) line_->Configure(s);
}

void Uart8250::Pump() {
  if (!attached_) return;
  line_->Pump();
  errors_ |= line_->TakeErrors();
  FlushThr();
  Refill();
  UpdateStatus();
}

uint8_t Uart8250::In(int reg) {
  if (!Present()) return 0xFF;
  const bool dlab = lcr_ & kDlab;
  switch (reg) {
    case kData: {
      if (dlab) return dll_;
      // The next byte comes at the next service of the lines, one an interrupt: a burst in the
      // line's buffer reaches the driver's ring no faster than the program drains it.
      const uint8_t b = rbr_;
      dataReady_ = false;
      return b;
    }
    case kIer: return dlab ? dlm_ : ier_;
    case kIir: {
      const uint8_t iir = Iir();
      if (iir == 0x02) threPending_ = false;  // reading the cause clears it
      return iir;
    }
    case kLcr: return lcr_;
    case kMcr: return mcr_;
    case kLsr: {
      UpdateStatus();
      const uint8_t lsr = uint8_t((dataReady_ ? kLsrDr : 0) | errors_ |
                                  (thrFull_ ? 0 : kLsrThre | kLsrTemt));
      errors_ = 0;
      return lsr;
    }
    case kMsr: {
      UpdateStatus();
      const uint8_t m = msr_;
      msr_ &= 0xF0;
      return m;
    }
    case kScratch: return scratch_;
    default: return 0xFF;
  }
}

void Uart8250::Out(int reg, uint8_t value) {
  if (!Present()) return;
  const bool dlab = lcr_ & kDlab;
  switch (reg) {
    case kData:
      if (dlab) {
        dll_ = value;
        return;
      }
      threPending_ = false;
      if (thrFull_) return;  // written before the holding register emptied: lost
      thr_ = value;
      thrFull_ = true;
      FlushThr();
      return;
    case kIer:
      if (dlab) {
        dlm_ = value;
        return;
      }
      // Switching the transmit interrupt on with the holding register empty raises it at once.
      if ((value & kIerTx) && !(ier_ & kIerTx) && !thrFull_) threPending_ = true;
      ier_ = value & 0x0F;
      return;
    case kLcr:
      lcr_ = value;
      if (!(value & kDlab)) Reconfigure();
      return;
    case kMcr: {
      const uint8_t was = mcr_;
      mcr_ = value & 0x1F;
      if ((was ^ mcr_) & (kMcrDtr | kMcrRts)) line_->SetControl(mcr_ & kMcrDtr, mcr_ & kMcrRts);
      UpdateStatus();
      return;
    }
    case kScratch: scratch_ = value; return;
    default: return;
  }
}

SerialBus::SerialBus() = default;

void SerialBus::Connect(int port, std::unique_ptr<LineBackend> line) {
  if (port < 1 || port > 4) return;
  const size_t i = size_t(port - 1);
  ports_[i] = std::make_unique<Uart8250>(StandardBase[i], StandardIrq[i], std::move(line));
  biosTable_[i] = StandardBase[i];
}

void SerialBus::FreeLine(int port, std::unique_ptr<LineBackend> fresh) {
  if (Uart8250* u = Port(port)) u->ReplaceLine(std::move(fresh));
}

Uart8250* SerialBus::Port(int port) {
  return port >= 1 && port <= 4 ? ports_[size_t(port - 1)].get() : nullptr;
}

uint16_t SerialBus::BiosComBase(int port) { return port >= 1 && port <= 4 ? biosTable_[size_t(port - 1)] : 0; }

void SerialBus::SetBiosComBase(int port, uint16_t base) {
  if (port >= 1 && port <= 4) biosTable_[size_t(port - 1)] = base;
}

void SerialBus::BiosInit(int port, uint8_t params) {
  const uint16_t base = BiosComBase(port);
  if (base == 0) return;  // the BIOS knows no such port
  const uint16_t divisor = kBiosDivisor[params >> 5];
  const uint8_t lcr = params & 0x1F;
  Out(uint16_t(base + kLcr), uint8_t(lcr | kDlab));
  Out(uint16_t(base + kData), uint8_t(divisor & 0xFF));
  Out(uint16_t(base + kIer), uint8_t(divisor >> 8));
  Out(uint16_t(base + kLcr), lcr);
}

Uart8250* SerialBus::At(uint16_t ioPort, int& reg) {
  for (auto& u : ports_)
    if (u && ioPort >= u->base() && ioPort < u->base() + 8) {
      reg = ioPort - u->base();
      return u.get();
    }
  return nullptr;
}

uint8_t SerialBus::In(uint16_t ioPort) {
  if (ioPort == 0x21) return picMask_;
  if (ioPort == 0x20) return inService_;
  int reg = 0;
  Uart8250* u = At(ioPort, reg);
  return u ? u->In(reg) : 0xFF;  // an empty bus reads high
}

void SerialBus::Out(uint16_t ioPort, uint8_t value) {
  if (ioPort == 0x20) {
    if (value == 0x20) inService_ &= uint8_t(inService_ - 1);  // non-specific EOI: the highest priority
  } else if (ioPort == 0x21) {
    picMask_ = value;
  } else {
    int reg = 0;
    if (Uart8250* u = At(ioPort, reg)) u->Out(reg, value);
  }
  // A write may raise an interrupt (the transmit interrupt switched on, a line unmasked).
  while (Deliver()) {
  }
}

IrqHandler SerialBus::SwapIrqHandler(int irq, IrqHandler handler) {
  if (irq < 0 || irq > 15) return handler;
  std::swap(handlers_[size_t(irq)], handler);
  return handler;
}

// One interrupt to its handler, if a line asks for one that the controller lets through.
bool SerialBus::Deliver() {
  if (delivering_) return false;
  for (auto& u : ports_) {
    if (!u || !u->Interrupting()) continue;
    const int irq = u->irq();
    const uint8_t bit = uint8_t(1 << irq);
    // Masked, or this level or a higher one still in service (no end-of-interrupt yet).
    if ((picMask_ & bit) || (inService_ & (bit | (bit - 1)))) continue;
    IrqHandler& handler = handlers_[size_t(irq)];
    if (!handler) continue;
    inService_ |= bit;
    delivering_ = true;
    IrqHandler run = handler;  // the handler may replace itself
    run();
    delivering_ = false;
    return true;
  }
  return false;
}

void SerialBus::Service() { Serve(); }

bool SerialBus::Serve() {
  bool ran = false;
  for (auto& u : ports_)
    if (u) u->Pump();
  while (Deliver()) ran = true;
  return ran;
}

void SerialBus::Watch(std::vector<pollfd>& fds, int& timeoutMs) {
  for (auto& u : ports_) {
    if (!u || !u->attached()) continue;
    u->line().Watch(fds, timeoutMs);
    // The next byte of a burst, for a program that does not read: its ring fills and overflows.
    if (u->MoreToReceive()) timeoutMs = timeoutMs < 0 ? kNextByteMs : std::min(timeoutMs, kNextByteMs);
  }
}

std::string SerialBus::TakeLineNotice(int port) {
  if (port < 1 || port > 4) return {};
  Uart8250* u = Port(port);
  return u ? u->TakeNotice() : "COM" + std::to_string(port) + " has no line: map it under [serial] in qx.conf";
}

}  // namespace platform::emu
