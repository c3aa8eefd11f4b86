// Drawing the current player's page: the personal information, the option page and its
// level list, and the game buttons.
#include <algorithm>
#include <string>

#include "wad/level_names.h"
#include "players/player_files.h"
#include "screens/page1.h"
#include "screens/page2.h"
#include "screens/page3.h"
#include "shell/main_layout.h"
#include "shell/main_screen.h"
#include "ui/buttons.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/image.h"
#include "ui/memo.h"
#include "ui/strings.h"

namespace shell {

namespace {

constexpr uint8_t TextAttr = 0x03, MarkAttr = 0x13, PageAttr = 0x17;
// Every entry is six characters wide, so a new word covers the whole of the one drawn before it;
// entry 0 is the blank used for a value out of range.
constexpr const char* SexNames[] = {"      ", "Male  ", "Female", "Other ", "Never ", "Often "};
constexpr int PathWidth = 22;

// Any page number other than 1 or 2 gets the third image, matching the default case in
// DrawPlayerPage.
void DrawPageImage(int page) {
  switch (page) {
    case 1: ui::DrawImage(13, 4, screens::OptionPage1, screens::OptionPage1Length); break;
    case 2: ui::DrawImage(13, 4, screens::OptionPage2, screens::OptionPage2Length); break;
    default: ui::DrawImage(13, 4, screens::OptionPage3, screens::OptionPage3Length); break;
  }
}

void DrawPersonalInfo() {
  const players::PlayerKey& key = players::CurrentKey;
  ui::WriteAt(key.Handle, 2, 25, TextAttr);
  ui::WriteAt(key.DataPhone, 2, 64, TextAttr);
  ui::WriteAt(players::CurrentPlayer.RealName, 3, 25, TextAttr);
  // Only attributes change here. The whole bar is reset first so that a lower rating shrinks it; a
  // rating of 4 then lights columns 63 to 66, and anything above 10 stops at column 72.
  ui::SetAttrBox(63, 3, 73, 3, 0x13);
  if (key.Rating > 0) ui::SetAttrBox(63, 3, 62 + std::min<int>(key.Rating, 10), 3, 0x1B);
}

void DrawGameButtons() {
  // Must outlive the loop: the frames below read the edge colours it sets, and its destructor puts
  // the previous pair back.
  const ui::ButtonColours menu(0x70, 0x7F);
  for (int game = 1; game <= 2; ++game) {
    // MenuButtons counts from 0 and the items from 1, so game 1 takes index item::Doom - 1 and
    // game 2 the one after it.
    const Rect& r = MenuButtons[size_t(item::Doom + game - 2)];
    if (players::CurrentPlayer.Game == game) {
      ui::DrawButtonOut(r);
    } else {
      ui::DrawButtonIn(r);
    }
  }
}

// A radio group's mark; a damaged record's value out of range shows none.
void DrawRadioMark(int firstRow, int count, int value) {
  // The column is blanked first so that the old mark goes. With firstRow 6, value 3 puts the mark
  // on row 8.
  ui::ClearBox(40, firstRow, 40, firstRow + count - 1, PageAttr);
  if (value >= 1 && value <= count) ui::WriteAt("\xFE", firstRow + value - 1, 40, MarkAttr);
}

void DrawCheckMarks(int page) {
  for (const CheckBox& b : CheckBoxes)
    if (b.page == page) ui::DrawCheckMark(b.col, b.row, MarkAttr, players::CurrentPlayer.*b.flag);
}

void DrawPage1() {
  const players::PlayerRec& p = players::CurrentPlayer;
  DrawRadioMark(6, 6, p.Skill);
  if (p.Game == 1) {
    DrawRadioMark(14, 3, p.Episode);
  } else {
    // The second game has no episodes, so its single choice is written over the episode rows with
    // a fixed mark. Going back to game 1 needs the page image again, which DrawPlayerPage repaints
    // when the game changes.
    ui::ClearBox(15, 14, 38, 16, PageAttr);
    ui::ClearBox(39, 15, 41, 16, PageAttr);
    ui::WriteAt("Hell On Earth", 14, 15, PageAttr);
    ui::WriteAt("\xFE", 14, 40, MarkAttr);
  }
  DrawCheckMarks(1);
}

void DrawPage3() {
  const players::PlayerRec& p = players::CurrentPlayer;
  ui::WriteAt(p.Address1, 5, 37, TextAttr);
  ui::WriteAt(p.Address2, 6, 37, TextAttr);
  ui::WriteAt(p.VoicePhone, 7, 37, TextAttr);
  std::string age = ui::IntToText(p.Age);
  // Right-aligned in three cells, so 7 becomes two blanks and "7" and leaves no digit of a longer
  // age behind.
  if (age.size() < 3) age.insert(0, 3 - age.size(), ' ');
  ui::WriteAt(age, 9, 74, TextAttr);
  ui::DrawMemo(p.Notes, 1, 15, 10, 0x07);
  ui::WriteAt(SexNames[p.Sex <= 5 ? p.Sex : 0], 10, 73, MarkAttr);
}

// What an empty slot holds: a level of the player's game, or a music and graphics slot.
std::string EmptySlotText(int slot) {
  // In game 1, slots 1 to 9 are the maps of the chosen episode and slot 12 reads "#3". Otherwise
  // slots 1 to 32 are maps and slot 33 reads "#1".
  const players::PlayerRec& p = players::CurrentPlayer;
  if (p.Game == 1) {
    return slot > 9 ? "MUS/GFX slot #" + std::to_string(slot - 9) : wad::DoomLevelName(p.Episode, slot);
  }
  return slot > 32 ? "MUS/GFX Slot #" + std::to_string(slot - 32) : wad::Doom2LevelName(slot);
}

// The level a filled slot takes from its PWAD.
std::string SourceLevelText(const players::SlotRec& slot) {
  if (players::CurrentPlayer.Game == 1)
    return " E" + std::to_string(slot.SrcEpisode % 10) + "M" + std::to_string(slot.SrcMap % 10);
  // Two digits keep the text five cells wide, the same as the episode form with its leading blank:
  // map 7 gives "MAP07".
  const int map = slot.SrcMap % 100;
  return std::string("MAP") + char('0' + map / 10) + char('0' + map % 10);
}

}  // namespace

// Spreads slots 1 to 50 over track rows 8 to 14. The division rounds down: slot 25 gives 8 + 144 /
// 49 = row 10, and row 14 is reached only at slot 50.
int ThumbRow(int slot) { return 8 + (std::clamp(slot, 1, 50) - 1) * 6 / 49; }

// Redraws each visible row from scratch, then the scroll track. ListTop counts from 1 and must
// keep every shown slot inside LevelSlots, because slot - 1 is used as the index without a check.
void DrawLevelList(const MainScreenState& s) {
  const players::PlayerRec& p = players::CurrentPlayer;
  for (int k = 0; k < ListSlots; ++k) {
    const int slot = s.ListTop + k, row = 6 + k;
    ui::ClearBox(15, row, 44, row, 0x07);
    const players::SlotRec& rec = p.LevelSlots[size_t(slot - 1)];
    if (!rec.PwadPath.empty()) {
      const std::string& path = rec.PwadPath;
      // A long path keeps its last 22 characters, the end that holds the file name. It then fills
      // columns 16 to 37 and stays clear of the source level at column 39.
      ui::WriteAt(path.size() <= PathWidth ? path : path.substr(path.size() - PathWidth), row, 16, TextAttr);
      ui::WriteAt(SourceLevelText(rec), row, 39, TextAttr);
    } else {
      ui::WriteAt(EmptySlotText(slot), row, 16, TextAttr);
    }
    if (slot == p.StartLevel) ui::WriteAt("\x10", row, 15, 0x0E);
    // Comes after the texts, since it recolours what they wrote, the start level's arrow included.
    // The colour tells whether the list has the focus or only remembers its row.
    if (k == s.ListRow) ui::SetAttrBox(15, row, 44, row, s.FocusItem == item::LevelList ? 0x4F : 0x0B);
  }
  // Repainting the whole track removes the thumb from its former row.
  ui::FillBox(45, 8, 45, 14, 0xB0, 0x30);
  ui::WriteAt("\xDB", ThumbRow(s.ListTop + s.ListRow), 45, 0x3F);
}

void DrawPlayerPage(MainScreenState& s) {
  const players::PlayerRec& p = players::CurrentPlayer;
  // The image goes down first because every field is written on top of it. DrawnGame is the only
  // trigger: a different CurrentPage alone does not repaint the image here.
  if (s.DrawnGame != p.Game) {
    DrawPageImage(s.CurrentPage);
    s.DrawnGame = p.Game;
    ui::ClearBox(24, 2, 50, 2, 0x07);
    ui::ClearBox(63, 2, 78, 2, 0x07);
    ui::ClearBox(24, 3, 50, 3, 0x07);
  }
  DrawPersonalInfo();
  DrawGameButtons();
  switch (s.CurrentPage) {
    case 1: DrawPage1(); break;
    case 2:
      DrawLevelList(s);
      DrawCheckMarks(2);
      break;
    default: DrawPage3(); break;
  }
  ui::SetAttrBox(69, 13, 77, 13, PageAttr);
  // Each page's tab is three cells wide, so page 2 lights columns 72 to 74.
  const int first = 69 + (s.CurrentPage - 1) * 3;
  ui::SetAttrBox(first, 13, first + 2, 13, 0x1E);
}

}  // namespace shell
