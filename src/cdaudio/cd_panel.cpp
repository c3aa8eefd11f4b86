#include "cdaudio/cd_panel.h"

#include <algorithm>
#include <array>
#include <string>

#include "cdaudio/mscdex.h"
#include "config/message_box.h"
#include "platform/machine.h"
#include "screens/cd_panel.h"
#include "ui/buttons.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/window.h"

namespace cdaudio {

namespace {

// How long one wait for input lasts before the panel refreshes.
constexpr int RefreshMs = 100;

// Focus 1..7: previous, play/pause, next, stop, Eject, Close, Main Menu.
constexpr std::array<ui::ButtonRect, 7> Buttons{{{13, 14, 17, 16},
                                                {18, 14, 21, 16},
                                                {22, 14, 26, 16},
                                                {27, 14, 30, 16},
                                                {46, 14, 54, 16},
                                                {58, 14, 66, 16},
                                                {34, 14, 42, 17}}};
constexpr int PreviousTrack = 1, PlayPause = 2, NextTrack = 3, StopButton = 4, EjectButton = 5, CloseButton = 6,
              MainMenu = 7;

enum Display : uint8_t { DoorOpen = 1, NoDisc = 2, Stopped = 3, Paused = 4, Playing = 5, NoAudio = 6, Redraw = 255 };

constexpr uint8_t StatusAttr = 0x7A;
constexpr uint8_t StateAttr = 0x72;
constexpr uint8_t TrackAttr = 0x7F;  // a number of the disc's tracks
constexpr uint8_t DimAttr = 0x70;    // a number with no track behind it
constexpr int GridRow = 21;
constexpr int GridTracks = 30;
constexpr int MarkerFirst = 28, MarkerLast = 68;

struct PanelState {
  int focus = PreviousTrack;
  int previousFocus = -1;  // -1: draw the buttons
  int selected = 1;
  int shownTrack = 0;   // the highlighted number; 0 none
  int shownCount = -1;  // the track count the grid was coloured for
  uint8_t display = Redraw;
  int marker = MarkerFirst;
  CdTime position;
  bool discLoaded = false;  // at the last refresh
};

bool DiscLoaded() { return CdState.DiscPresent && !CdState.DoorOpen; }

int FirstSelection() { return std::max<int>(CdTracks.FirstAudio, 1); }

std::string TwoDigits(int n) {
  n = std::clamp(n, 0, 99);
  return std::string{char('0' + n / 10), char('0' + n % 10)};
}

// Track t's cell in the grid: four columns from `col`; false outside the grid.
bool GridCell(int t, int& col, int& row) {
  if (t < 1 || t > GridTracks) return false;
  row = t <= 15 ? GridRow : GridRow + 1;
  col = 10 + 4 * ((t - 1) % 15);
  return true;
}

void ColourTrack(int t, uint8_t attr) {
  int col = 0, row = 0;
  if (GridCell(t, col, row)) ui::SetAttrBox(col, row, col + 3, row, attr);
}

// The numbers of the disc's audio tracks brighter, the others dim.
void ColourGrid() {
  ui::SetAttrBox(10, GridRow, 70, GridRow + 1, DimAttr);
  if (CdAudioTrackCount() == 0) return;
  const int first = CdTracks.FirstAudio, last = std::min<int>(CdTracks.LastTrack, GridTracks);
  for (int row : {GridRow, GridRow + 1}) {
    const int lo = std::max(first, row == GridRow ? 1 : 16), hi = std::min(last, row == GridRow ? 15 : 30);
    int col1 = 0, col2 = 0, r = 0;
    if (lo <= hi && GridCell(lo, col1, r) && GridCell(hi, col2, r)) ui::SetAttrBox(col1, row, col2 + 2, row, TrackAttr);
  }
}

void Highlight(PanelState& p, int t, uint8_t attr) {
  if (p.shownTrack != 0) ColourTrack(p.shownTrack, TrackAttr);
  ColourTrack(t, attr);
  p.shownTrack = t;
}

void ClearStatus() { ui::ClearBox(11, 10, 68, 11, 0x77); }
void PlayFace(const char* face) { ui::WriteAt(face, 15, 19, 0x71); }

void TrackLine(int track) {
  ui::WriteAt("Track : " + TwoDigits(track) + " of " + TwoDigits(CdTracks.LastTrack), 10, 15, StatusAttr);
}

void IndexLine(const CdTime& t) {
  ui::WriteAt("Index : " + TwoDigits(t.Minute) + ":" + TwoDigits(t.Second) + ":" + TwoDigits(t.Frame), 10, 49,
              StatusAttr);
}

// A state whose whole display is one line: door open, no disc, no audio.
void ShowNotice(PanelState& p, Display state) {
  if (p.display == state) return;
  ClearStatus();
  PlayFace(">>");
  if (state == DoorOpen) ui::WriteAt("-- CD Door open, please load a CD --", 10, 15, StatusAttr);
  else if (state == NoDisc) ui::WriteAt("-- NO CD PRESENT IN CD-ROM DRIVE --", 10, 15, 0xFA);
  else ui::WriteAt("-- NO AUDIO TRACKS ON THIS CD --", 10, 15, StatusAttr);
  p.display = state;
}

void ShowPlaying(PanelState& p) {
  p.selected = p.position.Track;
  IndexLine(p.position);
  TrackLine(p.selected);
  ui::WriteAt("<< PLAYING >> ", 11, 15, StateAttr);
  PlayFace("\xB3\xB3");
  // The marker moves one column a refresh.
  ui::WriteAt(" ", 11, p.marker == MarkerFirst ? MarkerLast : p.marker - 1, 0x77);
  ui::WriteAt("\xFE", 11, p.marker, 0x07);
  p.marker = p.marker >= MarkerLast ? MarkerFirst : p.marker + 1;
  if (p.selected != p.shownTrack || p.display != Playing) Highlight(p, p.selected, 0x1F);
  p.display = Playing;
}

void UpdateCdPanel(PanelState& p) {
  p.position = CdPosition();
  // A disc loaded while the panel is open is read as the panel reads one when it opens.
  if (DiscLoaded() && !p.discLoaded) {
    CdReadToc();
    p.selected = FirstSelection();
    p.display = Redraw;
    p.position = CdPosition();
  }
  p.discLoaded = DiscLoaded();
  const int count = CdAudioTrackCount();
  if (count != p.shownCount) {
    ColourGrid();
    p.shownCount = count;
    p.shownTrack = 0;
  }
  if (CdState.DoorOpen || !CdState.DiscPresent) {
    ShowNotice(p, CdState.DoorOpen ? DoorOpen : NoDisc);
  } else if (count == 0) {
    ShowNotice(p, NoAudio);
  } else if (CdState.Playing) {
    ShowPlaying(p);
  } else if (CdState.Paused) {
    if (p.display == Paused) return;
    p.selected = p.position.Track;
    ClearStatus();
    TrackLine(p.selected);
    IndexLine(p.position);
    PlayFace(">>");
    ui::WriteAt("<< PAUSED >>  ", 11, 15, StateAttr);
    p.display = Paused;
  } else if (p.display != Stopped) {
    ClearStatus();
    PlayFace(">>");
    TrackLine(p.selected);
    ui::WriteAt("<< STOPPED >> ", 11, 15, StateAttr);
    Highlight(p, p.selected, 0x4F);
    p.display = Stopped;
  }
}

// Refreshes the panel until a key waits or a button is down, then reads it as ReadInput
// does. Each wait blocks until input arrives or the refresh is due.
ui::KeyCode WaitCdKey(PanelState& p) {
  platform::Keyboard& keyboard = platform::keyboard();
  for (;;) {
    UpdateCdPanel(p);
    // Looking at the keyboard lets the mouse report: the buttons count from before the look too.
    uint8_t left = ui::LeftButton, right = ui::RightButton;
    if (keyboard.KeyPressed()) {
      uint8_t character = 0;
      return ui::ReadInput(character);
    }
    left |= ui::LeftButton;
    right |= ui::RightButton;
    if (left == 1) return ui::key::LeftButton;
    if (right == 1) return ui::key::RightButton;
    keyboard.WaitInput(RefreshMs);
  }
}

void DrawButtons(PanelState& p) {
  for (const ui::ButtonRect& b : Buttons) ui::DrawButtonIn(b);
  ui::DrawButtonInFocus(Buttons[size_t(p.focus - 1)]);
  p.previousFocus = p.focus;
}

// Previous, next and a track from the grid: a playing disc plays on from t, a paused one
// stands paused at its start, a stopped one only moves the selection.
void GoToTrack(PanelState& p, int t) {
  t = std::clamp(t, int(CdTracks.FirstAudio), int(CdTracks.LastTrack));
  if (!CdHasTrack(t)) return;
  if (CdState.Playing) {
    CdRestartAt(t);
  } else if (CdState.Paused) {
    CdState.Paused = false;
    CdPlayTrack(t);
    CdPause();
  } else if (!CdState.DoorOpen && CdState.DiscPresent) {
    p.selected = t;
  }
  p.display = Redraw;
}

int CurrentTrack(const PanelState& p) {
  return CdState.Playing || CdState.Paused ? p.position.Track : p.selected;
}

// Runs the button's action; true when it closes the panel.
bool Act(PanelState& p, int button) {
  switch (button) {
    case PreviousTrack: GoToTrack(p, CurrentTrack(p) - 1); break;
    case PlayPause:
      if (CdState.Playing) CdPause();
      else CdPlayTrack(p.selected);
      break;
    case NextTrack: GoToTrack(p, CurrentTrack(p) + 1); break;
    case StopButton: CdStopReset(); break;
    case EjectButton: CdEject(); break;
    case CloseButton: CdCloseTray(); break;
    case MainMenu: return true;
    default: break;
  }
  return false;
}

bool Click(PanelState& p) {
  if (ui::MouseIn(10, GridRow, 10 + 4 * 15 - 1, GridRow + 1)) {
    const int t = (ui::MouseX - 10) / 4 + (ui::MouseY == GridRow ? 1 : 16);
    if (CdHasTrack(t)) GoToTrack(p, t);
    return false;
  }
  for (int b = 1; b <= int(Buttons.size()); ++b) {
    if (!ui::ButtonClicked(Buttons[size_t(b - 1)])) continue;
    p.focus = b;
    DrawButtons(p);
    ui::FlashButton(Buttons[size_t(b - 1)]);
    return Act(p, b);
  }
  return false;
}

}  // namespace

void CdPanel() {
  const ui::ButtonColours colours(0x70, 0x7F);
  CdReadToc();
  if (!CdPresent()) {
    config::MessageBox("You need to have MSCDEX loaded for CD-ROM audio support!");
    return;
  }
  ui::OpenImageAt(screens::CdPanel, screens::CdPanelLength, screens::CdPanelCol, screens::CdPanelRow,
                  screens::CdPanelWidth, screens::CdPanelHeight);
  ui::CursorOff();
  PanelState p;
  p.selected = CdState.Playing || CdState.Paused ? CdPosition().Track : FirstSelection();
  p.discLoaded = DiscLoaded();
  for (bool done = false; !done;) {
    ui::ClearClicks();  // the pacing delay of every input loop
    if (p.focus != p.previousFocus) DrawButtons(p);
    switch (WaitCdKey(p)) {
      case ui::key::Enter: done = Act(p, p.focus); break;
      case ui::key::Tab:
      case ui::key::Right: p.focus = p.focus % MainMenu + 1; break;
      case ui::key::ShiftTab:
      case ui::key::Left: p.focus = (p.focus + MainMenu - 2) % MainMenu + 1; break;
      case ui::key::Esc: done = true; break;
      case ui::key::LeftButton: done = Click(p); break;
      default: break;
    }
  }
  ui::CloseWindow();
}

}  // namespace cdaudio
