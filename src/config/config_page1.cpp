// Configuration page 1: DOOM's directories and parameters, the PWAD names, the drivers.
#include <array>

#include "config/config_page.h"
#include "config/file_picker.h"
#include "screens/config_page1.h"
#include "ui/image.h"
#include "ui/mouse.h"
#include "ui/strings.h"

namespace config {

namespace {

// Clicks count from one cell left of the field, which is also the left cell of a check box.
constexpr int FieldLeft = 29, FieldRight = 77, ClickLeft = 28;
// Longer than the 49 cells of the field, so a stored text can be wider than what the page shows.
constexpr int TextMax = 65;
constexpr int BoxColumn = 29;
// These are positions in Elements, counted from 1; moving an entry there means changing them and
// Help as well.
constexpr int SerialDriverFocus = 9, AltSerialFocus = 10, NetDriverFocus = 12, AltNetFocus = 13;
// The buttons follow the 14 elements directly, and the four of them end at 18.
constexpr int FirstButton = 15, LastFocus = 18;

// Elements 1..14: their row and, for texts, the field.
struct Element {
  int row;
  std::string ConfigRecord::*text;  // null for a check box
};
// The order is the order of the focus: focus n is entry n - 1, so focus 9 is the serial driver at
// index 8.
const std::array<Element, 14> Elements{{
    {3, &ConfigRecord::DoomDir},
    {4, &ConfigRecord::DoomParams},
    {5, &ConfigRecord::Doom2Dir},
    {6, &ConfigRecord::Doom2Params},
    {9, &ConfigRecord::DoomPwadDir},
    {10, &ConfigRecord::Doom2PwadDir},
    {11, &ConfigRecord::RandomWadName},
    {12, &ConfigRecord::TempWadName},
    {15, &ConfigRecord::SerialDriver},
    {16, nullptr},
    {17, &ConfigRecord::SerialParams},
    {18, &ConfigRecord::NetDriver},
    {19, nullptr},
    {20, &ConfigRecord::NetParams},
}};

// What each element is for, shown while it has the focus.
constexpr const char* Help[LastFocus] = {
    "The directory of DOOM (registered); empty when it is not installed",
    "Parameters added to DOOM's command line",
    "The directory of DOOM 2; empty when it is not installed",
    "Parameters added to DOOM 2's command line",
    "Where the PWAD slot menu starts for DOOM",
    "Where the PWAD slot menu starts for DOOM 2",
    "File name of the randomized PWAD that QX builds",
    "File name of the merged PWAD that QX builds",
    "Enter: choose the serial driver, a program in DOOM's directory",
    "Space: use another serial driver; QX then writes no MODEM.CFG",
    "Parameters for the alternate serial driver",
    "Enter: choose the network driver, a program in DOOM 2's directory",
    "Space: use another network driver with the parameters below",
    "Parameters for the alternate network driver",
    "Save this configuration",
    "Leave without saving",
    "The previous page",
    "The next page",
};

// Any focus other than AltSerialFocus yields the network flag, so call it for the two check boxes
// only.
bool& BoxFlag(ConfigRecord& c, int focus) { return focus == AltSerialFocus ? c.AltSerialDriver : c.AltNetDriver; }

void DrawElement(ConfigRecord& c, int focus) {
  const Element& e = Elements[size_t(focus - 1)];
  if (e.text != nullptr) {
    DrawPageText(c.*e.text, e.row, FieldLeft, FieldRight);
  } else {
    DrawPageBox(BoxColumn, e.row, BoxFlag(c, focus));
  }
}

// A directory is kept without its trailing backslash, and shown so at once.
void TrimDirectories(ConfigRecord& c) {
  // Elements 1 and 3 are DoomDir and Doom2Dir; the PWAD directories are left as typed. One
  // backslash goes per call.
  for (int focus : {1, 3}) {
    std::string& dir = c.*Elements[size_t(focus - 1)].text;
    if (dir.empty() || dir.back() != '\\') continue;
    dir.pop_back();
    DrawElement(c, focus);
  }
}

// The driver picker: DOS programs in the start directory only; the name without its path.
void PickDriver(ConfigRecord& c, int focus, const std::string& startDir) {
  const bool serial = focus == SerialDriverFocus;
  const std::string chosen =
      PickFile(serial ? "Select your Serial Driver" : "Select your Network Driver", startDir, "EXE", true, true);
  // An empty result keeps the driver chosen before.
  if (chosen.empty()) return;
  (serial ? c.SerialDriver : c.NetDriver) = ui::FileNameOf(chosen);
  DrawElement(c, focus);
}

void Toggle(ConfigRecord& c, int focus) {
  bool& flag = BoxFlag(c, focus);
  flag = !flag;
  DrawElement(c, focus);
}

// Runs the focused element; the input that left it.
ui::KeyCode EditElement(ConfigRecord& c, int focus) {
  ShowPageHelp(Help[focus - 1]);
  // Buttons must be dealt with first, because Elements has no entry for a focus of 15 or more.
  if (focus >= FirstButton) return ui::FocusButton(PageButtons[focus - FirstButton]);
  const Element& e = Elements[size_t(focus - 1)];
  // A check box has no text member, so it has to leave here before the member pointer is used
  // below.
  if (e.text == nullptr) return FocusPageBox(BoxColumn, e.row, BoxFlag(c, focus));
  if (focus == SerialDriverFocus || focus == NetDriverFocus) return FocusChoice(e.row, FieldLeft, FieldRight);
  return EditPageText(c.*e.text, TextMax, e.row, FieldLeft, FieldRight);
}

// A left click: the page's result when a button was clicked, else 0.
int Click(ConfigRecord& c, int& focus) {
  for (int b = 0; b < 4; ++b) {
    // Focus moves to the button as well, so the page comes back with it focused on the next visit.
    if (ui::ButtonClicked(PageButtons[b])) {
      focus = FirstButton + b;
      return PageButtonResult[b];
    }
  }
  for (int f = 1; f < FirstButton; ++f) {
    const Element& e = Elements[size_t(f - 1)];
    if (!ui::MouseIn(ClickLeft, e.row, FieldRight, e.row)) continue;
    // On a check box's row only its three cells, 28 to 30, react; a click further right changes
    // neither the flag nor the focus.
    if (e.text == nullptr && !ui::MouseIn(ClickLeft, e.row, ClickLeft + 2, e.row)) return 0;
    focus = f;
    if (e.text == nullptr) Toggle(c, f);
    // A click on the network driver starts its picker in DOOM's directory, as Enter does not.
    if (f == SerialDriverFocus || f == NetDriverFocus) PickDriver(c, f, c.DoomDir);
    return 0;
  }
  return 0;
}

// Applies the input that ended EditElement and returns a page result, or 0 to stay on the page.
// Text fields have stored their changes by then, so only movement, pickers, check boxes and
// buttons remain.
int Act(ConfigRecord& c, int& focus, ui::KeyCode code) {
  // The test is whether a value is present, not whether it is nonzero: a Tab yields 0 and still
  // returns here.
  if (const std::optional<int> moved = MoveOnPage(focus, code, FirstButton - 1, LastFocus)) return *moved;
  const bool onButton = focus >= FirstButton;
  switch (code) {
    case ui::key::Enter:
      // Focus 17 gives index 2, which is PagePrev.
      if (onButton) return PageButtonResult[focus - FirstButton];
      if (focus == SerialDriverFocus) PickDriver(c, focus, c.DoomDir);
      else if (focus == NetDriverFocus) PickDriver(c, focus, c.Doom2Dir);
      else ++focus;
      return 0;
    case ui::key::Space:
      // On a button or any other element Space does nothing.
      if (focus == AltSerialFocus || focus == AltNetFocus) Toggle(c, focus);
      return 0;
    case ui::key::LeftButton:
      return Click(c, focus);
    default:
      return 0;
  }
}

}  // namespace

// Runs the page until a button or a page key gives a result. Edits go straight into c, also when
// the result is PageExit, so keeping or dropping them is up to the caller. On entry focus must lie
// in 1 to 18, as it indexes Help and the tables unchecked.
PageResult ConfigPage1(ConfigRecord& c, int& focus) {
  ui::DrawImage(1, 1, screens::ConfigPage1, screens::ConfigPage1Length);
  for (int f = 1; f < FirstButton; ++f) DrawElement(c, f);
  for (;;) {
    TrimDirectories(c);
    const ui::KeyCode code = EditElement(c, focus);
    const int result = Act(c, focus, code);
    if (result != 0) {
      // The last edit may have left a backslash, and the trim at the top of the loop is not
      // reached again.
      TrimDirectories(c);
      return PageResult(result);
    }
  }
}

}  // namespace config
