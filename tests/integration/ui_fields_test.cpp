/*
 * Drives the text, number and word editors on a simulated machine and checks the returned key, the
 * stored value and the screen. A test queues its keys first and then calls the editor, which reads
 * them up to an ending key. An editor that still wants a key when the queue is empty throws
 * OutOfInput, and the screen stays as it was for inspection. Refused numbers go through
 * ui::RangeErrorProc, which some tests replace with a recorder. That hook is a global, so it has
 * to be set back between tests.
 */
#include "ui/cursor.h"
#include "ui/fields.h"
#include "ui_fixture.h"

namespace {

class Fields : public UiTest {
 protected:
  // The hook outlives the test object, so it is put back here, where a failed assertion cannot
  // skip it.
  ~Fields() override { ui::RangeErrorProc = ui::ShowRangeError; }

  // Runs the editor on the text with the scripted keys; returns the code.
  ui::KeyCode Edit(std::string& text, int maxLen, int width = 12, const std::string& allowed = "") {
    // The editor takes row 5 before column 10, whereas Cells and Attr take the column first: the
    // field starts at Attr(10, 5).
    return ui::EditString(text, maxLen, 5, 10, width, allowed);
  }
  // The editor waiting for a key that never comes: the field as it shows then.
  void ShowField(std::string text, int maxLen, int width) {
    EXPECT_THROW(ui::EditString(text, maxLen, 5, 10, width, ""), platform::sim::OutOfInput);
  }
  int CursorCol() {
    int col = 0, row = 0;
    m.video().GetCursor(col, row);
    return col;
  }
};

struct RangeCall {
  int row, column;
  std::string entered, limit;
  int kind;
};
// Shared by the tests of the process, so a test that records calls clears it first.
std::vector<RangeCall> rangeCalls;
void RecordRange(int row, int column, const std::string& entered, const std::string& limit, int kind) {
  // Reads no key, unlike the message on the screen, so the next scripted key goes straight back to
  // the field.
  rangeCalls.push_back({row, column, entered, limit, kind});
}

}  // namespace

TEST_F(Fields, FreshTextShowsInTheFreshColourAndTheFirstCharacterReplacesIt) {
  ShowField("OLD", 20, 12);
  EXPECT_EQ(Cells(10, 5, 12), "OLD         ");
  EXPECT_EQ(m.Attr(10, 5), 0x3F);
  // The fresh colour covers the text and not the whole field: columns 13 and 21, the first and
  // last blank, have the normal one.
  EXPECT_EQ(m.Attr(13, 5), 0x0F);
  EXPECT_EQ(m.Attr(21, 5), 0x0F);
  EXPECT_EQ(CursorCol(), 13);

  std::string text = "OLD";
  m.PushText("N");
  m.PushKey(13, 28);
  EXPECT_EQ(Edit(text, 20), ui::key::Enter);
  EXPECT_EQ(text, "N");
  EXPECT_EQ(m.Attr(10, 5), 0x0F);
}

TEST_F(Fields, AMovementFirstKeepsTheOldTextForEditing) {
  std::string text = "OLD";
  m.PushScan(75);  // Left
  m.PushText("X");
  m.PushKey(13, 28);
  Edit(text, 20);
  // The cursor starts after the D; Left puts it on the D, and the X goes in before it.
  EXPECT_EQ(text, "OLXD");
}

TEST_F(Fields, ALongTextShowsItsEndWithTheCursorOnTheLastCell) {
  ShowField("ABCDEFGHIJKL", 20, 10);
  // The cursor stands after the last character and needs a cell of its own, so 10 cells show 9 of
  // the 12 characters and a blank, in column 10 + 10 - 1 = 19.
  EXPECT_EQ(Cells(10, 5, 10), "DEFGHIJKL ");
  EXPECT_EQ(CursorCol(), 19);
}

TEST_F(Fields, MaxLenHoldsInInsertAndOverwrite) {
  struct Case {
    const char* what;
    std::vector<uint8_t> scans;  // extended keys before the character
    std::string result;
  };
  // Scan 71 is Home, 77 Right, 79 End and 82 Ins, which changes from insert to overwrite. The text
  // fills all 8 places, so the cursor starts behind the last one, where Right leaves it and
  // neither mode takes a character. End goes onto the H instead, so overwriting gives ABCDEFGX.
  const Case cases[] = {
      {"append refused", {77}, "ABCDEFGH"},
      {"insert refused", {71}, "ABCDEFGH"},
      {"overwrite replaces", {71, 82}, "XBCDEFGH"},
      {"overwrite past the end refused", {77, 82}, "ABCDEFGH"},
      {"End stops on the last place", {79, 82}, "ABCDEFGX"},
      {"fresh field replaced", {}, "X"},
  };
  for (const Case& k : cases) {
    std::string text = "ABCDEFGH";
    for (uint8_t scan : k.scans) m.PushScan(scan);
    m.PushText("X");
    m.PushKey(13, 28);
    Edit(text, 8);
    EXPECT_EQ(text, k.result) << k.what;
  }
}

