#include "comm/terminal.h"

#include <cstdlib>
#include <string>

#include "comm/serial_port.h"
#include "config/config_rec.h"
#include "config/message_box.h"
#include "platform/machine.h"
#include "players/player_files.h"
#include "screens/terminal.h"
#include "ui/console.h"
#include "ui/cursor.h"
#include "ui/image.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/window.h"

namespace comm {

namespace {

constexpr int kBufferSize = 2046;
constexpr int kCharDelayMs = 30;
constexpr uint8_t kAltD = 32, kAltH = 35, kAltX = 45;
constexpr int kBatch = 256;       // received bytes drawn before the keyboard is looked at again,
constexpr uint64_t kBatchMs = 50;  // or after this long
constexpr uint8_t kBell = 7;
constexpr int kIdleWaitMs = 1000;  // a wait ends early on a key or a line event

struct PortSettings {
  int port;
  long speed;
};

// A speed that is not a number is 0; the driver raises it to its lowest.
long SpeedOf(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  return end != nullptr && *end == '\0' && !text.empty() ? v : 0;
}

void TextArea() {
  ui::TextViewport = {1, 1, 80, 24};
  ui::CurrentAttr = 0x07;
  ui::ClearViewport();
}

// What the platform knows about a line that failed, in a message box.
void ShowLineNotice() {
  std::string notice = platform::Current().serial().TakeLineNotice(Port.port);
  if (notice.empty()) return;
  if (notice.size() > 78) notice.resize(78);
  config::MessageBox(notice);
}

void Dial() {
  players::GetPlayer(-1);
  TextArea();
  if (players::CurrentIndex == 1) return;
  ui::WriteLine("-- Dialing " + players::CurrentKey.Handle + " --");
  SerialSendText("ATDT" + config::ConfigRec.DialPrefix + players::CurrentKey.DataPhone + "\r", kCharDelayMs, 0);
}

void HangUp() {
  ui::WriteLine("-- Hangup up Modem --");
  SerialSendText(config::ConfigRec.ModemHangup + "\r", kCharDelayMs, 0);
  platform::Delay(50);
  SerialSetDtr(false);
  SerialSetDtr(true);
}

// F1 shows the guide here too; what is typed for it stays there, nothing reaches the line.
void Guide() {
  ui::ShowDocumentation();
  ui::MouseHide();  // coming back from the guide shows the pointer
}

// Received bytes to the screen, a batch at a time so that the keyboard stays live; the bells
// of a batch ring once (each is a tone of 100 ms). True when there were any.
bool DrawReceived() {
  auto& timer = platform::timer();
  const uint64_t start = timer.Milliseconds();
  std::string text;
  bool rang = false, any = false;
  uint8_t b;
  for (int n = 0; n < kBatch && timer.Milliseconds() - start < kBatchMs && SerialReceive(b); ++n) {
    any = true;
    if (b == 0 || (b == kBell && rang)) continue;
    rang = rang || b == kBell;
    text.push_back(char(b));
  }
  if (!text.empty()) ui::WriteText(text);
  return any;
}

void Session() {
  auto& keyboard = platform::keyboard();
  for (;;) {
    const bool received = DrawReceived();
    ShowLineNotice();
    if (!keyboard.KeyPressed()) {
      if (!received) keyboard.WaitInput(kIdleWaitMs);
      continue;
    }
    const platform::Key k = keyboard.ReadKey();
    if (k.ch != 0) SerialSend(k.ch);
    else if (k.scan == kAltD) Dial();
    else if (k.scan == kAltH) HangUp();
    else if (k.scan == kAltX) return;
    else if (k.scan == ui::key::F1) Guide();
  }
}

}  // namespace

void Terminal() {
  const PortSettings s{config::ConfigRec.ComPort, SpeedOf(config::ConfigRec.BaudRate)};
  ui::OpenWindow(1, 1, 80, 25, "", 0x07, false, "", 0x07, ui::AlignLeft, true);
  ui::DrawImage(screens::TerminalStatusCol, screens::TerminalStatusRow, screens::TerminalStatus,
                screens::TerminalStatusLength);
  ui::MouseHide();
  ui::CursorOn();
  TextArea();
  ui::WriteLine("Opening Com" + std::to_string(s.port) + ":N81 @ " + std::to_string(s.speed));
  SerialInit(kBufferSize, kBufferSize, 0, 0, 0);
  if ((s.port == 3 || s.port == 4) && !PortKnownToBios(s.port)) SerialSetPort(s.port, -1, -1);
  const bool opened = SerialOpen(s.port, s.speed, 'N', 8, 1);
  if (opened) {
    ui::WriteLine("Serial port opened, VeriZiv ready.");
    if (!SerialCarrier()) SerialSendText(config::ConfigRec.ModemInit + "\r", kCharDelayMs, 0);
    Session();
    SerialClose(false);
  } else {
    ui::WriteLine("Cannot open serial port.");
    ShowLineNotice();
  }
  SerialRelease();
  ui::CursorOff();
  ui::MouseShow();
  ui::CloseWindow();
}

}  // namespace comm
