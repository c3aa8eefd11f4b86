// The main screen: the current player's page, the three option pages and the MENU. The only
// top-level loop of the program; every other screen is called from it and returns to it.
#pragma once

#include <cstdint>

#include "ui/input.h"

namespace shell {

// 9 for DOOM, 32 for DOOM 2; StartLevel never stays above it.
extern int16_t MaxLevel;

// Control numbers: 1-9 on every page, 10..PageLast on the option page, then the buttons.
namespace item {
inline constexpr int Handle = 1, DataPhone = 2, RealName = 3, Rating = 4;
inline constexpr int Add = 5, Update = 6, Listing = 7, Prev = 8, Next = 9;
inline constexpr int FirstOnPage = 10;
inline constexpr int LevelList = 10;  // page 2
// Offsets from PageLast of the buttons after the page.
inline constexpr int PgUp = 1, PgDn = 2, JustPlay = 3, Dial = 4, Answer = 5, Already = 6, Network = 7;
inline constexpr int Terminal = 8, Configure = 9, External = 10, CdRom = 11, Exit = 12, Doom = 13, Doom2 = 14;
}  // namespace item

inline constexpr int ListSlots = 11;   // rows of the level list
inline constexpr int ListTopMax = 40;  // the list's last row then shows slot 50

// The screen's state for one run of MainScreen; kept here so that tests can look at it.
struct MainScreenState {
  int FocusItem = item::Handle;
  int CurrentPage = 1;
  int PageLast = 19;
  int DrawnGame = -1;  // the Game the option page was drawn for; -1 draws it anew
  int ListTop = 1;
  int ListRow = 0;
  uint16_t MemoPosition = 0;  // the notes editor's cursor between visits
  bool Leaving = false;
};
extern MainScreenState MainState;

// Runs until the user leaves through the exit dialog.
void MainScreen();

// The current player's page as the state shows it (player_page.cpp).
void DrawPlayerPage(MainScreenState& s);
void DrawLevelList(const MainScreenState& s);
// Row of column 45 that carries the level list's thumb for the list cursor's slot.
int ThumbRow(int slot);

// Acting on what ended a control (main_screen.cpp, main_clicks.cpp).
void ShowPage(MainScreenState& s, int page);
void PressButton(const MainScreenState& s, int item);
void ActOnButton(MainScreenState& s, int item);
void ListKey(MainScreenState& s, ui::KeyCode code);
void LeftClick(MainScreenState& s);
// A right click on an area with an alternate action: true when it became Ctrl-Enter.
bool RightClick(MainScreenState& s);
void RunAlternate(MainScreenState& s);
void StepSex();  // 1 -> 2 -> ... -> 5 -> 1
bool DefaultPlayerCurrent();
int FirstItem();  // 5 while the default player is current, else 1

}  // namespace shell
