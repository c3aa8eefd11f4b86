/*
 * Asks a new user for the four game and PWAD directories, stores them in ConfigRec and fills the
 * utility list with the games' setup programs. InstallationMenu hands its defaults to
 * AskInstallation, whose loop lets the focused element read a key, has Act turn it into a focus
 * move or an outcome, and lets Refusal veto a finish. ConfigRec is touched only after the answers
 * pass; a cancel ends the program instead. BuildUtilityEntries reads DoomDir and Doom2Dir from
 * ConfigRec, so they must be set before it is called.
 */
#include "config/install.h"

#include <array>
#include <string>

#include "config/config_rec.h"
#include "config/message_box.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "screens/installation.h"
#include "ui/buttons.h"
#include "ui/console.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"
#include "utils/utility_list.h"

namespace config {

namespace {

constexpr int FieldCount = 4;
// Focus 1 to 4 are the fields, so a field's array index is focus - 1; the buttons follow as 5 and
// 6.
constexpr int OkFocus = 5, CancelFocus = 6;
constexpr int FieldRows[FieldCount] = {10, 13, 16, 19};
constexpr int FieldX1 = 6, FieldX2 = 65, FieldMax = 60;
constexpr uint8_t FieldRestAttr = 0x07;

constexpr ui::ButtonRect OkButton{55, 21, 66, 23}, CancelButton{67, 21, 78, 23};

// Alt-O and Alt-C come as the first and second hotkey.
constexpr char HotkeyScans[] = {0x18, 0x2E, 0};
constexpr ui::KeyCode AltO = ui::key::HotkeyBase + 1, AltC = ui::key::HotkeyBase + 2;

const ui::ButtonRect& ButtonOf(int focus) { return focus == OkFocus ? OkButton : CancelButton; }

// The first refusal that applies to the answers, or "" when they pass.
std::string Refusal(const std::array<std::string, FieldCount>& answers) {
  // An empty answer means that game is not installed and skips its check, so one game is enough.
  // The two PWAD directories are not checked.
  if (answers[0].empty() && answers[1].empty()) return "You must have at least one of the two DOOM games installed.";
  if (!answers[0].empty() && !rtl::Exists(ui::JoinPath(answers[0], "DOOM.WAD")))
    return "DOOM (Registered) does not exists in the directory you have entered.";
  if (!answers[1].empty() && !rtl::Exists(ui::JoinPath(answers[1], "DOOM2.WAD")))
    return "DOOM 2 - HOE does not exists in the directory you have entered.";
  return "";
}

enum class Outcome { None, Finish, Cancel };

// One key or click: the new focus, and whether it asks to finish or to cancel.
Outcome Act(ui::KeyCode code, int& focus) {
  using namespace ui::key;
  const bool onButton = focus >= OkFocus;
  switch (code) {
    case Enter:
      if (!onButton) {
        // Enter steps on like Tab: from field 4 it reaches 4 % 6 + 1 = 5, the OK button.
        focus = focus % CancelFocus + 1;
        return Outcome::None;
      }
      return focus == OkFocus ? Outcome::Finish : Outcome::Cancel;
    case Tab: case Down: focus = focus % CancelFocus + 1; return Outcome::None;
    case ShiftTab: case Up: focus = focus == 1 ? CancelFocus : focus - 1; return Outcome::None;
    case Left: case Right:
      if (onButton) focus = focus == OkFocus ? CancelFocus : OkFocus;
      return Outcome::None;
    case Esc: case AltC: return Outcome::Cancel;
    case AltO: return Outcome::Finish;
    case LeftButton:
      for (int f = 0; f < FieldCount; ++f)
        if (ui::MouseIn(5, FieldRows[f], 76, FieldRows[f])) focus = f + 1;
      if (ui::ButtonClicked(OkButton)) {
        // The focus goes along with the click, so after a refusal it stays on OK.
        focus = OkFocus;
        return Outcome::Finish;
      }
      if (ui::ButtonClicked(CancelButton)) {
        focus = CancelFocus;
        return Outcome::Cancel;
      }
      return Outcome::None;
    default: return Outcome::None;
  }
}

void DrawAnswer(const std::string& text, int field) {
  ui::ClearBox(FieldX1, FieldRows[field], FieldX2, FieldRows[field], FieldRestAttr);
  ui::WriteAt(text, FieldRows[field], FieldX1, FieldRestAttr);
}

// Never returns, which is what lets InstallationMenu store the answers after the cancel check
// without an else.
[[noreturn]] void InstallLater() {
  ui::TextViewport = {1, 1, 80, 25};
  ui::CurrentAttr = 0x07;
  ui::ClearViewport();
  ui::WriteLine("Ok, maybe you will want to install QX later.");
  platform::Terminate(1);
}

// The menu's window until its answers are taken or it is cancelled.
Outcome AskInstallation(std::array<std::string, FieldCount>& answers) {
  // The hotkey table is global, so it is put back before returning; the loop below has no other
  // way out.
  const std::string prevHotkeys = ui::HotkeyTable;
  const ui::ButtonColours colours(0x10, 0x1F);
  ui::HotkeyTable = HotkeyScans;
  ui::OpenImageWindow(1, 1, 80, 25, screens::Installation, screens::InstallationLength, true);
  for (int f = 0; f < FieldCount; ++f) DrawAnswer(answers[size_t(f)], f);

  int focus = 1;
  Outcome outcome = Outcome::None;
  while (outcome == Outcome::None) {
    ui::DrawButtonIn(OkButton);
    ui::DrawButtonIn(CancelButton);
    ui::KeyCode code;
    ui::ClearClicks();  // a click is acted on once
    if (focus < OkFocus) {
      code = ui::EditTextField(answers[size_t(focus - 1)], FieldMax, FieldRows[focus - 1], FieldX1, FieldX2);
      DrawAnswer(answers[size_t(focus - 1)], focus - 1);
    } else {
      const ui::ButtonRect& b = ButtonOf(focus);
      code = ui::FocusButton(b);
    }
    outcome = Act(code, focus);
    if (outcome == Outcome::Finish) {
      // The OK button, by key or click, and Alt-O all pass through this check. A refusal resets
      // the outcome, and the loop goes on with the answers as typed.
      if (const std::string refusal = Refusal(answers); !refusal.empty()) {
        MessageBox(refusal);
        outcome = Outcome::None;
      }
    }
  }
  const ui::ButtonRect& pressed = outcome == Outcome::Finish ? OkButton : CancelButton;
  ui::FlashButton(pressed);
  ui::CloseWindow();
  ui::HotkeyTable = prevHotkeys;
  return outcome;
}

}  // namespace

void InstallationMenu() {
  // The order is the one of FieldRows and of the four assignments below.
  std::array<std::string, FieldCount> answers = {"C:\\DOOM", "C:\\DOOM2", "C:\\DOOM\\WADS", "C:\\DOOM2\\WADS"};
  const Outcome outcome = AskInstallation(answers);
  if (outcome == Outcome::Cancel) InstallLater();
  ConfigRec.DoomDir = answers[0];
  ConfigRec.Doom2Dir = answers[1];
  ConfigRec.DoomPwadDir = answers[2];
  ConfigRec.Doom2PwadDir = answers[3];
}

void BuildUtilityEntries() {
  struct Setup {
    const std::string& dir;
    const char* name;
  };
  const Setup setups[] = {{ConfigRec.DoomDir, "id Software's DOOM SETUP program"},
                          {ConfigRec.Doom2Dir, "id Software's DOOM 2:HOE SETUP program"}};
  utils::UtilityCount = 0;
  for (const Setup& s : setups) {
    if (s.dir.empty()) continue;
    std::string path = ui::JoinPath(s.dir, "SETUP.EXE");
    if (!rtl::Exists(path)) continue;
    if (path.size() > 65) path.resize(65);
    // The slot is the running count, so DOOM 2 takes entry 0 when DOOM has no SETUP.EXE.
    utils::Utilities[size_t(utils::UtilityCount++)] = {s.name, path, ""};
  }
  // Saved even when no setup program was found, so the list is then stored with no entries.
  utils::SaveUtilities();
}

}  // namespace config
