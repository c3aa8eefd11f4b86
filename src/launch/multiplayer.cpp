/*
 * Starts net games by running a serial or network driver with the game's command line and the
 * driver's own switches. A launch first checks that the game's program has a net game, then
 * collects what the driver needs from the configuration or from a dialog, and only then builds the
 * command line. BuildLaunch and RunLaunch share the global CommandLine, so the build must come
 * before the run, and an empty line after it ends the launch quietly. The two dialogs are key
 * loops that return an item number, which the launch turns into a telephone number or a node
 * count.
 */
#include "launch/multiplayer.h"

#include "config/config_rec.h"
#include "config/message_box.h"
#include "launch/build_launch.h"
#include "launch/launch_run.h"
#include "platform/machine.h"
#include "players/player_files.h"
#include "screens/manual_dial.h"
#include "screens/network_setup.h"
#include "ui/buttons.h"
#include "ui/cursor.h"
#include "ui/fields.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace launch {

namespace {

using ui::ButtonRect;

const std::string SerialTitle = "your Serial Driver";
const std::string NetTitle = "your IPX network Driver";

// With an alternative driver the user's own parameters replace the built switches as a whole. The
// result starts with a blank in the built case, so that further switches can be appended directly.
std::string SerialSwitches() {
  const config::ConfigRecord& c = config::ConfigRec;
  if (c.AltSerialDriver) return c.SerialParams;
  std::string s = " -com" + std::to_string(c.ComPort);
  if (c.UartBase != 0) s += " -uart 0x" + ui::HexWord(uint16_t(c.UartBase));
  if (c.Irq != 0) s += " -uart " + std::to_string(c.Irq);
  return s;
}

// An empty socket leaves -port out. Three players and the socket 5 give " -nodes 3 -port 5".
std::string NetworkSwitches(int players) {
  const config::ConfigRecord& c = config::ConfigRec;
  if (c.AltNetDriver) return c.NetParams;
  std::string s = " -nodes " + std::to_string(players);
  if (!c.NetSocket.empty()) s += " -port " + c.NetSocket;
  return s;
}

// A game whose engine has no net game says so before anything else happens.
bool NoNetGame() {
  // The full path is needed because the check looks at the program itself, before the game's
  // directory is made current. An empty answer means that a net game is possible.
  const std::string program = platform::dos().FullPath(ui::JoinPath(GameDir(), GameProgram()));
  const std::string why = platform::Current().exec().NoNetGame(program);
  if (!why.empty()) config::MessageBox(why);
  return !why.empty();
}

// BuildLaunch and, unless it was abandoned, the serial driver's run.
void SerialGame(const std::string& switches) {
  BuildLaunch();
  if (CommandLine.empty()) return;
  RunLaunch(config::ConfigRec.SerialDriver, SerialTitle, SerialSwitches() + switches, true);
}

// --- Manual Dial ---------------------------------------------------------------------------

enum DialItem { Number = 1, Call = 2, Forget = 3 };
// Indexed by DialItem. Entry 0 belongs to no item and Number is a text field, so both stay empty.
constexpr ButtonRect DialButtons[4] = {{}, {}, {14, 14, 34, 16}, {35, 14, 52, 16}};

// Returns Call or Forget, never Number. The typed text is left in `number` in both cases, so the
// caller must drop it after Forget.
int RunManualDial(std::string& number) {
  int item = Number, drawn = 0;
  for (;;) {
    // Both buttons are redrawn plain when the focus has moved, which takes the focus look off the
    // one left. `drawn` starts at 0, which is no item, so the first pass draws them too.
    if (item != drawn) {
      ui::DrawButtonIn(DialButtons[Call]);
      ui::DrawButtonIn(DialButtons[Forget]);
      drawn = item;
    }
    ui::KeyCode code = item == Number ? ui::EditWordField(number, 23, 12, 16, 65) : ui::FocusButton(DialButtons[item]);
    switch (code) {
      case ui::key::Enter:
        // Enter in the number field only moves on to Call, so a typed number needs a second Enter
        // to be dialled.
        if (item != Number) return item;
        item = Call;
        break;
      case ui::key::Tab: case ui::key::Right: case ui::key::Down:
        item = item == Forget ? Number : item + 1;
        break;
      case ui::key::ShiftTab: case ui::key::Up: case ui::key::Left:
        item = item == Number ? Forget : item - 1;
        break;
      case ui::key::Esc:
        return Forget;
      case ui::key::LeftButton:
        if (ui::MouseIn(15, 12, 65, 12)) item = Number;
        else if (ui::ButtonClicked(DialButtons[Call])) return Call;
        else if (ui::ButtonClicked(DialButtons[Forget])) return Forget;
        break;
      default:
        break;
    }
  }
}

// --- Network Setup -------------------------------------------------------------------------

constexpr ButtonRect NetButtons[5] = {{}, {29, 11, 51, 13}, {29, 14, 51, 16}, {29, 17, 51, 19}, {29, 21, 51, 23}};
// The last index of NetButtons, at which the focus wraps. The player choices lie below it.
constexpr int NetCancel = 4;

int RunNetworkSetup() {
  int s = 1;
  for (;;) {
    ui::CursorOff();
    for (int b = 1; b <= NetCancel; ++b) {
      if (b == s) ui::DrawButtonInFocus(NetButtons[b]);
      else ui::DrawButtonIn(NetButtons[b]);
    }
    switch (ui::ReadInputCode()) {
      case ui::key::Enter:
        return s;
      case ui::key::Tab: case 17:  // Alt-W
        s = s == NetCancel ? 1 : s + 1;
        break;
      case ui::key::ShiftTab: case 16:  // Alt-Q
        s = s == 1 ? NetCancel : s - 1;
        break;
      case ui::key::Esc:
        return NetCancel;
      case ui::key::LeftButton:
        for (int b = 1; b <= NetCancel; ++b)
          if (ui::ButtonClicked(NetButtons[b])) return b;
        break;
      default:
        break;
    }
  }
}

}  // namespace