TEST_F(Fields, EditingKeys) {
  struct Case {
    const char* what;
    std::vector<uint8_t> scans;  // 8 is Backspace, the others extended keys
    std::string typed, result;
  };
  // In the last case the cursor starts at offset 3, both Rights leave it there and Left moves it
  // to 2, so the z lands before the D.
  const Case cases[] = {
      {"Backspace at the end", {8}, "", "OL"},
      {"Backspace at the start deletes the first", {71, 8}, "", "LD"},
      {"Del under the cursor", {71, 83}, "", "LD"},
      {"Del past the end", {77, 83}, "", "OLD"},
      {"Home then type inserts", {71}, "ab", "abOLD"},
      {"Right stops after the end", {77, 77, 75}, "z", "OLzD"},
  };
  for (const Case& k : cases) {
    std::string text = "OLD";
    for (uint8_t scan : k.scans) {
      if (scan == 8) {
        m.PushKey(8, 14);
      } else {
        m.PushScan(scan);
      }
    }
    m.PushText(k.typed);
    m.PushKey(13, 28);
    Edit(text, 20);
    EXPECT_EQ(text, k.result) << k.what;
  }
}

TEST_F(Fields, EscKeepsWhatWasTypedAndTheCursorGoesOff) {
  std::string text = "OLD";
  m.PushText("NEW");
  m.PushKey(27, 1);
  EXPECT_EQ(Edit(text, 20), ui::key::Esc);
  // EditString changes the caller's string even when it ends on Esc. Keeping the old value is the
  // work of the number and word fields tested below.
  EXPECT_EQ(text, "NEW");
  uint8_t start = 0, end = 0;
  m.video().GetCursorShape(start, end);
  // Bit 5 of the start line turns the text cursor off.
  EXPECT_TRUE(start & 0x20);
}

TEST_F(Fields, EndsOnItsKeysAndIgnoresTheRest) {
  ui::HotkeyTable = "\x24";
  struct Case {
    uint8_t ch, scan;
    ui::KeyCode code;
  };
  // A hotkey ends the field with 200 plus its place in the table: scan 36 is 0x24, the first
  // entry, hence 200.
  const Case ending[] = {{13, 28, 1}, {9, 15, 2}, {0, 15, 3}, {27, 1, 4}, {0, 72, 72}, {0, 80, 80},
                         {0, 73, 73}, {0, 81, 81}, {0, 59, 59}, {0, 68, 68}, {0, 36, 200}};
  for (const Case& k : ending) {
    std::string text = "A";
    m.PushKey(10, 28);  // Ctrl-Enter: ignored
    m.PushScan(119);    // Ctrl-Home: ignored
    m.PushKey(k.ch, k.scan);
    EXPECT_EQ(Edit(text, 20), k.code);
    // Nothing left over means that the two ignored keys were read and dropped on the way to the
    // ending key.
    EXPECT_EQ(m.PendingInput(), 0u);
    EXPECT_EQ(text, "A");
  }
  std::string text = "A";
  m.Click(3, 3, true);
  EXPECT_EQ(Edit(text, 20), ui::key::RightButton);
  // A click stays set until ClearClicks, so without this call the second editor could end on the
  // old right click.
  ui::ClearClicks();
  m.Click(3, 3);
  EXPECT_EQ(Edit(text, 20), ui::key::LeftButton);
}

TEST_F(Fields, AllowedCharactersAndUpperCase) {
  std::string text = "12";
  m.PushText("a3");
  m.PushKey(13, 28);
  Edit(text, 20, 12, "0123456789");
  EXPECT_EQ(text, "123");  // the refused a ended the fresh state

  ui::UpperCaseInput = true;
  text = "";
  m.PushText("abc");
  m.PushKey(13, 28);
  Edit(text, 20);
  EXPECT_EQ(text, "ABC");
}

TEST_F(Fields, TextFieldIsRecolouredWhenLeft) {
  std::string text = "DOOM";
  m.PushKey(9, 15);
  // The last two arguments are the first and last column, not a column and a width: 20 to 27 is 8
  // cells, and column 28 must keep its colour.
  EXPECT_EQ(ui::EditTextField(text, 8, 6, 20, 27), ui::key::Tab);
  for (int c = 20; c <= 27; ++c) EXPECT_EQ(m.Attr(c, 6), 0x0A);
  EXPECT_EQ(m.Attr(28, 6), 0x07);
}

