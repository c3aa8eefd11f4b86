#include "wad/pwad_menu.h"

#include <algorithm>

#include "config/config_rec.h"
#include "config/message_box.h"
#include "config/text_viewer.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "players/player_files.h"
#include "screens/bad_wad.h"
#include "screens/pwad_menu.h"
#include "program/startup_state.h"
#include "ui/buttons.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"
#include "wad/pwad_list.h"

namespace wad {

namespace {

constexpr int FileLines = 15, LevelLines = 9, SlotLines = 9;
constexpr int FileRow = 7, ListRow = 10;  // screen rows of the first lines
constexpr int LastSlotTop = players::SlotCount - SlotLines + 1;
constexpr ui::KeyCode AltC = ui::key::HotkeyBase + 1;  // the menu's one hotkey
constexpr char AltCScan = 46;

enum Focus { DirField = 1, SelField, FileList, LevelList, SlotList, ViewButton, OkButton, CancelButton };

constexpr ui::ButtonRect Buttons[3] = {{26, 17, 47, 19}, {55, 20, 60, 22}, {67, 20, 76, 22}};
const ui::ButtonRect& ButtonOf(int focus) { return Buttons[focus - ViewButton]; }

// A scrolling list: first visible entry (1-based) and the cursor line.
struct Scroll {
  int top = 1, cursor = 0;
  int Index() const { return top + cursor; }
};

struct Menu {
  SlotTable slots;
  int levelSlots = 32;
  std::string dir, prevDir;
  std::string selection;
  WadSpecs specs = EmptySpecs();
  Scroll files, levels, slotList;
  int focus = FileList, drawnFocus = 0;
  bool clicked = false;  // a click was acted on: the next read waits for a new press
};

std::string Field(const std::string& text, int width) {
  std::string t = text.substr(0, size_t(width));
  return t + ui::Spaces(width - int(t.size()));
}

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + ui::IntToText(int16_t(n)); }

// --- Drawing ---

void DrawFileList(const Menu& m) {
  for (int line = 0; line < FileLines; ++line) {
    std::string text = WadName(m.files.top + line);
    if (WadNameCount() == 0 && line == 0) text = "<none>";
    ui::WriteAt(Field(text, 12), FileRow + line, 4, line == m.files.cursor ? 0x7F : 0x70);
  }
}

void DrawLevelList(const Menu& m) {
  for (int line = 0; line < LevelLines; ++line) {
    size_t i = size_t(m.levels.top + line - 1);
    std::string text = i < m.specs.Levels.size() ? m.specs.Levels[i] : "";
    if (line == 0 && WadNameCount() == 0) text = "none";
    else if (line == 0 && !m.selection.empty() && !m.specs.HasLevels) text = "M/GF";
    ui::WriteAt(Field(text, 6), ListRow + line, 19, line == m.levels.cursor ? 0x7F : 0x70);
  }
}

void DrawSlot(const Menu& m, int s, int row) {
  const players::SlotRec& slot = m.slots[size_t(s - 1)];
  ui::ClearBox(50, row, 75, row, 0x70);
  if (slot.PwadPath.empty()) {
    std::string text = s <= m.levelSlots ? "Empty PWAD Slot " + ui::IntToText(int16_t(s))
                                         : "Empty MUS/GFX Slot" + ui::IntToText(int16_t(s - m.levelSlots));
    ui::WriteAt(Field(text, 23), row, 50, 0x70);
    return;
  }
  ui::WriteAt(Field(ui::FileNameOf(slot.PwadPath), 19), row, 50, 0x71);
  std::string level = ui::Spaces(6);
  if (s <= m.levelSlots) {
    level = slot.SrcEpisode == 4 ? "MAP" + TwoDigits(slot.SrcMap)
                                 : "E" + ui::IntToText(slot.SrcEpisode) + "M" + ui::IntToText(slot.SrcMap) + " ";
  }
  ui::WriteAt(Field(level, 6), row, 70, 0x71);
}

void DrawSlots(const Menu& m) {
  for (int line = 0; line < SlotLines; ++line) {
    DrawSlot(m, m.slotList.top + line, ListRow + line);
    ui::WriteAt(line == m.slotList.cursor ? "\x10" : " ", ListRow + line, 49, 0x7E);
  }
}

void DrawSpecs(const Menu& m) {
  const bool shown = !m.selection.empty();
  ui::WriteAt(shown ? m.specs.TypeText : ui::Spaces(9), 9, 34, 0x78);
  ui::WriteAt(Field(shown ? m.specs.SizeText : "", 9), 10, 34, 0x78);
  for (int e = 0; e < 3; ++e) ui::WriteAt(shown ? m.specs.Missions[size_t(e)] : ui::Spaces(17), 13 + e, 30, 0x78);
}

void DrawPwadMenu(Menu& m) {
  const size_t width = 54;
  std::string dir = m.dir.size() > width ? m.dir.substr(m.dir.size() - width) : m.dir;
  ui::WriteAt(Field(dir, int(width)), 4, 21, 0x07);
  ui::WriteAt(Field(m.selection, 12), 6, 64, 0x07);
  DrawFileList(m);
  DrawLevelList(m);
  DrawSlots(m);
  DrawSpecs(m);
  if (m.focus != m.drawnFocus) {
    for (const ui::ButtonRect& b : Buttons) ui::DrawButtonIn(b);
    m.drawnFocus = m.focus;
  }
}

// --- The file list and the selection ---

// The warning for a WAD that cannot be read; its name leaves the list, the file stays.
void DropBadWad(Menu& m, int index) {
  ui::OpenImageAt(screens::BadWad, screens::BadWadLength, screens::BadWadCol, screens::BadWadRow,
                  screens::BadWadWidth, screens::BadWadHeight);
  ui::WriteAt(Field(ui::CenterText(WadName(index), 12), 12), 11, 35, 0x70);
  RemoveWadName(index);
  m.files = Scroll{};
  ui::ClearClicks();
  ui::ReadInputCode();
  ui::CloseWindow();
}

// Makes the file at the index the selection and reads it; a WAD that cannot be read is
// dropped and the first name is tried, until one reads or the list is empty.
void SelectFile(Menu& m, int index) {
  for (;; index = 1) {
    m.levels = Scroll{};
    if (WadNameCount() == 0) {
      m.selection.clear();
      m.specs = EmptySpecs();
      return;
    }
    m.selection = WadName(index);
    std::string failure = InspectWad(m.dir + m.selection, m.specs);
    if (failure.empty()) return;
    if (program::DebugMode) config::MessageBox(failure);
    DropBadWad(m, index);
  }
}

void ListDirectory(Menu& m) {
  if (!m.dir.ends_with("\\")) m.dir += "\\";
  ReadWadList(m.dir);
  m.files = Scroll{};
  SelectFile(m, 1);
  m.prevDir = m.dir;
}

// A name typed into the selection field moves the cursor to that file; anything else puts the
// selection back.
void TakeTypedSelection(Menu& m, const std::string& before) {
  if (m.selection == before) return;
  std::string typed = ui::UpperText(m.selection);
  for (int i = 1; i <= WadNameCount(); ++i) {
    if (WadName(i) != typed) continue;
    if (i < m.files.top || i >= m.files.top + FileLines)
      m.files.top = std::max(1, std::min(i, WadNameCount() - FileLines + 1));
    m.files.cursor = i - m.files.top;
    SelectFile(m, i);
    return;
  }
  m.selection = before;
}

// A directory typed into its field: one that does not exist is refused.
void TakeTypedDirectory(Menu& m) {
  if (m.dir + "\\" == m.prevDir) m.dir = m.prevDir;
  if (m.dir == m.prevDir) return;
  if (DirectoryExists(m.dir)) return;  // the next pass lists it
  config::MessageBox("Your selected WAD directory does not exists.  Please check it!");
  m.dir = m.prevDir;
}

// --- Moving in the lists ---

void MoveToEnd(Scroll& s, int count, int lines) {
  s.top = std::max(1, count - lines + 1);
  s.cursor = std::max(0, std::min(count, lines) - 1);
}

bool IsListKey(ui::KeyCode code) {
  return code == ui::key::Up || code == ui::key::Down || code == ui::key::Home || code == ui::key::End ||
         code == ui::key::PgUp || code == ui::key::PgDn;
}

// A list key on a list of `count` entries showing `lines`; the page keys need more than a page.
void Move(Scroll& s, ui::KeyCode code, int count, int lines) {
  switch (code) {
    case ui::key::Up:
      if (s.cursor > 0) --s.cursor;
      else if (s.top > 1) --s.top;
      return;
    case ui::key::Down:
      if (s.Index() >= count) return;
      if (s.cursor < lines - 1) ++s.cursor;
      else ++s.top;
      return;
    case ui::key::Home:
      s = Scroll{};
      return;
    case ui::key::PgUp:
      if (count <= lines) return;
      s.top -= lines;
      if (s.top < 1) s = Scroll{};
      return;
    case ui::key::PgDn:
      if (count <= lines) return;
      s.top += lines;
      if (s.top > count - lines + 1) MoveToEnd(s, count, lines);
      return;
    case ui::key::End:
      MoveToEnd(s, count, lines);
      return;
    default:
      return;
  }
}

void Pace(ui::KeyCode code) {
  if (code == ui::key::PgUp || code == ui::key::PgDn) platform::Delay(200);
  else platform::Delay(50);
}

void MoveFiles(Menu& m, ui::KeyCode code) {
  const int before = m.files.Index();
  Move(m.files, code, WadNameCount(), FileLines);
  const bool step = code == ui::key::Up || code == ui::key::Down;
  if (step && m.files.Index() != before) SelectFile(m, m.files.Index());
}

void MoveLevels(Menu& m, ui::KeyCode code) { Move(m.levels, code, int(m.specs.Levels.size()), LevelLines); }

void MoveSlots(Menu& m, ui::KeyCode code) {
  Move(m.slotList, code, players::SlotCount, SlotLines);
  m.slotList.top = std::clamp(m.slotList.top, 1, LastSlotTop);
}

// --- Filling and emptying slots ---

int CursorSlot(const Menu& m) { return m.slotList.Index(); }
void NextSlotLine(Menu& m) { m.slotList.cursor = (m.slotList.cursor + 1) % SlotLines; }

void AssignSlot(Menu& m) {
  const int s = CursorSlot(m);
  players::SlotRec& slot = m.slots[size_t(s - 1)];
  if (WadNameCount() == 0) {
    config::MessageBox("DUH!  You need to select a WAD first!");
  } else if (m.specs.HasLevels) {
    size_t i = size_t(m.levels.Index() - 1);
    if (s > m.levelSlots) {
      config::MessageBox("You can not put a level PWAD in to a Music/GFX slot!");
    } else if (i < m.specs.Levels.size()) {
      slot.PwadPath = m.dir + m.selection;
      LevelOfEntry(m.specs.Levels[i], slot.SrcEpisode, slot.SrcMap);
      NextSlotLine(m);
    }
  } else if (s <= m.levelSlots) {
    config::MessageBox("You can not put a Music/GFX PWAD in to a Level slot!");
  } else {
    slot.PwadPath = m.dir + m.selection;
    NextSlotLine(m);
  }
}

// Every level of the selected WAD into the slot of its own number. With `stepCursor` the slot
// cursor moves down a line per level and the insertion stops once it is back where it began.
void InsertLevels(Menu& m, bool stepCursor) {
  if (!m.specs.HasLevels || CursorSlot(m) > m.levelSlots) return;
  const int start = m.slotList.cursor;
  for (const std::string& entry : m.specs.Levels) {
    players::SlotRec level{m.dir + m.selection, 0, 0};
    LevelOfEntry(entry, level.SrcEpisode, level.SrcMap);
    if (level.SrcMap < 1 || level.SrcMap > m.levelSlots) continue;
    m.slots[size_t(level.SrcMap - 1)] = level;
    if (!stepCursor) continue;
    NextSlotLine(m);
    if (m.slotList.cursor == start) return;
  }
}

void EmptySlot(Menu& m) { m.slots[size_t(CursorSlot(m) - 1)].PwadPath.clear(); }
void EmptyAllSlots(Menu& m) {
  for (players::SlotRec& slot : m.slots) slot.PwadPath.clear();
}

// The file at the cursor becomes the selection, unless it already is.
void SelectCursorFile(Menu& m) {
  if (m.files.Index() <= WadNameCount() && WadName(m.files.Index()) != m.selection) SelectFile(m, m.files.Index());
}

void ViewWadDescription(const Menu& m) {
  std::string dir, name, ext;
  ui::SplitPath(m.dir + m.selection, dir, name, ext);
  std::string description = dir + name + ".TXT";
  // Mends the design: a long-named PWAD's alias is not its description's (FRE~0A60.WAD and
  // FRE~BEEB.TXT), so the host file with its stem stands in; see docs/wad.md.
  if (!rtl::Exists(description))
    if (std::string beside = platform::dos().Companion(m.dir + m.selection, "TXT"); !beside.empty())
      description = beside;
  config::ViewTextFile(description);
}

// --- Input ---

// What Enter does on the focused element; true when it leaves the menu.
bool Enter(Menu& m) {
  switch (m.focus) {
    case SelField: m.focus = FileList; break;
    case FileList: m.focus = LevelList; break;
    case LevelList: AssignSlot(m); break;
    case ViewButton: ViewWadDescription(m); break;
    case OkButton:
    case CancelButton: return true;
    default: break;
  }
  return false;
}

// The scroll marks beside the three lists: the key each stands for, or 0.
ui::KeyCode ScrollMark(int col, int row) {
  struct Mark {
    int col, row;
    ui::KeyCode code;
  };
  static const Mark marks[] = {
      {16, 7, ui::key::Up},  {16, 8, ui::key::PgUp},  {16, 20, ui::key::PgDn}, {16, 21, ui::key::Down},
      {25, 10, ui::key::Up}, {25, 11, ui::key::PgUp}, {25, 17, ui::key::PgDn}, {25, 18, ui::key::Down},
      {76, 10, ui::key::Up}, {76, 11, ui::key::PgUp}, {76, 12, AltC},          {76, 17, ui::key::PgDn},
      {76, 18, ui::key::Down}};
  for (const Mark& k : marks)
    if (k.col == col && k.row == row) return k.code;
  return 0;
}

// A scroll mark repeats while the button is held; the "C" mark empties every slot once.
void ScrollClick(Menu& m, ui::KeyCode code) {
  if (code == AltC) {
    EmptyAllSlots(m);
    return;
  }
  m.clicked = false;
  if (ui::MouseX == 16) MoveFiles(m, code);
  else if (ui::MouseX == 25) MoveLevels(m, code);
  else MoveSlots(m, code);
  Pace(code);
}

// A left click; true when it leaves the menu.
bool LeftClick(Menu& m) {
  const int r = ui::MouseY;
  m.clicked = true;
  if (ui::MouseIn(20, 4, 76, 4)) {
    m.focus = DirField;
  } else if (ui::MouseIn(63, 6, 76, 6)) {
    m.focus = SelField;
  } else if (ui::MouseIn(4, FileRow, 15, FileRow + FileLines - 1)) {
    if (m.files.top + r - FileRow > WadNameCount()) return false;
    m.files.cursor = r - FileRow;
    SelectFile(m, m.files.Index());
    m.focus = FileList;
  } else if (ui::MouseIn(18, ListRow, 24, ListRow + LevelLines - 1)) {
    if (m.specs.HasLevels && m.levels.top + r - ListRow > int(m.specs.Levels.size())) return false;
    m.levels.cursor = r - ListRow;
    m.focus = LevelList;
    AssignSlot(m);
  } else if (ui::MouseIn(49, ListRow, 49, ListRow + SlotLines - 1)) {
    m.slotList.cursor = r - ListRow;
  } else if (ui::MouseIn(50, ListRow, 75, ListRow + SlotLines - 1)) {
    m.slotList.cursor = r - ListRow;
    m.focus = SlotList;
  } else if (ui::KeyCode code = ScrollMark(ui::MouseX, r)) {
    ScrollClick(m, code);
  } else {
    for (int f = ViewButton; f <= CancelButton; ++f) {
      const ui::ButtonRect& b = ButtonOf(f);
      if (!ui::ButtonClicked(b)) continue;
      m.focus = f;
      return Enter(m);
    }
  }
  return false;
}

void RightClick(Menu& m) {
  const int r = ui::MouseY;
  m.clicked = true;
  if (ui::MouseIn(50, ListRow, 75, ListRow + SlotLines - 1)) {
    m.slotList.cursor = r - ListRow;
    m.focus = SlotList;
    EmptySlot(m);
  } else if (ui::MouseIn(4, FileRow, 15, FileRow + FileLines - 1) && m.files.top + r - FileRow <= WadNameCount()) {
    m.files.cursor = r - FileRow;
    SelectFile(m, m.files.Index());
    m.focus = FileList;
    InsertLevels(m, false);
  }
}

ui::KeyCode ReadOnLine(int x1, int x2, int row, uint8_t restore) {
  ui::SetAttrBox(x1, row, x2, row, 0x1F);
  const ui::KeyCode code = ui::ReadInputCode();
  if (restore != 0) ui::SetAttrBox(x1, row, x2, row, restore);
  return code;
}

// One input for the focused element.
ui::KeyCode ReadFocused(Menu& m) {
  if (m.clicked) ui::ClearClicks();
  m.clicked = false;
  switch (m.focus) {
    case DirField: {
      ui::KeyCode code = ui::EditString(m.dir, 255, 4, 21, 54, "");
      if (code == ui::key::Esc) m.dir = m.prevDir;  // leaving anyway: nothing to check
      else TakeTypedDirectory(m);
      return code;
    }
    case SelField: {
      const std::string before = m.selection;
      ui::KeyCode code = ui::EditString(m.selection, 12, 6, 64, 12, "");
      TakeTypedSelection(m, before);
      return code;
    }
    case FileList: return ReadOnLine(4, 15, FileRow + m.files.cursor, 0);
    case LevelList: return ReadOnLine(19, 24, ListRow + m.levels.cursor, 0x70);
    case SlotList: return ReadOnLine(50, 75, ListRow + m.slotList.cursor, 0x70);
    default: {
      const ui::ButtonRect& b = ButtonOf(m.focus);
      return ui::FocusButton(b);
    }
  }
}

// Handles one input; true when it leaves the menu (the focus then says OK or Cancel).
bool Handle(Menu& m, ui::KeyCode code) {
  switch (code) {
    case ui::key::Enter: return Enter(m);
    case ui::key::Tab: m.focus = m.focus % CancelButton + 1; return false;
    case ui::key::ShiftTab: m.focus = m.focus == DirField ? CancelButton : m.focus - 1; return false;
    case ui::key::Esc: m.focus = CancelButton; return true;
    case ui::key::LeftButton: return LeftClick(m);
    case ui::key::RightButton: RightClick(m); return false;
    case AltC: EmptyAllSlots(m); return false;
    case ui::key::CtrlEnter:
      if (m.focus == FileList) {
        SelectCursorFile(m);
        InsertLevels(m, true);
      } else if (m.focus == SlotList) {
        EmptySlot(m);
      }
      return false;
    default: break;
  }
  if (!IsListKey(code)) return false;
  if (m.focus == FileList) MoveFiles(m, code);
  else if (m.focus == LevelList) MoveLevels(m, code);
  else if (m.focus == SlotList) MoveSlots(m, code);
  Pace(code);
  return false;
}

std::string& StoredDirectory() {
  return players::CurrentPlayer.Game == 1 ? config::ConfigRec.DoomPwadDir : config::ConfigRec.Doom2PwadDir;
}

// The directory the menu starts in: the stored one, or the current directory when that one
// is not there.
std::string StartDirectory() {
  std::string dir = StoredDirectory();
  if (!dir.ends_with("\\")) dir += "\\";
  if (DirectoryExists(dir)) return dir;
  config::MessageBox("Your selected WAD directory does not exists.  Please check it!");
  auto& dos = platform::dos();
  dos.CurrentDir(dos.CurrentDrive(), dir);
  return dir;
}

}  // namespace

