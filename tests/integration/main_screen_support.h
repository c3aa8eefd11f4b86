// The main screen on the sim machine: a small player database, keys by name, and a run that
// stops where the script ends, leaving the screen and the screen's state to look at.
// The sim lets a click through during a delay, so a script clicks while the focus is on a
// control that reads without clearing the clicks first (a field, the list, a focus-only item),
// or at the start of a run.
#pragma once

#include <string>
#include <vector>

#include "integration/players_support.h"
#include "integration/ui_fixture.h"
#include "players/player_files.h"
#include "shell/main_screen.h"

class MainScreenTest : public UiTest {
 public:
  // The default player and three more; player 2 is current.
  MainScreenTest() {
    players_test::ResetDatabase();
    players_test::MakeDatabase({{"Alice", "555-1", 3, 0}, {"Bob", "555-2", 4, 0}, {"Carol", "555-3", 5, 0}});
    Current(2);
    config::ConfigRec.NoFade = true;  // a fade lets clicks pass before the screen reads them
  }
  void Current(int16_t n) {
    players::CurrentIndex = n;
    players::GetPlayer(n);
  }

  void Enter() { m.PushKey(13, 28); }
  void CtrlEnter() { m.PushKey(10, 28); }
  void Esc() { m.PushKey(27, 1); }
  void Space() { m.PushKey(' ', 57); }
  void Click(int col, int row, bool right = false) { m.Click(col, row, right); }
  void Tab(int n = 1) {
    for (int i = 0; i < n; ++i) m.PushKey(9, 15);
  }
  void ShiftTab() { m.PushKey(0, 15); }
  void Scan(uint8_t scan, int n = 1) {
    for (int i = 0; i < n; ++i) m.PushScan(scan);
  }
  static constexpr uint8_t Up = 72, Down = 80, PgUp = 73, PgDn = 81, Home = 71, End = 79;
  static constexpr uint8_t AltJ = 36, AltO = 24, AltH = 35, AltX = 45, Alt1 = 120, Alt2 = 121, Alt3 = 122;

  // Runs the main screen until the script is used up; windows left open are forgotten.
  void Run() {
    EXPECT_THROW(shell::MainScreen(), platform::sim::OutOfInput);
    ForgetWindows();
  }
  const shell::MainScreenState& State() const { return shell::MainState; }
  bool ScreenHas(const std::string& text) const { return m.Screen().find(text) != std::string::npos; }

  std::string dir = m.HostRoot('C') + "/QX/";
};
