/*
 * Runs the main loop over one shared state: each pass draws the page, lets the focused control
 * wait for input, and acts on the code that ended it. Controls edit the current player's record in
 * place, while focus, page and list position live in the state. Buttons are numbered from
 * PageLast, so a page change shifts their numbers and the focus must be set again after ShowPage.
 * Setting DrawnGame to -1 asks the next pass for a fresh page. Left clicks act directly; a right
 * click with an alternate action goes through RunAlternate, as Ctrl-Enter does.
 */
#include "shell/main_screen.h"

#include <string>

#include "cdaudio/cd_panel.h"
#include "comm/terminal.h"
#include "config/config_rec.h"
#include "config/configure.h"
#include "config/message_box.h"
#include "launch/dos_shell.h"
#include "launch/engine_list.h"
#include "launch/multiplayer.h"
#include "launch/play.h"
#include "players/player_files.h"
#include "players/player_ops.h"
#include "screens/main.h"
#include "shell/exit_dialog.h"
#include "shell/main_layout.h"
#include "shell/option_dialogs.h"
#include "ui/buttons.h"
#include "ui/controls.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/fade.h"
#include "ui/fields.h"
#include "ui/image.h"
#include "ui/memo.h"
#include "utils/utility_menu.h"
#include "wad/pwad_menu.h"
#include "wad/randomizer.h"

