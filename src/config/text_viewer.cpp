/*
 * Shows a text file in a full-width window with a cursor bar and returns when the user leaves it.
 * ViewTextFile reads the whole file into display lines and closes it before the window opens, then
 * loops: Draw paints from the View, one key or click is read, and Move changes the View. Nothing
 * but the View changes while the window is open, and Draw only reads it.
 */
#include "config/text_viewer.h"

#include <algorithm>
#include <vector>

#include "config/message_box.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "screens/viewer.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/window.h"

namespace config {

namespace {

constexpr size_t BufferLines = 501;
constexpr size_t LineWidth = 78;
constexpr size_t FillLimit = 494;  // no line is read once more display lines than this are filled
constexpr int Visible = 12;
// 78 characters fit between the frame and the scroll marks from column 2.
constexpr int FirstRow = 6, TextCol = 2, BarEnd = 79, MarkCol = 80;
constexpr uint8_t TextAttr = 0x1F, BarAttr = 0x3F;
constexpr ui::ButtonRect ExitButton{2, 19, 16, 21};

// The display lines of the file: a long line is cut into pieces of 78.
std::vector<std::string> ReadDisplayLines(rtl::TextFile& f) {
  std::vector<std::string> lines;
  lines.reserve(BufferLines);
  std::string line;
  while (!rtl::Eof(f) && lines.size() <= FillLimit) {
    rtl::ReadLn(f, line);
    size_t at = 0;
    // The loop body runs once even for an empty line, so blank lines keep their place. A line of
    // 200 characters gives pieces of 78, 78 and 44; one of 156 gives two, with no empty piece
    // after them.
    do {
      lines.push_back(line.substr(at, LineWidth));
      at += LineWidth;
    } while (at < line.size());
  }
  return lines;
}

// The line under the cursor is top + row, counted from 1, and Move keeps it within count when the
// file has lines at all.
struct View {
  int count = 0;
  int top = 1;  // first display line shown
  int row = 0;  // cursor row 0..11
};

void Draw(const std::vector<std::string>& lines, const View& v) {
  for (int r = 0; r < Visible; ++r) {
    const int y = FirstRow + r;
    ui::ClearBox(TextCol, y, BarEnd, y, TextAttr);
    const int line = v.top + r;
    if (line <= v.count) ui::WriteAt(lines[size_t(line - 1)], y, TextCol, TextAttr);
    if (r == v.row) ui::SetAttrBox(TextCol, y, BarEnd, y, BarAttr);
  }
}

void Move(View& v, ui::KeyCode code) {
  using namespace ui::key;
  const int lastTop = std::max(1, v.count - (Visible - 1));
  switch (code) {
    case Up:
      if (v.row > 0) {
        --v.row;
      } else if (v.top > 1) {
        --v.top;
      }
      break;
    case Down:
      if (v.top + v.row < v.count) {
        if (v.row < Visible - 1) {
          ++v.row;
        } else if (v.top < lastTop) {
          ++v.top;
        }
      }
      break;
    case PgUp:
      if (v.count <= Visible) break;
      if (v.top - Visible >= 1) {
        v.top -= Visible;
      } else {
        v.top = 1;
        v.row = 0;
      }
      break;
    case PgDn:
      if (v.count <= Visible) break;
      if (v.top + Visible < lastTop) {
        v.top += Visible;
      } else {
        v.top = lastTop;
        v.row = Visible - 1;
      }
      break;
    default: break;
  }
}

// A click: the key it stands for, Esc for "Exit Viewer", 0 for nothing.
ui::KeyCode ClickKey() {
  using namespace ui::key;
  if (ui::ButtonClicked(ExitButton)) return Esc;
  const std::pair<int, ui::KeyCode> marks[] = {{6, Up}, {7, PgUp}, {16, PgDn}, {17, Down}};
  for (auto [row, key] : marks)
    if (ui::MouseIn(MarkCol, row, MarkCol, row)) return key;
  return 0;
}

}  // namespace

void ViewTextFile(const std::string& name) {
  rtl::TextFile f;
  {
    rtl::IoCheckOff quiet;
    const int e = rtl::Reset(f, name);
    rtl::IoResult();
    if (e != 0) {
      MessageBox("Sorry, but there is no description file for that wad!");
      return;
    }
  }
  const std::vector<std::string> lines = ReadDisplayLines(f);
  rtl::Close(f);

  const ui::ButtonColours colours(0x10, 0x1F);
  ui::OpenImageAt(screens::TextViewer, screens::TextViewerLength, screens::TextViewerCol, screens::TextViewerRow,
                  screens::TextViewerWidth, screens::TextViewerHeight);
  ui::WriteAt(("Viewing " + name).substr(0, 56), 20, 21, 0x1E);
  ui::DrawButtonIn(ExitButton);
  View v;
  v.count = int(lines.size());
  for (;;) {
    Draw(lines, v);
    ui::ClearClicks();
    ui::KeyCode code = ui::ReadInputCode();
    // A click that hits nothing becomes 0, which Move ignores.
    if (code == ui::key::LeftButton) {
      code = ClickKey();
      platform::Delay(50);
    }
    if (code == ui::key::Esc) break;
    Move(v, code);
  }
  ui::FlashButton(ExitButton);
  ui::CloseWindow();
}

}  // namespace config
