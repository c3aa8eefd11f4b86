// A sim machine with the screen library started as the program starts it, and helpers to
// look at the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_rec.h"
#include "platform/cp437.h"
#include "platform/sim/sim_machine.h"
#include "ui/buttons.h"
#include "ui/console.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/window.h"

class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(bool mouse = true) : UiTest(Options(mouse)) {}
  explicit UiTest(const platform::sim::SimOptions& options) : m(options) {
    ui::VideoInit();
    ui::MouseInit();
    if (options.mouse && ui::MouseReset()) ui::MouseInstall();
    ui::HotkeyTable.clear();
    ui::UpperCaseInput = false;
    ui::DocumentationProc = [] {};  // a start-up earlier in the process may have installed the guide
    config::ConfigRec = config::ConfigRecord{};
  }
  ~UiTest() override {
    if (ui::MousePresent) ui::MouseRemove();
  }

  static platform::sim::SimOptions Options(bool mouse) {
    platform::sim::SimOptions o;
    o.mouse = mouse;
    return o;
  }
  // A CD-ROM drive D: that plays audio too.
  static platform::sim::SimOptions WithCdDrive() {
    platform::sim::SimOptions o;
    o.cdAudioDrive = 'D';
    o.cdromDrives = {'D'};
    return o;
  }
  // Forgets the windows a screen left open when its script ran out.
  static void ForgetWindows() {
    ui::WindowCount = 0;
    ui::SaveUsed = 0;
  }

  // Every cell, with a different character and attribute in each, so that a restore that
  // misses one cell or takes it from the wrong place shows.
  void FillPattern() {
    uint8_t* mem = m.video().TextMemory();
    for (int i = 0; i < 2000; ++i) {
      mem[i * 2] = uint8_t(33 + i % 90);
      mem[i * 2 + 1] = uint8_t(i % 127 + 1);
    }
  }
  std::vector<uint8_t> Memory() {
    const uint8_t* mem = m.video().TextMemory();
    return {mem, mem + 4000};
  }
  // Cells (1-based col, row) that differ between two copies of video memory.
  static std::vector<std::pair<int, int>> Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < 2000; ++i) {
      if (a[size_t(i * 2)] != b[size_t(i * 2)] || a[size_t(i * 2 + 1)] != b[size_t(i * 2 + 1)]) {
        cells.emplace_back(i % 80 + 1, i / 80 + 1);
      }
    }
    return cells;
  }
  // The cells' characters as UTF-8.
  std::string Cells(int col, int row, int length) {
    std::string s;
    for (int c = col; c < col + length; ++c) s.push_back(char(m.Char(c, row)));
    return platform::Cp437ToUtf8(s);
  }

  platform::sim::SimMachine m;
};