void PwadSlotMenu(SlotTable& slots, int slotTop, int slotCursor) {
  const ui::ButtonColours colours(0x70, 0x7F);
  const std::string hotkeys = ui::HotkeyTable;
  const bool upper = ui::UpperCaseInput;
  ui::HotkeyTable = std::string(1, AltCScan);
  ui::UpperCaseInput = true;
  ui::OpenImageAt(screens::PwadMenu, screens::PwadMenuLength, screens::PwadMenuCol, screens::PwadMenuRow,
                  screens::PwadMenuWidth, screens::PwadMenuHeight);
  Menu m;
  m.levelSlots = LevelSlotCount(players::CurrentPlayer.Game);
  m.slots = slots;
  m.slotList = {std::clamp(slotTop, 1, LastSlotTop), std::clamp(slotCursor, 0, SlotLines - 1)};
  m.dir = StartDirectory();
  for (;;) {
    if (m.dir != m.prevDir) ListDirectory(m);
    ui::CursorOff();
    DrawPwadMenu(m);
    if (Handle(m, ReadFocused(m))) break;
  }
  const ui::ButtonRect& b = ButtonOf(m.focus);
  ui::FlashButton(b);
  if (m.focus == OkButton) slots = m.slots;
  ui::CloseWindow();
  ui::HotkeyTable = hotkeys;
  ui::UpperCaseInput = upper;
  StoredDirectory() = m.prevDir;  // the directory last listed
}

}  // namespace wad
