// Configuration page 2: the serial line, the modem strings, the network socket, the DOS shell.

#include "config/config_page.h"
#include "config/message_box.h"
#include "config/text_viewer.h"
#include "platform/rtl.h"
#include "screens/config_page2.h"
#include "ui/draw.h"
#include "ui/fields.h"
#include "ui/image.h"
#include "ui/mouse.h"
#include "ui/strings.h"

namespace config {

namespace {

constexpr char InitStringList[] = "INITSTR.LST";
constexpr int TextMax = 65;
// Focus numbers 15 to 18 are the page buttons and 19 is the view button, so focus - FirstButton
// gives an index of 0 to 3 into PageButtons and PageButtonResult.
constexpr int FirstButton = 15, ViewFocus = 19, LastFocus = 19;
constexpr ui::ButtonRect ViewButton{35, 22, 62, 24};
// The order is tied to Places and Help, which are indexed by focus - 1: a new element needs an
// entry at the same position in each, and moves FirstButton.
enum Focus { ComPortFocus = 1, BaudFocus, UartFocus, IrqFocus, Player1Focus, Player2Focus, Uart8250Focus,
             InitFocus, HangupFocus, PrefixFocus, SocketFocus, ShellFocus, DiskFocus, EmsFocus };

// Elements 1..14: where they sit. Boxes have one column, fields two.
struct Place {
  int row, x1, x2;
};
constexpr Place Places[14] = {{7, 17, 18},  {7, 37, 43},  {7, 57, 61},  {7, 73, 75},  {8, 23, 23},
                              {8, 47, 47},  {8, 72, 72},  {10, 22, 76}, {11, 22, 76}, {12, 22, 76},
                              {16, 22, 27}, {19, 28, 77}, {20, 34, 34}, {20, 52, 52}};

// What each element is for, shown while it has the focus.
constexpr const char* Help[LastFocus] = {
    "The serial port, 1 to 4",
    "The line speed, up to 10 characters",
    "The UART's address in hexadecimal, 0 to FFFF; 0 takes the port's own",
    "The UART's interrupt line in hexadecimal, 0 to FF; 0 takes the port's own",
    "Always player 1 in serial games",
    "Always player 2 in serial games",
    "Treat the UART as an 8250",
    "Sent to the modem before dialling or answering",
    "Sent to the modem to hang up",
    "Sent before the number when dialling",
    "The network socket number; empty passes none",
    "The command interpreter for the DOS shell",
    "QX swaps itself to disk while another program runs",
    "QX swaps itself to EMS memory while another program runs",
    "Save this configuration",
    "Leave without saving",
    "The previous page",
    "The next page",
    "Show INITSTR.LST, a list of modem initialization strings",
};

// The page's state beside the working copy: the swap pair shows two boxes for one field.
struct Page {
  // Both are references into the caller, so an edit lands in the working copy at once and the
  // focus is kept for the next time the page opens.
  ConfigRecord& c;
  int& focus;
  bool disk, ems;
};

// Points into the record, so callers edit the field in place. Null marks an element that is not a
// text, which is how DrawElement and EditElement tell the kinds apart.
std::string* Text(ConfigRecord& c, int focus) {
  switch (focus) {
    case BaudFocus: return &c.BaudRate;
    case InitFocus: return &c.ModemInit;
    case HangupFocus: return &c.ModemHangup;
    case PrefixFocus: return &c.DialPrefix;
    case SocketFocus: return &c.NetSocket;
    case ShellFocus: return &c.ShellPath;
    default: return nullptr;
  }
}

// Like Text, for the boxes. The swap pair answers with the page's own flags, so a change there
// reaches the record through SwapTo in Toggle.
bool* Box(Page& p, int focus) {
  switch (focus) {
    case Player1Focus: return &p.c.ForcePlayer1;
    case Player2Focus: return &p.c.ForcePlayer2;
    case Uart8250Focus: return &p.c.Force8250;
    case DiskFocus: return &p.disk;
    case EmsFocus: return &p.ems;
    default: return nullptr;
  }
}

void DrawNumber(const std::string& text, const Place& at) {
  ui::ClearBox(at.x1, at.row, at.x2, at.row, PageFieldAttr);
  ui::WriteAt(text, at.row, at.x1, PageFieldAttr);
}

// Valid for focus 1 to 14, the range of Places.
void DrawElement(Page& p, int focus) {
  const Place& at = Places[focus - 1];
  if (std::string* text = Text(p.c, focus)) return DrawPageText(*text, at.row, at.x1, at.x2);
  if (bool* box = Box(p, focus)) return DrawPageBox(at.x1, at.row, *box);
  if (focus == ComPortFocus) DrawNumber(ui::IntToText(p.c.ComPort), at);
  // UartBase is a signed 16-bit field; the cast passes on its bits, so a stored -1 is shown as
  // FFFF.
  if (focus == UartFocus) DrawNumber(ui::HexWord(uint16_t(p.c.UartBase)), at);
  if (focus == IrqFocus) DrawNumber(ui::HexByte(p.c.Irq), at);
}

// The other box of an exclusive pair, or 0.
int Partner(int focus) {
  switch (focus) {
    case Player1Focus: return Player2Focus;
    case Player2Focus: return Player1Focus;
    case DiskFocus: return EmsFocus;
    case EmsFocus: return DiskFocus;
    default: return 0;
  }
}

// A box switched on switches its partner off; switched off, it leaves the partner off.
void Toggle(Page& p, int focus) {
  // The pointer is used unchecked, so the focus must be one that Box knows. Example: with disk on,
  // switching EMS on sets ems, clears disk and makes SwapTo 2.
  bool& box = *Box(p, focus);
  box = !box;
  const int partner = Partner(focus);
  if (box && partner != 0) *Box(p, partner) = false;
  // Must follow the clearing of the partner, since it reads p.disk: switching EMS on has to find
  // disk already off to store 2.
  if (focus == DiskFocus || focus == EmsFocus) p.c.SwapTo = p.disk ? 1 : 2;
  DrawElement(p, focus);
  if (partner != 0) DrawElement(p, partner);
}

void ViewInitStrings() {
  if (rtl::Exists(InitStringList)) {
    ViewTextFile(InitStringList);
  } else {
    MessageBox("The Modem Initialization String listing could not be found.");
  }
}

// Runs one element and returns the key or click that ended it. The value has been stored by then;
// Act decides what the key does.
ui::KeyCode EditElement(Page& p) {
  const int focus = p.focus;
  ShowPageHelp(Help[focus - 1]);
  // Tested before the page buttons because 19 - FirstButton is 4, one past their last index.
  if (focus == ViewFocus) return ui::FocusButton(ViewButton);
  if (focus >= FirstButton) return ui::FocusButton(PageButtons[focus - FirstButton]);
  const Place& at = Places[focus - 1];
  if (std::string* text = Text(p.c, focus)) {
    const int max = focus == BaudFocus ? 10 : TextMax;
    // The dial prefix and the socket become one word of a driver's command line.
    return EditPageText(*text, max, at.row, at.x1, at.x2, focus == PrefixFocus || focus == SocketFocus);
  }
  if (bool* box = Box(p, focus)) return FocusPageBox(at.x1, at.row, *box);
  ui::KeyCode code;
  ui::ClearClicks();  // as for the text fields
  if (focus == ComPortFocus) {
    code = ui::EditIntField(p.c.ComPort, 1, 4, at.row, at.x1, at.x2);
  } else if (focus == UartFocus) {
    // The range up to FFFF does not fit int16_t, so the editor works on an unsigned copy whose
    // bits are then put back: F000 is stored as -4096.
    uint16_t base = uint16_t(p.c.UartBase);
    code = ui::EditHexWordField(base, 0, 0xFFFF, at.row, at.x1, at.x2);
    p.c.UartBase = int16_t(base);
  } else {
    code = ui::EditHexByteField(p.c.Irq, 0, 0xFF, at.row, at.x1, at.x2);
  }
  DrawElement(p, focus);
  return code;
}

// A left click: the page's result when a page button was clicked, else 0.
int Click(Page& p) {
  for (int b = 0; b < 4; ++b) {
    if (ui::ButtonClicked(PageButtons[b])) {
      p.focus = FirstButton + b;
      return PageButtonResult[b];
    }
  }
  if (ui::ButtonClicked(ViewButton)) {
    ViewInitStrings();
    p.focus = 18;
    return 0;
  }
  for (int f = 1; f < FirstButton; ++f) {
    const Place& at = Places[f - 1];
    const bool box = Box(p, f) != nullptr;
    // A box answers one column to each side of its mark, so player 1's at column 23 takes 22 to
    // 24; a field answers over x1 to x2.
    if (!ui::MouseIn(box ? at.x1 - 1 : at.x1, at.row, box ? at.x1 + 1 : at.x2, at.row)) continue;
    p.focus = f;
    if (box) Toggle(p, f);
    return 0;
  }
  // A hit on either box of row 20 has returned above, so a click on the rest of the row gives EMS
  // the focus without toggling it.
  if (ui::MouseIn(28, 20, 77, 20)) p.focus = EmsFocus;
  return 0;
}

int Act(Page& p, ui::KeyCode code) {
  int& focus = p.focus;
  // Keys that MoveOnPage handles end here with its result; the switch sees the others.
  if (const std::optional<int> moved = MoveOnPage(focus, code, FirstButton - 1, LastFocus)) return *moved;
  const bool onButton = focus >= FirstButton;
  switch (code) {
    case ui::key::Enter:
      if (focus == ViewFocus) ViewInitStrings();
      else if (onButton) return PageButtonResult[focus - FirstButton];
      else if (Box(p, focus) != nullptr) Toggle(p, focus);
      return 0;
    case ui::key::Space:
      if (Box(p, focus) != nullptr) Toggle(p, focus);
      return 0;
    case ui::key::LeftButton:
      return Click(p);
    default:
      return 0;
  }
}

}  // namespace

PageResult ConfigPage2(ConfigRecord& c, int& focus) {
  // A SwapTo other than 1 is shown as EMS, so exactly one box of the pair is on when the page
  // opens.
  Page p{c, focus, c.SwapTo == 1, c.SwapTo != 1};
  ui::DrawImage(1, 1, screens::ConfigPage2, screens::ConfigPage2Length);
  for (int f = 1; f < FirstButton; ++f) DrawElement(p, f);
  for (;;) {
    const ui::KeyCode code = EditElement(p);
    const int result = Act(p, code);
    // 0 means stay on the page; another value ends it, with the focus left where Act put it.
    if (result != 0) return PageResult(result);
  }
}

}  // namespace config
