/*
 * Runs a modal window in which the user picks or types a file name, and returns its full path or
 * an empty string. One Picker holds the whole state: PickFile sets it up, then repeats Draw, Turn
 * and Act until state leaves Open. Turn gives the focused element its input and returns the key
 * that ended it; Act turns that key, or the click behind it, into a focus move, a scroll or an
 * ending. The directory is not stored but taken from mask through DirectoryOf, so a new mask has
 * to be followed by Fill to keep names in step.
 */
#include "config/file_picker.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "config/message_box.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "screens/picker.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace config {

namespace {

// 13-byte entries in the 65535-byte list buffer.
constexpr size_t MaxNames = 65535 / 13;  // 5041
constexpr int Visible = 12;
constexpr int ListRow = 10, NameCol = 21, BarEnd = 33, ScrollCol = 34;
constexpr int MaskRow = 7, MaskX1 = 21, MaskX2 = 61, MaskMax = 65;
constexpr int NameRow = 10, NameX1 = 50, NameX2 = 62, NameMax = 12;
constexpr uint8_t ListAttr = 0x30, BarFocusAttr = 0x1F, BarAttr = 0x3F, FieldRestAttr = 0x07;
constexpr uint8_t FrameAttr = 0x1F;

// Tab order. The values must run from 1 without a gap and end with Cancel, since Act wraps with
// p.focus % Cancel + 1.
enum Focus { MaskField = 1, List, NameField, Ok, Cancel };
constexpr ui::ButtonRect OkButton{38, 16, 62, 18}, CancelButton{38, 20, 62, 22};

struct Picker {
  std::string ext;
  bool mustExist = false, stay = false;
  std::string mask;
  std::vector<std::string> names;
  int top = 1, row = 0;  // first entry shown (from 1) and cursor row 0..11
  int focus = NameField;
  std::string fileName;
  enum { Open, Chosen, Cancelled } state = Open;
  std::string result;
};

// "C:\DOOM\*.EXE" gives "C:\DOOM". A mask without a directory ("*.DCS", "D:*.DCS") is searched
// in the current directory of its drive, so that directory is the one its files are in.
std::string DirectoryOf(const std::string& mask) {
  // A mask in a drive's root gives the bare drive: "C:\*.EXE" becomes "C:", which MaskFor turns
  // back into "C:\*.EXE".
  const size_t cut = mask.find_last_of('\\');
  if (cut != std::string::npos) return mask.substr(0, cut);
  auto& dos = platform::dos();
  const bool drive = mask.size() >= 2 && mask[1] == ':';
  std::string dir;
  if (dos.CurrentDir(drive ? std::toupper(static_cast<unsigned char>(mask[0])) - 'A' : dos.CurrentDrive(), dir) != 0)
    return drive ? mask.substr(0, 2) : std::string();
  if (dir.size() == 3 && dir[2] == '\\') dir.pop_back();  // a drive root, as the picker keeps it
  return dir;
}

std::string MaskFor(const std::string& dir, const std::string& ext) { return dir + "\\*." + ext; }

// A directory exists when a search in it answers, found or not; a drive root counts.
bool DirectoryExists(const std::string& dir) {
  platform::SearchRec search;
  const int e = platform::dos().FindFirst(dir + "\\*.*", platform::fattr::AnyFile, search);
  return e == 0 || e == platform::doserr::NoMoreFiles;
}

bool SameText(const std::string& a, const std::string& b) { return ui::UpperText(a) == ui::UpperText(b); }

// Searches p.mask anew and puts the cursor on the first entry. A failed search leaves the list
// empty, so Highlighted may be called only after a Count check.
void Fill(Picker& p) {
  p.names.clear();
  platform::SearchRec search;
  for (int e = platform::dos().FindFirst(p.mask, platform::fattr::AnyFile, search); e == 0 && p.names.size() < MaxNames;
       e = platform::dos().FindNext(search))
    p.names.push_back(search.Name());
  p.top = 1;
  p.row = 0;
}

int Count(const Picker& p) { return int(p.names.size()); }
// Entries count from 1, names from 0: top 3 and row 4 stand for entry 7, names[6].
const std::string& Highlighted(const Picker& p) { return p.names[size_t(p.top + p.row - 1)]; }

void DrawField(const std::string& text, int row, int x1, int x2) {
  ui::ClearBox(x1, row, x2, row, FieldRestAttr);
  ui::WriteAt(text.substr(0, size_t(x2 - x1 + 1)), row, x1, FieldRestAttr);
}

void Draw(const Picker& p) {
  for (int r = 0; r < Visible; ++r) {
    const int y = ListRow + r, entry = p.top + r;
    ui::ClearBox(NameCol, y, BarEnd, y, ListAttr);
    if (entry <= Count(p)) ui::WriteAt(p.names[size_t(entry - 1)], y, NameCol, ListAttr);
    if (r == p.row && Count(p) > 0) ui::SetAttrBox(NameCol, y, BarEnd, y, p.focus == List ? BarFocusAttr : BarAttr);
  }
  DrawField(p.mask, MaskRow, MaskX1, MaskX2);
  DrawField(p.fileName, NameRow, NameX1, NameX2);
  ui::DrawButtonIn(OkButton);
  ui::DrawButtonIn(CancelButton);
}

// Up and Down move the cursor and scroll at the list's edges; the pages move by 12.
void Scroll(Picker& p, ui::KeyCode code) {
  using namespace ui::key;
  // The last full page starts at lastTop: 30 entries give 19, which shows 19 to 30.
  const int count = Count(p), lastTop = std::max(1, count - (Visible - 1));
  if (code == Up) {
    if (p.row > 0) {
      --p.row;
    } else if (p.top > 1) {
      --p.top;
    }
  } else if (code == Down) {
    if (p.top + p.row < count) {
      if (p.row < Visible - 1) {
        ++p.row;
      } else {
        ++p.top;
      }
    }
  } else if (code == PgUp) {
    p.top = std::max(1, p.top - Visible);
  } else if (code == PgDn && count > Visible) {
    p.top = std::min(p.top + Visible, lastTop);
    p.row = std::min(p.row, count - p.top);
  }
}

// Ends the dialog with the name in the field, or puts the focus back there when it is empty or a
// required file is missing. byClick only selects the wording of the message.
void TryToFinish(Picker& p, bool byClick) {
  std::string dir, name, ext;
  ui::SplitPath(p.fileName, dir, name, ext);
  if (name.empty() && ext.empty()) {
    p.focus = NameField;
    return;
  }
  std::string file = p.fileName;
  // A name typed without an extension takes the picker's own, cut to three characters: DOOM with
  // ext EXE becomes DOOM.EXE.
  if (ext.empty()) file = dir + name + ("." + p.ext).substr(0, 4);
  const std::string path = ui::JoinPath(DirectoryOf(p.mask), file);
  // The disk is asked, not the list, so a typed name is judged like a highlighted one.
  if (p.mustExist && !rtl::Exists(path)) {
    MessageBox(byClick ? "Your selection does not exists." : "Your selection does not exist.");
    p.fileName.clear();
    p.focus = NameField;
    return;
  }
  p.result = path;
  p.state = Picker::Chosen;
}

// The mask field was left with `typed`.
void NewMask(Picker& p, const std::string& typed) {
  // An unchanged mask returns early, which keeps the cursor where it was. A refused one leaves
  // p.mask alone, and the next Draw shows the old text again.
  if (typed.empty() || typed == p.mask) return;
  const std::string dir = DirectoryOf(typed);
  if (!DirectoryExists(dir)) {
    MessageBox("Sorry, that directory does not exists");
  } else if (p.stay && !SameText(dir, DirectoryOf(p.mask))) {
    // Only the directory is compared, without regard to case, so under stay the pattern itself may
    // still change.
    MessageBox("Sorry, but these files must be in your DOOM directory!");
  } else {
    p.mask = typed;
    Fill(p);
  }
}

void GoToParent(Picker& p) {
  const std::string dir = DirectoryOf(p.mask);
  const size_t cut = dir.find_last_of('\\');
  if (cut == std::string::npos) return;  // the drive's root
  p.mask = MaskFor(dir.substr(0, cut), p.ext);
  Fill(p);
}

// A left click: what it stands for as a key, or 0 when it did its work itself.
ui::KeyCode Click(Picker& p) {
  using namespace ui::key;
  const int x = ui::MouseX, y = ui::MouseY;
  if (y == MaskRow && x >= 19 && x <= 62) {
    p.focus = MaskField;
  } else if (y == 9 && (x == 19 || x == 20) && !p.stay) {
    GoToParent(p);
  } else if (x == ScrollCol && y >= ListRow && y < ListRow + Visible) {
    // Act scrolls by page only while the list has the focus, so it is set before the mark's key is
    // returned.
    p.focus = List;
    const std::pair<int, ui::KeyCode> marks[] = {{10, Up}, {11, PgUp}, {20, PgDn}, {21, Down}};
    for (auto [row, key] : marks) {
      if (y != row) continue;
      if (key == Up || key == Down) platform::Delay(100);
      return key;
    }
  } else if (x >= NameCol && x <= BarEnd && y >= ListRow && y < ListRow + Visible) {
    if (p.top + (y - ListRow) <= Count(p)) {
      p.row = y - ListRow;
      p.fileName = Highlighted(p);
      p.focus = List;
    }
  } else if (y == NameRow && x >= 49 && x <= 62) {
    p.focus = NameField;
  } else if (ui::ButtonClicked(OkButton)) {
    // Set first, because TryToFinish may move the focus on to the name field.
    p.focus = Ok;
    TryToFinish(p, true);
  } else if (ui::ButtonClicked(CancelButton)) {
    p.focus = Cancel;
    p.state = Picker::Cancelled;
  }
  return 0;
}

void Act(Picker& p, ui::KeyCode code) {
  using namespace ui::key;
  if (code == LeftButton) code = Click(p);
  switch (code) {
    case Enter:
      // Enter walks through the window: mask to list, list or name field to OK, and only on OK
      // does it try to finish.
      if (p.focus == MaskField) p.focus = List;
      else if (p.focus == List || p.focus == NameField) p.focus = Ok;
      else if (p.focus == Ok) TryToFinish(p, false);
      else p.state = Picker::Cancelled;
      break;
    case Tab: p.focus = p.focus % Cancel + 1; break;
    case ShiftTab: p.focus = p.focus == MaskField ? Cancel : p.focus - 1; break;
    case Esc: p.state = Picker::Cancelled; break;
    case Up: case Down:
      if (Count(p) > 0) p.focus = List;
      Scroll(p, code);
      break;
    case PgUp: case PgDn:
      if (p.focus == List) Scroll(p, code);
      break;
    default: break;
  }
  // While the list has the focus the name field follows the cursor, replacing a typed name.
  if (p.focus == List && Count(p) > 0) p.fileName = Highlighted(p);
}

// One element's turn with the focus: the key or click that ended it.
ui::KeyCode Turn(Picker& p) {
  ui::ClearClicks();  // a click is acted on once
  if (p.focus == MaskField) {
    std::string typed = p.mask;
    const ui::KeyCode code = ui::EditTextField(typed, MaskMax, MaskRow, MaskX1, MaskX2);
    // Esc drops the edit. Otherwise the new mask is applied before Act sees the key, so the focus
    // moves on to a list that is already refilled.
    if (code != ui::key::Esc) NewMask(p, typed);
    return code;
  }
  if (p.focus == NameField) return ui::EditWordField(p.fileName, NameMax, NameRow, NameX1, NameX2);
  if (p.focus == List) return ui::ReadInputCode();
  const ui::ButtonRect& b = p.focus == Ok ? OkButton : CancelButton;
  return ui::FocusButton(b);
}

}  // namespace

