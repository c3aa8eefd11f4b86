// A sim machine with the screen library started as the program starts it, D: a CD-ROM drive,
// and DOS-side file helpers for the configuration tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_rec.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "platform/sim/sim_machine.h"
#include "program/startup_state.h"
#include "ui/console.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/window.h"

inline platform::sim::SimOptions ConfigSimOptions() {
  platform::sim::SimOptions o;
  o.cdromDrives = {'D'};
  o.extraDrives = {'E'};
  return o;
}

class ConfigTest : public ::testing::Test {
 protected:
  ConfigTest() : m(ConfigSimOptions()) {
    ui::VideoInit();
    ui::MouseInit();
    if (ui::MouseReset()) ui::MouseInstall();
    ui::HotkeyTable.clear();
    ui::UpperCaseInput = false;
    config::SetDefaults();
    program::ForceDoom2CD = false;
    program::FontBuffer.assign(4097, 0);
  }
  ~ConfigTest() override {
    if (ui::MousePresent) ui::MouseRemove();
  }

  // Creates the directories on the way and writes the file through the DOS layer.
  static void PutFile(const std::string& dosPath, const std::string& bytes) {
    for (size_t cut = dosPath.find('\\', 3); cut != std::string::npos; cut = dosPath.find('\\', cut + 1))
      platform::dos().MakeDir(dosPath.substr(0, cut));
    rtl::SaveWholeFile(dosPath, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  // The file's bytes, or "<none>" when it does not exist.
  static std::string GetFile(const std::string& dosPath) {
    if (!rtl::Exists(dosPath)) return "<none>";
    rtl::File f;
    rtl::Reset(f, dosPath, 1, platform::OpenMode::Read);
    uint32_t size = 0;
    rtl::FileSize(f, size);
    std::string bytes(size, '\0');
    if (size > 0) rtl::Read(f, bytes.data(), size);
    rtl::Close(f);
    return bytes;
  }
  // After a dialog left waiting for input: its windows closed, no button held.
  void CloseAll() {
    while (ui::WindowCount > 0) ui::CloseWindow();
    ui::LeftButton = ui::RightButton = ui::MiddleButton = 0;
  }
  // Row of the screen that starts with the text, or 0.
  int RowStarting(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (m.Row(r).rfind(text, 0) == 0) return r;
    return 0;
  }

  platform::sim::SimMachine m;
};
