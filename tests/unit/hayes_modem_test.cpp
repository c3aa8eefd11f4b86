// The Hayes command side on a virtual clock and a line that connects at once: the escape's
// guard times, exactly, with no sleeping.
#include "platform/emu/modem_hayes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ClockModem : public platform::emu::HayesModem {
 public:
  uint64_t now = 1000000;
  std::string sent;  // what went down the line

  bool Attach(std::string&) override { return true; }
  uint8_t Status() override { return 0; }
  void Pump() override { EndEscape(now); }
  void PickUp() { Answer(); }  // the far end answers the call at once

  void Type(const std::string& text) {
    for (char c : text) Write(uint8_t(c));
  }
  std::string Said() {
    std::string out;
    uint8_t b;
    while (Read(b)) out += char(b);
    return out;
  }

 private:
  uint64_t Now() const override { return now; }
  Result Call(const std::string&) override { return Result::Ok; }
  bool Ringing() const override { return false; }
  void TakeCall() override {}
  void DropLine() override {}
  bool LineCanWrite() override { return true; }
  void LineWrite(uint8_t byte) override { sent += char(byte); }
  bool LineRead(uint8_t&) override { return false; }
};

// Each step: wait `pauseMs`, then type `text`. The default guard time is 50/50 s = 1000 ms.
struct Step {
  uint64_t pauseMs;
  std::string text;
};

TEST(HayesModem, TheEscapeNeedsItsGuardTimesOnBothSides) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    bool escapes;
  } cases[] = {
      {"silence, +++, silence", {{1000, "+++"}, {1000, ""}}, true},
      {"pluses a moment apart", {{1000, "+"}, {500, "+"}, {500, "+"}, {1000, ""}}, true},
      {"too soon after data", {{999, "+++"}, {1000, ""}}, false},
      {"a byte after the pluses", {{1000, "+++"}, {500, "x"}, {1000, ""}}, false},
      {"the pause after them too short", {{1000, "+++"}, {999, ""}}, false},
      {"pluses too far apart", {{1000, "++"}, {1000, "+"}, {1000, ""}}, false},
      {"two pluses", {{1000, "++"}, {1000, ""}}, false},
  };
  for (const auto& c : cases) {
    ClockModem m;
    m.SetControl(true, true);
    m.Type("ATDT1\r");
    m.PickUp();
    m.Said();
    m.Type("data");
    for (const Step& s : c.steps) {
      m.now += s.pauseMs;
      m.Pump();
      m.Type(s.text);
    }
    m.Pump();
    EXPECT_EQ(m.Said(), c.escapes ? "\r\nOK\r\n" : "") << c.what;
    // In command mode the modem answers AT; online the bytes go down the line.
    m.sent.clear();
    m.Type("AT\r");
    EXPECT_EQ(m.Said(), c.escapes ? "AT\r\r\nOK\r\n" : "") << c.what;
    EXPECT_EQ(m.sent, c.escapes ? "" : "AT\r") << c.what;
  }
}

}  // namespace
