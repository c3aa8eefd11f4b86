#include "launch/engine_list.h"

#include <algorithm>
#include <string>

#include "config/config_rec.h"
#include "config/message_box.h"
#include "platform/machine.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace launch {

namespace {

constexpr uint8_t ListAttr = 0x70, TitleAttr = 0x7F, BarAttr = 0x1F;
constexpr uint8_t InUseMark = 0xFE;  // the check mark of the option pages
// The window's interior: right-aligned over the game buttons, ending above the MENU frame.
constexpr int X1 = 45, X2 = 78, LastRow = 16;
constexpr size_t Width = X2 - X1 + 1;

struct ListWindow {
  platform::EngineChoice engines;
  int top = 0;  // the first engine's row
  int rows() const { return int(engines.names.size()); }
};

void Draw(const ListWindow& w, int selected) {
  for (int i = 0; i < w.rows(); ++i) {
    const std::string mark(1, char(i == w.engines.inUse ? InUseMark : ' '));
    std::string line = " " + mark + " " + w.engines.names[size_t(i)] + ui::Spaces(Width);
    ui::WriteAt(line.substr(0, Width), w.top + i, X1, i == selected ? BarAttr : ListAttr);
  }
}

// The engine chosen, or -1 when the list closed without a choice.
int RunList(const ListWindow& w, int selected) {
  for (;;) {
    ui::CursorOff();
    Draw(w, selected);
    ui::ClearClicks();
    switch (ui::ReadInputCode()) {
      case ui::key::Enter: return selected;
      case ui::key::Esc: case ui::key::RightButton: return -1;
      case ui::key::Up: case ui::key::ShiftTab: selected = (selected + w.rows() - 1) % w.rows(); break;
      case ui::key::Down: case ui::key::Tab: selected = (selected + 1) % w.rows(); break;
      case ui::key::Home: selected = 0; break;
      case ui::key::End: selected = w.rows() - 1; break;
      case ui::key::LeftButton:
        if (ui::MouseIn(X1, w.top, X2, w.top + w.rows() - 1)) return ui::MouseY - w.top;
        if (!ui::MouseIn(X1 - 1, w.top - 2, X2 + 1, LastRow + 1)) return -1;
        break;
      default: break;
    }
  }
}

}  // namespace

void EngineList(int game) {
  const config::ConfigRecord& c = config::ConfigRec;
  const std::string program =
      platform::dos().FullPath(ui::JoinPath(game == 1 ? c.DoomDir : c.Doom2Dir, game == 1 ? "DOOM.EXE" : "DOOM2.EXE"));
  const std::string gameName = game == 1 ? "DOOM" : "DOOM 2";
  ListWindow w{platform::Current().exec().EnginesOf(program)};
  if (w.engines.names.empty()) {
    config::MessageBox("QX found no engine for " + gameName + ": install a source port such as crispy-doom.");
    return;
  }
  // The rows: a blank, the engines, and where qx.conf decides, a blank and its note.
  const std::string note = w.engines.setBy.empty() ? "" : " qx.conf [programs] sets " + w.engines.setBy;
  const int y1 = LastRow - w.rows() - (note.empty() ? 0 : 2);
  w.top = y1 + 1;
  ui::OpenWindow(X1, y1, X2, LastRow, ui::SingleFrame, ListAttr, true, "Engine for " + gameName, TitleAttr,
                 ui::AlignCentre, true);
  if (!note.empty()) ui::WriteAt(note.substr(0, Width), LastRow, X1, ListAttr);
  const int chosen = RunList(w, std::max(w.engines.inUse, 0));
  ui::CloseWindow();
  // A [programs] line the user wrote wins: the list only shows it.
  if (chosen < 0 || chosen == w.engines.inUse || !note.empty()) return;
  const std::string why = platform::Current().exec().ChooseEngine(program, w.engines.names[size_t(chosen)]);
  if (!why.empty()) config::MessageBox(why.substr(0, 78));
}

}  // namespace launch
