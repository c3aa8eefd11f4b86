// The main screen's mouse: what a left click on each area does, and the areas where a right
// click runs an alternate action.
#include "launch/dos_shell.h"
#include "players/player_files.h"
#include "shell/main_layout.h"
#include "shell/main_screen.h"
#include "ui/mouse.h"

namespace shell {

namespace {

players::PlayerRec& Player() { return players::CurrentPlayer; }

// True means the click landed here, even when the default player is current and nothing changed,
// so LeftClick stops looking.
bool ClickPersonalInfo(MainScreenState& s) {
  constexpr Rect fields[] = {{24, 2, 50, 2}, {63, 2, 78, 2}, {24, 3, 50, 3}};
  for (int i = 0; i < 3; ++i) {
    if (!ui::ButtonClicked(fields[i])) continue;
    if (!DefaultPlayerCurrent()) s.FocusItem = item::Handle + i;
    return true;
  }
  if (!ui::ButtonClicked({62, 3, 72, 3})) return false;
  if (!DefaultPlayerCurrent()) {
    // The slider starts at column 62, so columns 62 to 72 give ratings 0 to 10.
    players::CurrentKey.Rating = int16_t(ui::MouseX - 62);
    s.FocusItem = item::Rating;
  }
  return true;
}

bool ClickButton(MainScreenState& s) {
  // Numbers 10 to PageLast belong to page controls; ButtonOf returns null for them and the loop
  // passes on.
  for (int item = item::Add; item <= s.PageLast + item::Doom2; ++item) {
    const Rect* r = ButtonOf(s.PageLast, item);
    if (r == nullptr || !ui::ButtonClicked(*r)) continue;
    // Set before the action, which may move the focus itself; a paging button also renumbers the
    // items.
    s.FocusItem = item;
    ActOnButton(s, item);
    // Prev or Next may arrive at the default player; the focus then goes to Add, its first item.
    const bool playerButton = item == item::Add || item == item::Listing || item == item::Prev || item == item::Next;
    if (playerButton && DefaultPlayerCurrent()) s.FocusItem = item::Add;
    return true;
  }
  return false;
}

bool ClickPageDigit(MainScreenState& s) {
  for (int page = 1; page <= 3; ++page) {
    // Each digit gets three columns: 69-71, 72-74 and 75-77.
    const int x = 69 + (page - 1) * 3;
    if (!ui::ButtonClicked({x, 13, x + 2, 13})) continue;
    ShowPage(s, page);
    s.FocusItem = item::FirstOnPage;
    return true;
  }
  return false;
}

bool ClickCheckBox(MainScreenState& s) {
  for (const CheckBox& b : CheckBoxes) {
    if (b.page != s.CurrentPage || !ui::ButtonClicked({b.col - 1, b.row, b.col + 1, b.row})) continue;
    bool& flag = Player().*b.flag;
    flag = !flag;
    // Only switching on clears the partners; switching off leaves them as they are, so a whole
    // group can be off.
    if (flag) {
      for (Flag partner : b.partners)
        if (partner != nullptr) Player().*partner = false;
    }
    s.FocusItem = b.item;
    return true;
  }
  return false;
}

void ClickPage1(MainScreenState& s) {
  players::PlayerRec& p = Player();
  if (ui::ButtonClicked({39, 6, 41, 11})) {
    // Rows 6 to 11 become skills 1 to 6.
    p.Skill = int16_t(ui::MouseY - 5);
    s.FocusItem = 10;
  } else if (ui::ButtonClicked({39, 14, 41, 16})) {
    p.Episode = int16_t(ui::MouseY - 13);
    s.FocusItem = 11;
  }
}

void ClickPage2(MainScreenState& s) {
  if (ui::ButtonClicked({15, 6, 44, 16})) {
    // The clicked row also takes the list cursor, so that the list shows what was chosen.
    s.ListRow = ui::MouseY - 6;
    // A slot above MaxLevel takes the cursor but leaves StartLevel alone: with ListTop 5 and
    // MaxLevel 9, screen row 9 picks level 8, while row 11 only moves the cursor to slot 10.
    if (s.ListTop + s.ListRow <= MaxLevel) Player().StartLevel = uint8_t(s.ListTop + s.ListRow);
    s.FocusItem = item::LevelList;
    return;
  }
  constexpr struct {
    int row;
    ui::KeyCode code;
  } marks[] = {{6, ui::key::Up}, {16, ui::key::Down}, {7, ui::key::PgUp}, {15, ui::key::PgDn}};
  for (const auto& mark : marks) {
    if (!ui::ButtonClicked({45, mark.row, 45, mark.row})) continue;
    ListKey(s, mark.code);
    s.FocusItem = item::LevelList;
    return;
  }
}

void ClickPage3(MainScreenState& s) {
  constexpr Rect areas[] = {{36, 5, 78, 5}, {36, 6, 78, 6}, {36, 7, 78, 7}, {15, 10, 64, 16}, {73, 9, 77, 9}};
  for (int i = 0; i < 5; ++i) {
    if (!ui::ButtonClicked(areas[i])) continue;
    // Focus only; the field's editor starts when the main loop next runs the control.
    s.FocusItem = 10 + i;
    return;
  }
  if (ui::ButtonClicked({73, 10, 78, 10})) {
    StepSex();
    s.FocusItem = 15;
  }
}

}  // namespace

void LeftClick(MainScreenState& s) {
  // The first handler that takes the click ends the search; the page's own areas are tried last.
  if (ClickPersonalInfo(s) || ClickButton(s) || ClickPageDigit(s) || ClickCheckBox(s)) return;
  switch (s.CurrentPage) {
    case 1: ClickPage1(s); break;
    case 2: ClickPage2(s); break;
    default: ClickPage3(s); break;
  }
}

bool RightClick(MainScreenState& s) {
  const int exitItem = s.PageLast + item::Exit;
  if (ui::ButtonClicked(*ButtonOf(s.PageLast, exitItem))) {
    PressButton(s, exitItem);
    launch::DosShell();
    // The shell has already run, so no Ctrl-Enter must follow.
    return false;
  }
  struct Area {
    int page;  // 0: every page
    Rect rect;
    int item;
  };
  constexpr Area areas[] = {
      {0, PlayerButtons[0], item::Add},   {0, PlayerButtons[2], item::Listing},
      {1, {76, 8, 78, 8}, 14},            {1, {62, 11, 64, 11}, 15},
      {2, {15, 6, 44, 16}, item::LevelList}, {2, {75, 7, 77, 7}, 12},
      {2, {75, 8, 77, 8}, 13},
  };
  // The focus carries the choice: the caller turns true into Ctrl-Enter, and RunAlternate looks
  // only at the focus and the page.
  for (const Area& a : areas) {
    if ((a.page == 0 || a.page == s.CurrentPage) && ui::ButtonClicked(a.rect)) {
      s.FocusItem = a.item;
      return true;
    }
  }
  // The game buttons: their engine list.
  for (int item : {s.PageLast + item::Doom, s.PageLast + item::Doom2}) {
    if (!ui::ButtonClicked(*ButtonOf(s.PageLast, item))) continue;
    s.FocusItem = item;
    return true;
  }
  return false;
}

}  // namespace shell
