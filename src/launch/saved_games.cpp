/*
 * Lets the user choose a saved game or a demo name for the launch. SaveGamePicker gathers the
 * saves with FindSavedGames and, if there are some, opens a window and leaves the input to
 * RunPicker, which reports the button that ended it and the entry selected. Only the Load button
 * turns that entry into a slot. AskDemoName goes through the general file picker instead, and
 * gives an empty name when abandoned.
 */
#include "launch/saved_games.h"

#include <array>
#include <optional>

#include "config/config_rec.h"
#include "config/doom_cfg.h"
#include "config/file_picker.h"
#include "config/message_box.h"
#include "launch/launch_run.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "players/player_files.h"
#include "screens/savegame_picker.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace launch {

namespace {

// Matches the six rows of the list box, 12 to 17; a longer list would be drawn past its end.
constexpr size_t MaxEntries = 6;
constexpr size_t DescriptionSize = 24;
constexpr int ListX1 = 25, ListX2 = 55, ListTop = 12;

enum Focus { List = 0, Load = 1, DoNotLoad = 2 };
// Indexed by Focus. The first rectangle is an empty filler, because the list is not a button.
constexpr ui::ButtonRect Buttons[3] = {{}, {24, 19, 36, 21}, {37, 19, 56, 21}};

void DrawButtonsAtRest() {
  for (int b = Load; b <= DoNotLoad; ++b) ui::DrawButtonIn(Buttons[b]);
}

// The description, or nothing when the file cannot be read that far (a save cut short).
std::optional<std::string> ReadDescription(const std::string& path) {
  std::array<char, DescriptionSize> bytes{};
  rtl::IoCheckOff unchecked;
  rtl::File f;
  if (rtl::Reset(f, path, 1, platform::OpenMode::Read) != 0) return std::nullopt;
  uint32_t done = 0;
  const int error = rtl::Read(f, bytes.data(), DescriptionSize, &done);
  rtl::Close(f);
  rtl::IoResult();
  // A file shorter than the description field is no usable save: one of 10 bytes is left out of
  // the list.
  if (error != 0 || done < DescriptionSize) return std::nullopt;
  std::string text(bytes.data(), DescriptionSize);
  // Without a NUL all 24 bytes are the description.
  return text.substr(0, text.find('\0'));
}

void DrawPicker(const std::vector<SavedGame>& games, int selected, int focus) {
  ui::ClearBox(ListX1, ListTop, ListX2, ListTop + 5, 0x7F);
  for (size_t i = 0; i < games.size(); ++i)
    ui::WriteAt(ui::CenterText(games[i].description, 23), ListTop + int(i), ListX1 + 1, 0x70);
  DrawButtonsAtRest();
  // Painted after the texts, since it only recolours the row. The selected entry stays marked when
  // a button has the focus, in a different colour.
  ui::SetAttrBox(ListX1, ListTop + selected, ListX2, ListTop + selected, focus == List ? 0x1F : 0x7F);
  if (focus != List) ui::DrawButtonInFocus(Buttons[focus]);
}

bool Clicked(int b) { return ui::ButtonClicked(Buttons[b]); }

// The input loop: the button that ended it, with `selected` the entry chosen.
int RunPicker(const std::vector<SavedGame>& games, int& selected) {
  // The list must not be empty, or this would be -1; SaveGamePicker sees to that.
  const int last = int(games.size()) - 1;
  // Starting on Load lets a single Enter load the first entry.
  int focus = Load;
  for (;;) {
    ui::ClearClicks();
    DrawPicker(games, selected, focus);
    switch (ui::ReadInputCode()) {
      case ui::key::Enter:
        // On the list, Enter only moves on to Load; a second Enter ends the dialog.
        if (focus != List) return focus;
        focus = Load;
        break;
      case ui::key::Tab:
        focus = (focus + 1) % 3;
        break;
      case ui::key::ShiftTab:
        // Two steps forward in a ring of three are one step back, without a negative value: 0 goes
        // to 2.
        focus = (focus + 2) % 3;
        break;
      case ui::key::Esc:
        return DoNotLoad;
      case 16:  // Alt-Q
        if (focus == List && selected > 0) --selected;
        break;
      case 17:  // Alt-W
        if (focus == List && selected < last) ++selected;
        break;
      case ui::key::LeftButton:
        // A click on an empty row takes the last entry: with three games, row 16 gives min(4, 2) =
        // 2.
        if (ui::MouseIn(ListX1, ListTop, ListX2, ListTop + 5)) selected = std::min(ui::MouseY - ListTop, last);
        else if (Clicked(Load) || Clicked(DoNotLoad)) return Clicked(Load) ? Load : DoNotLoad;
        break;
      default:
        break;
    }
  }
}

}  // namespace

std::string SaveGameDir() {
  if (players::CurrentPlayer.Game == 1) return config::ConfigRec.DoomDir;
  // Nothing can be saved on a CD, so there the saves are looked for on the hard disk.
  return config::Doom2OnCd() ? "C:\\DOOMDATA\\" : config::ConfigRec.Doom2Dir;
}

std::vector<SavedGame> FindSavedGames() {
  std::vector<SavedGame> games;
  const std::string dir = SaveGameDir();
  platform::SearchRec search;
  auto& dos = platform::dos();
  for (int e = dos.FindFirst(ui::JoinPath(dir, "DOOMSAV?.DSG"), platform::fattr::AnyFile, search);
       e == 0 && games.size() < MaxEntries; e = dos.FindNext(search)) {
    const std::string name = search.Name();
    // The eighth character is the slot, 3 in DOOMSAV3.DSG. The shortest name that matches,
    // DOOMSAV.DSG, has its dot there and is dropped.
    if (name[7] < '0' || name[7] > '9') continue;  // no slot DOOM could load
    std::optional<std::string> description = ReadDescription(ui::JoinPath(dir, name));
    // Unreadable files do not use up one of the six places.
    if (description) games.push_back({uint8_t(name[7] - '0'), *description});
  }
  return games;
}

uint8_t SaveGamePicker() {
  ui::ButtonColours colours(0x70, 0x7F);
  std::vector<SavedGame> games = FindSavedGames();
  uint8_t slot = NoSaveGame;
  if (games.empty()) {
    config::MessageBox("Sorry, but no savegames could be found!");
  } else {
    ui::OpenImageWindow(21, 7, 59, 22, screens::SaveGamePickerImage, screens::SaveGamePickerImageLength, true);
    int selected = 0;
    int chosen = RunPicker(games, selected);
    // Takes the focus look off the buttons before the chosen one flashes.
    DrawButtonsAtRest();
    ui::FlashButton(Buttons[chosen]);
    ui::CloseWindow();
    if (chosen == Load) slot = games[size_t(selected)].slot;
  }
  return slot;
}

// Only the stem of the picked path is returned: C:\DOOM\RUN1.LMP gives RUN1. A name that
// OneWordOrReport refuses counts as abandoned.
std::string AskDemoName(bool replay) {
  const char* title = replay ? "Select the name of DEMO to play" : "Enter name of DEMO to record";
  std::string path = config::PickFile(title, GameDir(), "LMP", replay, false);
  if (path.empty()) return "";
  std::string dir, name, ext;
  ui::SplitPath(path, dir, name, ext);
  // A listed host file may be named like a switch.
  return OneWordOrReport(GameProgram(), "The demo name", name) ? name : "";
}

}  // namespace launch
