// What the fuzz targets share: one simulated machine for the whole run, and a way to run
// program code on it where a designed end (a fatal line, a wait for a key that never
// comes) is an outcome and only a crash or a broken oracle is a finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "config/config_rec.h"
#include "platform/machine.h"
#include "platform/sim/sim_machine.h"
#include "ui/window.h"

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// Made on first use; its drives are removed when the run ends.
inline platform::sim::SimMachine& Machine() {
  static platform::sim::SimMachine machine;
  static bool ready = [] {
    ui::WindowInit();
    config::SetDefaults();
    return true;
  }();
  (void)ready;
  return machine;
}

// A program that ends leaves its files to DOS; here the next input runs in the same
// process, so `cleanup` runs after the body however it ended, and whatever is still open
// is closed after that.
inline void Run(const std::function<void()>& body, const std::function<void()>& cleanup = [] {}) {
  platform::sim::RunProgram([&] {
    try {
      body();
    } catch (const platform::sim::OutOfInput&) {
    }
  });
  platform::sim::RunProgram(cleanup);
  while (ui::WindowCount > 0) ui::CloseWindow();
  for (int handle = 0; handle < 300; ++handle) platform::dos().Close(handle);
}

// A broken oracle: reported like a crash, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "oracle failed: %s\n", what);
  std::abort();
}
inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

}  // namespace fuzz