TEST_F(Fields, RangeErrorIsShownUnderTheFieldAndItsKeyStartsTheNextNumber) {
  int16_t value = 50;
  m.PushText("257");
  m.PushKey(13, 28);
  // The 4 closes the message and is also the first digit of the new number. If the message
  // swallowed it, the field would store 2, which is in range too.
  m.PushText("42");
  m.PushKey(13, 28);
  EXPECT_EQ(ui::EditIntField(value, 1, 100, 5, 10, 14), ui::key::Enter);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(m.Tones(), (std::vector<std::pair<int, int>>{{200, 200}}));
  // The tone comes with the message on the screen, not before it.
  EXPECT_NE(m.ScreenAtTone(0).find("Sorry, but the value you entered can not be larger than 100!"), std::string::npos);
  EXPECT_EQ(ui::WindowCount, 0);
}

TEST_F(Fields, RangeMessageRowsAndTexts) {
  struct Case {
    int row;
    std::string typed;
    int messageRow;
    std::string message;
  };
  const Case cases[] = {
      {5, "257", 7, "Sorry, but the value you entered can not be larger than 100!"},
      {22, "0", 19, "Sorry, but the value you entered must be at least 1!"},
  };
  for (const Case& k : cases) {
    // Clears the screen, so that the message of the case before cannot satisfy the checks.
    m.video().SetMode(3);
    int16_t value = 50;
    m.PushText(k.typed);
    m.PushKey(13, 28);
    // No key is left to close the message, so the exception leaves it on the screen to be looked
    // at.
    EXPECT_THROW(ui::EditIntField(value, 1, 100, k.row, 10, 14), platform::sim::OutOfInput);
    const int length = int(k.message.size());
    // The first message has 60 characters and starts in column 40 - 30 = 10; the second has 52 and
    // starts in column 14.
    const int left = 40 - length / 2;
    EXPECT_EQ(Cells(left, k.messageRow, length), k.message);
    EXPECT_EQ(m.Attr(left, k.messageRow), 0x4E);
    EXPECT_EQ(m.Attr(left - 1, k.messageRow), 0x4F);
    EXPECT_EQ(m.Char(left - 2, k.messageRow), 0xB3);
    EXPECT_EQ(m.Attr(left - 2, k.messageRow), 0x40);    // left edge turned black on red
    EXPECT_EQ(m.Attr(left, k.messageRow + 1), 0x40);    // bottom edge too
    EXPECT_EQ(m.Attr(left + length + 2, k.messageRow - 1), 0x4F);  // top-right corner stays
    EXPECT_EQ(Cells(10, k.row, int(k.typed.size())), k.typed);
    EXPECT_EQ(m.Attr(10, k.row), 0x0F);
    EXPECT_EQ(value, 50);
    // The exception skipped the closing of the message window, so the window stack is emptied by
    // hand.
    ForgetWindows();
  }
}

// A value that becomes one word of a command line: anything that would split it, redirect or
// pipe, or turn it into a switch or a response file is refused with the field's message.
TEST_F(Fields, WordFieldsRefuseWhatWouldNotStayOneWord) {
  const std::string breaks = "Sorry, but the value you entered can not hold blanks, quotes, <, > or |!";
  const std::string lead = "Sorry, but the value you entered can not begin with - or @!";
  const std::pair<std::string, std::string> cases[] = {
      {">C:\\QX\\QX.PDB", breaks}, {"<in", breaks},    {"a|b", breaks},
      {"x -respawn", breaks},      {"a\"b", breaks},     {"-respawn", lead},
      {"@C:\\EVIL.LST", lead},     {"9,555-1234", ""},  {"host:2342", ""},
      {"C:\\DOOM2\\DEMO1", ""},
  };
  for (const auto& [typed, message] : cases) {
    SCOPED_TRACE(typed);
    m.video().SetMode(3);
    // The machine keeps its tones from case to case, so only those added after this point count.
    const size_t tones = m.Tones().size();
    std::string value = "OLD";
    m.PushText(typed);
    m.PushKey(13, 28);
    m.PushText("NEW");  // after a refusal: typed again
    m.PushKey(13, 28);
    EXPECT_EQ(ui::EditWordField(value, 30, 5, 10, 40), ui::key::Enter);
    EXPECT_EQ(value, message.empty() ? typed : "NEW");
    if (message.empty()) {
      EXPECT_EQ(m.Tones().size(), tones);
      // An accepted value ends the field at the first Enter, so N, E, W and the second Enter are
      // still waiting. They are read away so that the next case does not start with them.
      EXPECT_EQ(m.PendingInput(), 4u);
      while (m.PendingInput() > 0) platform::keyboard().ReadKey();
    } else {
      ASSERT_EQ(m.Tones().size(), tones + 1);
      EXPECT_NE(m.ScreenAtTone(tones).find(message), std::string::npos) << m.ScreenAtTone(tones);
    }
    EXPECT_EQ(ui::WindowCount, 0);
  }
  // Esc after a refused value keeps the old one, and shows it again.
  std::string value = "555-0199";
  m.PushText(">x");
  m.PushKey(27, 1);
  // Esc drops the typed text without a message, which would have waited for one more key and found
  // none.
  EXPECT_EQ(ui::EditWordField(value, 23, 5, 10, 40), ui::key::Esc);
  EXPECT_EQ(value, "555-0199");
  EXPECT_EQ(Cells(10, 5, 9), "555-0199 ");
  // A value stored earlier is not typed here: it leaves the field as it is (the launch refuses it).
  value = "-RESPAWN.LMP";
  m.PushKey(9, 15);
  EXPECT_EQ(ui::EditWordField(value, 23, 5, 10, 40), ui::key::Tab);
  EXPECT_EQ(value, "-RESPAWN.LMP");
}