namespace shell {

int16_t MaxLevel = 32;
MainScreenState MainState;

namespace {

using ui::KeyCode;
namespace key = ui::key;

// Alt-J, D, A, L, N, T, C, E, R, X, O, H, then Alt-1..3.
const std::string MainHotkeys = {36, 32, 30, 38, 49, 20, 46, 18, 19, 45, 24, 35, 120, 121, 122};
constexpr KeyCode FirstPageHotkey = 212;

players::PlayerRec& Player() { return players::CurrentPlayer; }

int LastItem(const MainScreenState& s) { return s.PageLast + item::Doom2; }
bool IsMenuItem(const MainScreenState& s, int item) { return item > s.PageLast + item::PgDn; }

// These attributes are global, so the call must come before the button is drawn; the MENU and game
// buttons use another pair than the rest.
void SetButtonColours(bool menu) {
  ui::ButtonDarkAttr = menu ? 0x70 : 0x10;
  ui::ButtonLightAttr = menu ? 0x7F : 0x19;
}

// Page 3 has six controls but numbers its buttons after 18 like page 2; 16-18 are skipped.
bool HasControl(const MainScreenState& s, int item) { return s.CurrentPage != 3 || item < 16 || item > 18; }

// Wraps to FirstItem, which passes over the personal fields for the default player. On page 3 the
// step from 15 runs on through 16 to 18 and stops at 19, the PgUp button.
void NextItem(MainScreenState& s) {
  do {
    s.FocusItem = s.FocusItem >= LastItem(s) ? FirstItem() : s.FocusItem + 1;
  } while (!HasControl(s, s.FocusItem));
}

void PrevItem(MainScreenState& s) {
  do {
    s.FocusItem = s.FocusItem <= FirstItem() ? LastItem(s) : s.FocusItem - 1;
  } while (!HasControl(s, s.FocusItem));
}

// Marks a focus-only control and waits for a key; the loop has cleared the clicks.
KeyCode MarkAndWait(int x1, int y1, int x2, int y2, uint8_t markAttr, uint8_t restAttr) {
  ui::SetAttrBox(x1, y1, x2, y2, markAttr);
  const KeyCode code = ui::ReadInputCode();
  ui::SetAttrBox(x1, y1, x2, y2, restAttr);
  return code;
}

KeyCode RunGameButton(int game, const Rect& r) {
  if (Player().Game == game) {
    ui::DrawButtonOutFocus(r);
  } else {
    ui::DrawButtonInFocus(r);
  }
  return ui::ReadInputCode();
}

KeyCode RunPageControl(MainScreenState& s) {
  players::PlayerRec& p = Player();
  // The table takes page 1 items 12-19 and page 2 items 11-18. What remains is told apart by page
  // and item in one number: item 13 on page 3 is 313.
  if (const CheckBox* b = CheckBoxOf(s.CurrentPage, s.FocusItem)) return ui::EditCheckBox(b->col, b->row, p.*b->flag);
  switch (s.CurrentPage * 100 + s.FocusItem) {
    case 110: return ui::EditRadioGroup(40, 6, p.Skill, 6);
    case 111:
      if (p.Game == 1) return ui::EditRadioGroup(40, 14, p.Episode, 3);
      return MarkAndWait(39, 14, 41, 14, 0x0F, 0x17);
    case 210: return ui::ReadInputCode();  // the list shows its cursor in 4Fh while it has the focus
    case 310: return ui::EditTextField(p.Address1, 40, 5, 37, 78);
    case 311: return ui::EditTextField(p.Address2, 40, 6, 37, 78);
    case 312: return ui::EditTextField(p.VoicePhone, 23, 7, 37, 78);
    case 313: return ui::EditMemo(p.Notes, s.MemoPosition, DefaultPlayerCurrent());
    case 314: return ui::EditIntField(p.Age, 1, 150, 9, 74, 77);
    default: return MarkAndWait(73, 10, 78, 10, 0x1A, 0x13);  // 315, the sex choice
  }
}

KeyCode RunControl(MainScreenState& s) {
  players::PlayerKey& key = players::CurrentKey;
  switch (s.FocusItem) {
    case item::Handle: return ui::EditTextField(key.Handle, 23, 2, 25, 50);
    case item::DataPhone: return ui::EditWordField(key.DataPhone, 13, 2, 64, 78);
    case item::RealName: return ui::EditTextField(Player().RealName, 23, 3, 25, 50);
    case item::Rating: return ui::EditSlider(62, 3, key.Rating, 10);
    default: break;
  }
  if (s.FocusItem >= item::FirstOnPage && s.FocusItem <= s.PageLast) return RunPageControl(s);
  // The other valid items have returned by now, so ButtonOf finds 5-9 or a button after the page.
  // A focus outside 1 to LastItem would dereference null here.
  const Rect& r = *ButtonOf(s.PageLast, s.FocusItem);
  if (s.FocusItem == s.PageLast + item::Doom) return RunGameButton(1, r);
  if (s.FocusItem == s.PageLast + item::Doom2) return RunGameButton(2, r);
  return ui::FocusButton(r);
}

void SwitchGame(MainScreenState& s, int game) {
  PressButton(s, s.PageLast + (game == 1 ? item::Doom : item::Doom2));
  if (!config::WarningDialog(" When you change between DOOM and DOOM 2, your PWAD ",
                             " slots and randomizer settings may be altered.  Are ",
                             " you sure you what to to this?                      ", std::string(52, ' ')))
    return;
  players::PlayerRec& p = Player();
  p.Game = int16_t(game);
  for (players::SlotRec& slot : p.LevelSlots) slot.PwadPath.clear();
  if (game == 1) {
    // RandomWeights shares its index with ObjectClasses. Classes that need game 2 get weight 0; a
    // change to game 2 leaves the weights as they are.
    for (size_t i = 0; i < wad::ObjectClasses.size(); ++i)
      if (wad::ObjectClasses[i].Doom2Only) p.RandomWeights[i] = 0;
  }
  s.DrawnGame = -1;
}

// Leaving only sets a flag; the loop in MainScreen ends when the running pass returns to its test.
// Choice 3 falls to the default and moves the focus to the first item.
void Leave(MainScreenState& s) {
  switch (ExitDialog()) {
    case 1:
      players::PutPlayer(players::CurrentIndex);
      s.Leaving = true;
      break;
    case 2: s.Leaving = true; break;
    default: s.FocusItem = FirstItem(); break;
  }
}

void OnEnter(MainScreenState& s) {
  players::PlayerRec& p = Player();
  // The page must be tested too, because 10 is also the first control of pages 1 and 3.
  if (s.CurrentPage == 2 && s.FocusItem == item::LevelList) {
    if (s.ListTop + s.ListRow <= MaxLevel) p.StartLevel = uint8_t(s.ListTop + s.ListRow);
  } else if (s.CurrentPage == 3 && s.FocusItem == 15) {
    StepSex();
  } else if (ButtonOf(s.PageLast, s.FocusItem) != nullptr) {
    ActOnButton(s, s.FocusItem);
  } else {
    NextItem(s);
  }
}

// Alt-1..3: another page, the focus on the same control where it can stay.
void ShowPageByHotkey(MainScreenState& s, int page) {
  const int oldLast = s.PageLast;
  ShowPage(s, page);
  // A focused button keeps its role: Exit is 31 on page 1 and becomes 31 + (18 - 19) = 30 on page
  // 2. A page control that the new page lacks, such as 19 on page 2 or 17 on page 3, falls back to
  // 10.
  if (s.FocusItem > oldLast) {
    s.FocusItem += s.PageLast - oldLast;
  } else if (s.FocusItem > s.PageLast || !HasControl(s, s.FocusItem)) {
    s.FocusItem = item::FirstOnPage;
  }
}

bool OnList(const MainScreenState& s) { return s.CurrentPage == 2 && s.FocusItem == item::LevelList; }

void Act(MainScreenState& s, KeyCode code) {
  switch (code) {
    case key::Enter: OnEnter(s); return;
    case key::Tab: case key::Right: NextItem(s); return;
    case key::ShiftTab: case key::Left: PrevItem(s); return;
    case key::Esc: Leave(s); return;
    case key::CtrlEnter: RunAlternate(s); return;
    case key::Home: case key::End:
      if (OnList(s)) ListKey(s, code);
      return;
    case key::Up:
      // Up leaves the list only from slot 1, Down only from slot 50; until then they move the list
      // cursor.
      if (OnList(s) && (s.ListRow > 0 || s.ListTop > 1)) {
        ListKey(s, code);
      } else {
        PrevItem(s);
      }
      return;
    case key::Down:
      if (OnList(s) && (s.ListRow < ListSlots - 1 || s.ListTop < ListTopMax)) {
        ListKey(s, code);
      } else {
        NextItem(s);
      }
      return;
    case key::PgUp: case key::PgDn:
      if (OnList(s)) {
        ListKey(s, code);
      } else {
        ShowPage(s, code == key::PgUp ? (s.CurrentPage + 1) % 3 + 1 : s.CurrentPage % 3 + 1);
        s.FocusItem = item::FirstOnPage;
      }
      return;
    case key::LeftButton: LeftClick(s); return;
    default: break;
  }
  if (code >= key::FirstHigh && code < FirstPageHotkey) {
    // The code's offset counts on from JustPlay, so the first twelve entries of MainHotkeys must
    // keep the order of the button constants: FirstHigh + 2 is Answer.
    s.FocusItem = s.PageLast + item::JustPlay + (code - key::FirstHigh);
    ActOnButton(s, s.FocusItem);
  } else if (code >= FirstPageHotkey && code < FirstPageHotkey + 3) {
    ShowPageByHotkey(s, code - FirstPageHotkey + 1);
  }
}

// What the focus and the screen become after the current player may have changed.
void AfterPlayerChange(MainScreenState& s) { s.DrawnGame = -1; }

void StartScreen(MainScreenState& s) {
  s = MainScreenState{};
  ui::CursorOff();  // the console's cursor, also over the player list shown at the start
  ui::DrawImage(1, 1, screens::MainScreen, screens::MainScreenLength);
  DrawPlayerPage(s);  // the screen fades in whole, not as an empty frame
  ui::FadeIn();
  ui::HotkeyTable = MainHotkeys;
  if (config::ConfigRec.StartWithList) {
    const int16_t before = players::CurrentIndex;
    players::GetPlayer(-1);
    s.FocusItem = players::CurrentIndex == before ? item::Listing : item::Handle;
  }
  // Comes last, since it overrides the focus set above: the default player's personal fields are
  // out of the focus's reach.
  if (DefaultPlayerCurrent()) s.FocusItem = item::Add;
}

}  // namespace

void StepSex() {
  uint8_t& sex = Player().Sex;
  // 5, 0 and anything larger go to 1, so a value out of range recovers on the first step.
  sex = sex >= 1 && sex < 5 ? uint8_t(sex + 1) : 1;
}

bool DefaultPlayerCurrent() { return players::CurrentIndex == 1; }
int FirstItem() { return DefaultPlayerCurrent() ? item::Add : item::Handle; }

// Leaves FocusItem alone: the caller must set it, as the same number can mean another control
// under the new PageLast.
void ShowPage(MainScreenState& s, int page) {
  s.CurrentPage = page;
  s.PageLast = page == 1 ? 19 : 18;
  s.DrawnGame = -1;
}

void PressButton(const MainScreenState& s, int item) {
  const Rect& r = *ButtonOf(s.PageLast, item);
  SetButtonColours(IsMenuItem(s, item));
  ui::FlashButton(r);
  ui::DrawButtonIn(r);  // the focus may move on; the game buttons are redrawn anyway
}

void ActOnButton(MainScreenState& s, int item) {
  // Handled first because SwitchGame presses the button itself; going on would flash it twice.
  if (item == s.PageLast + item::Doom || item == s.PageLast + item::Doom2) {
    SwitchGame(s, item == s.PageLast + item::Doom ? 1 : 2);
    return;
  }
  PressButton(s, item);
  switch (item) {
    case item::Add:
      // On -1 the current player stays. FirstItem must follow the assignment, as it depends on the
      // index.
      if (const int16_t n = players::AddPlayer(); n != -1) players::CurrentIndex = n;
      s.FocusItem = FirstItem();
      AfterPlayerChange(s);
      return;
    case item::Update:
      players::PutPlayer(players::CurrentIndex);
      AfterPlayerChange(s);
      return;
    case item::Listing: {
      const int16_t before = players::CurrentIndex;
      players::GetPlayer(-1);
      s.FocusItem = players::CurrentIndex == before ? item::Listing : FirstItem();
      AfterPlayerChange(s);
      return;
    }
    case item::Prev:
      players::CurrentIndex = players::PrevPlayer(players::CurrentIndex);
      AfterPlayerChange(s);
      return;
    case item::Next:
      players::CurrentIndex = players::NextPlayer(players::CurrentIndex);
      AfterPlayerChange(s);
      return;
    default: break;
  }
  // The player buttons have fixed numbers and are done; the rest are told apart by their distance
  // from PageLast.
  switch (item - s.PageLast) {
    case item::PgUp:
      ShowPage(s, (s.CurrentPage + 1) % 3 + 1);
      // PageLast is the new page's here: PgUp was item 20 on page 1 and is 19 on page 3, so the
      // focus stays on the button.
      s.FocusItem = s.PageLast + item::PgUp;
      break;
    case item::PgDn:
      ShowPage(s, s.CurrentPage % 3 + 1);
      s.FocusItem = s.PageLast + item::PgDn;
      break;
    case item::JustPlay: launch::PlayGame(); break;
    case item::Dial: launch::DialGame(); break;
    case item::Answer: launch::AnswerGame(); break;
    case item::Already: launch::NullModemGame(); break;
    case item::Network: launch::NetworkGame(); break;
    case item::Terminal: comm::Terminal(); break;
    case item::Configure: config::Configure(); break;
    case item::External: utils::UtilityMenu(); break;
    case item::CdRom: cdaudio::CdPanel(); break;
    case item::Exit: Leave(s); break;
    default: break;
  }
}

// Keeps ListTop within 1 to 40 and ListRow within 0 to 10; the cursor's slot is their sum, 1 to
// 50. Up and Down move the row first and scroll only at the edge.
void ListKey(MainScreenState& s, KeyCode code) {
  switch (code) {
    case key::Home: s.ListTop = 1; s.ListRow = 0; break;
    case key::End: s.ListTop = ListTopMax; s.ListRow = ListSlots - 1; break;
    case key::Up:
      if (s.ListRow > 0) {
        --s.ListRow;
      } else if (s.ListTop > 1) {
        --s.ListTop;
      }
      break;
    case key::Down:
      if (s.ListRow < ListSlots - 1) {
        ++s.ListRow;
      } else if (s.ListTop < ListTopMax) {
        ++s.ListTop;
      }
      break;
    case key::PgUp:
      s.ListTop -= ListSlots;
      // Top 15 goes to 4 and keeps the row; top 11 would give 0, so the cursor goes to slot 1
      // instead.
      if (s.ListTop <= 0) {
        s.ListTop = 1;
        s.ListRow = 0;
      }
      break;
    case key::PgDn:
      s.ListTop += ListSlots;
      // From top 30 the sum 41 is too far, so the cursor lands on slot 50; top 29 reaches exactly
      // 40 and keeps its row.
      if (s.ListTop > ListTopMax) {
        s.ListTop = ListTopMax;
        s.ListRow = ListSlots - 1;
      }
      break;
    default: break;
  }
}

void RunAlternate(MainScreenState& s) {
  players::PlayerRec& p = Player();
  if (s.FocusItem == item::Add) {
    players::DeletePlayer(players::CurrentIndex);
    AfterPlayerChange(s);
  } else if (s.FocusItem == item::Listing) {
    if (const int16_t n = players::FindPlayer(); n != -1) players::GetPlayer(n);
    AfterPlayerChange(s);
  } else if (s.FocusItem == s.PageLast + item::Exit) {
    PressButton(s, s.FocusItem);
    launch::DosShell();
  } else if (s.FocusItem == s.PageLast + item::Doom || s.FocusItem == s.PageLast + item::Doom2) {
    launch::EngineList(s.FocusItem == s.PageLast + item::Doom ? 1 : 2);
  } else if (s.CurrentPage == 1 && s.FocusItem == 14) {
    TimerDialog(p.TimerMinutes);
  } else if (s.CurrentPage == 1 && s.FocusItem == 15) {
    TurboSpeedDialog(p.TurboSpeed);
  } else if (s.CurrentPage == 2 && s.FocusItem == item::LevelList) {
    wad::PwadSlotMenu(p.LevelSlots, 1, 0);
  } else if (s.CurrentPage == 2 && s.FocusItem == 12) {
    RandomizerSettings();
  } else if (s.CurrentPage == 2 && s.FocusItem == 13) {
    LightLevelsDialog(p.LightMin, p.LightMax);
  }
}

void MainScreen() {
  MainScreenState& s = MainState;
  const ui::ButtonColours previous(ui::ButtonDarkAttr, ui::ButtonLightAttr);
  StartScreen(s);
  while (!s.Leaving) {
    ui::CursorOff();
    // Worked out anew on each pass, because the last action may have changed the player or the
    // game. A StartLevel of 20 drops to 9 after a change to game 1.
    MaxLevel = Player().Game == 1 ? 9 : 32;
    if (Player().StartLevel > MaxLevel) Player().StartLevel = uint8_t(MaxLevel);
    ui::ClearClicks();
    // Dialogs called from here set hotkeys of their own.
    ui::HotkeyTable = MainHotkeys;
    DrawPlayerPage(s);
    SetButtonColours(IsMenuItem(s, s.FocusItem));
    KeyCode code = RunControl(s);
    if (code == key::RightButton) {
      // False means no such area was hit or the action is already done, so a new pass starts
      // without Act.
      if (!RightClick(s)) continue;
      code = key::CtrlEnter;
    }
    Act(s, code);
  }
}

}  // namespace shell