std::string PickFile(const std::string& title, const std::string& dir, const std::string& ext, bool mustExist,
                     bool stay) {
  Picker p;
  p.ext = ext;
  p.mustExist = mustExist;
  p.stay = stay;
  std::string start = dir;
  if (start.empty()) platform::dos().CurrentDir(platform::dos().CurrentDrive(), start);
  // A root directory loses its backslash, as MaskFor adds its own: "C:\" gives "C:\*.EXE" and not
  // a doubled one.
  if (start.size() == 3 && start[1] == ':' && start[2] == '\\') start.pop_back();
  p.mask = MaskFor(start, ext);
  Fill(p);
  // With mustExist the first match is offered, so two Enters from the name field accept it;
  // otherwise the field starts empty for a new name.
  if (mustExist && Count(p) > 0) p.fileName = p.names[0];

  const ui::ButtonColours colours(0x10, 0x1F);
  ui::OpenImageAt(screens::Picker, screens::PickerLength, screens::PickerCol, screens::PickerRow,
                  screens::PickerWidth, screens::PickerHeight);
  ui::WriteAt(ui::CenterText(title, 44), 4, 19, 0x1E);
  if (!stay) ui::WriteAt("\x18", 9, 19, FrameAttr);  // the way up to the parent directory
  while (p.state == Picker::Open) {
    Draw(p);
    Act(p, Turn(p));
  }
  // The flash comes before CloseWindow, while the button is still on screen. Esc flashes Cancel as
  // well.
  if (p.state == Picker::Chosen) {
    ui::FlashButton(OkButton);
  } else {
    ui::FlashButton(CancelButton);
  }
  ui::CloseWindow();
  return p.state == Picker::Chosen ? p.result : std::string();
}

}  // namespace config