// A negative minimum can be wider than the maximum: the seed's -32767..32767 takes six characters.
TEST_F(Fields, NumberFieldsHoldTheWiderOfTheirLimits) {
  int16_t seed = 0;
  m.PushText("-123456");  // the seventh character finds no room
  m.PushKey(13, 28);
  EXPECT_EQ(ui::EditIntField(seed, -32767, 32767, 5, 10, 16), ui::key::Enter);
  EXPECT_EQ(seed, -12345);

  int8_t small = 0;
  // The limit -100 is four characters wide, so the 4 is refused and -123 is what gets checked.
  m.PushText("-1234");
  m.PushKey(13, 28);
  m.PushKey(27, 1);
  ui::RangeErrorProc = RecordRange;
  rangeCalls.clear();
  EXPECT_EQ(ui::EditShortField(small, -100, 99, 6, 10, 14), ui::key::Esc);
  ASSERT_EQ(rangeCalls.size(), 1u);
  EXPECT_EQ(rangeCalls[0].entered, "-123");
}

TEST_F(Fields, NumberFieldsCheckTheNumberAsTyped) {
  ui::RangeErrorProc = RecordRange;
  rangeCalls.clear();

  int16_t i = 50;
  // As 0 it is below the minimum of 1, so the hook is called with the text as typed and the limit
  // it broke.
  m.PushText("-");  // not a number: counts as 0
  m.PushKey(13, 28);
  m.PushKey(27, 1);
  EXPECT_EQ(ui::EditIntField(i, 1, 100, 5, 10, 14), ui::key::Esc);
  EXPECT_EQ(i, 50);  // Esc keeps the old number

  int8_t s = 3;
  m.PushText("99");
  m.PushKey(9, 15);
  EXPECT_EQ(ui::EditShortField(s, -5, 99, 6, 10, 14), ui::key::Tab);
  EXPECT_EQ(s, 99);

  uint8_t b = 0x1A;
  m.PushText("f");
  m.PushKey(13, 28);
  EXPECT_EQ(ui::EditHexByteField(b, 0, 0xFF, 7, 10, 12), ui::key::Enter);
  EXPECT_EQ(b, 0x0F);

  uint16_t w = 0x1234;
  // Padded to 00ff this is 255, one below the minimum of 0x0100. The 8000 that follows must be
  // compared unsigned: as a signed 16-bit number it would be negative and refused.
  m.PushText("ff");
  m.PushKey(13, 28);
  m.PushText("8000");
  m.PushKey(13, 28);
  EXPECT_EQ(ui::EditHexWordField(w, 0x0100, 0xFFFF, 8, 10, 14), ui::key::Enter);
  EXPECT_EQ(w, 0x8000);

  ASSERT_EQ(rangeCalls.size(), 2u);
  EXPECT_EQ(rangeCalls[0].entered, "-");
  EXPECT_EQ(rangeCalls[0].limit, "1");
  EXPECT_EQ(rangeCalls[0].kind, 1);
  EXPECT_EQ(rangeCalls[0].row, 5);
  EXPECT_EQ(rangeCalls[0].column, 10);
  EXPECT_EQ(rangeCalls[1].entered, "00ff");  // padded before the check
  EXPECT_EQ(rangeCalls[1].limit, "0100");
  EXPECT_EQ(rangeCalls[1].kind, 1);
}