std::string ManualDialDialog() {
  ui::ButtonColours colours(0x50, 0x5D);
  ui::OpenImageWindow(13, 7, 67, 17, screens::ManualDialImage, screens::ManualDialImageLength, true);
  std::string number;
  int chosen = RunManualDial(number);
  // A mouse click can choose one button while the other has the focus, so both are drawn plain
  // before the chosen one flashes.
  ui::DrawButtonIn(DialButtons[Call]);
  ui::DrawButtonIn(DialButtons[Forget]);
  ui::FlashButton(DialButtons[chosen == Call ? Call : Forget]);
  ui::CloseWindow();
  // Call with nothing typed gives the same empty result as Forget.
  return chosen == Call ? number : "";
}

int NetworkSetupDialog() {
  ui::ButtonColours colours(0x10, 0x19);
  ui::OpenImageWindow(26, 5, 54, 25, screens::NetworkSetupImage, screens::NetworkSetupImageLength, true);
  int chosen = RunNetworkSetup();
  ui::FlashButton(NetButtons[chosen]);
  ui::CloseWindow();
  return chosen;
}

void DialGame() {
  if (players::CurrentIndex == 1) {
    config::MessageBox("Duh:  You can't call the default player.  Reality Check!");
    return;
  }
  if (NoNetGame()) return;
  std::string number = players::CurrentKey.DataPhone;
  // The dialog is the fallback for a player without a stored number.
  if (number.empty()) number = ManualDialDialog();
  // Tested before the prefix is added, since a prefix alone would make a cancelled number look
  // like one to dial.
  if (number.empty()) return;
  // A number stored before its field refused such values must not reach the command.
  number = config::ConfigRec.DialPrefix + number;
  if (!OneWordOrReport(config::ConfigRec.SerialDriver, "The number to dial", number)) return;
  SerialGame(" -dial " + number);
}

void AnswerGame() {
  if (!NoNetGame()) SerialGame(" -answer");
}
void NullModemGame() {
  if (!NoNetGame()) SerialGame(" -null");
}

void NetworkGame() {
  if (NoNetGame()) return;
  int choice = NetworkSetupDialog();
  if (choice == NetCancel) return;
  const config::ConfigRecord& c = config::ConfigRec;
  // The socket matters only when NetworkSwitches will use it; an alternative driver gets NetParams
  // instead.
  if (!c.AltNetDriver && !OneWordOrReport(c.NetDriver, "The network socket", c.NetSocket)) return;
  BuildLaunch();
  if (CommandLine.empty()) return;
  // The choice is one less than the player count: choice 1 becomes "-nodes 2", choice 3 "-nodes
  // 4".
  RunLaunch(config::ConfigRec.NetDriver, NetTitle, NetworkSwitches(choice + 1), true);
}

}  // namespace launch
