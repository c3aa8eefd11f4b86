// The soft modem's command parser: any bytes from the program are taken without a crash, and
// what waits for a program that does not read stays bounded. The first byte says how often
// the program reads (0: never); a byte FFh drops DTR for a moment. A D is taken as a Z, so
// that no input dials out of the fuzzing machine.
#include <string>

#include "fuzz_support.h"
#include "platform/host/soft_modem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  platform::host::SoftModem modem("", {{"bbs", "127.0.0.1:1"}});
  std::string why;
  fuzz::Check(modem.Attach(why), "a modem that only calls out attaches");
  modem.SetControl(true, true);
  const size_t readEvery = data[0];
  size_t waiting = 0;
  for (size_t i = 1; i < size; ++i) {
    const uint8_t b = data[i];
    if (b == 0xFF) {
      modem.SetControl(false, true);
      modem.SetControl(true, true);
    } else {
      modem.Write(b == 'D' || b == 'd' ? uint8_t('Z') : b);
    }
    modem.Pump();
    if (readEvery != 0 && i % readEvery == 0) {
      uint8_t out;
      while (modem.Read(out)) {
      }
    }
  }
  uint8_t out;
  while (modem.Read(out)) ++waiting;
  if (readEvery == 0) fuzz::Check(waiting <= 4096 + 16, "what waits unread is bounded");
  return 0;
}
