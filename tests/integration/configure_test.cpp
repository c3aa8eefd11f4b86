#include "config/configure.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ui/fields.h"
#include "ui_fixture.h"

using config::ConfigRec;
using config::ConfigRecord;
using platform::sim::OutOfInput;

namespace {

struct RangeCall {
  std::string limit;
  int kind;
};
std::vector<RangeCall> rangeCalls;
void RecordRange(int, int, const std::string&, const std::string& limit, int kind) {
  rangeCalls.push_back({limit, kind});
}

class Configure : public UiTest {
 protected:
  Configure() {
    config::SetDefaults();
    ConfigRec.DoomDir = "C:\\DOOM";
    ConfigRec.Doom2Dir = "C:\\DOOM2";
    rangeCalls.clear();
  }
  ~Configure() override { ui::RangeErrorProc = ui::ShowRangeError; }

  // "C:\\DIR\\NAME" on the C: drive's host directory, whether it exists yet or not.
  std::string Host(const std::string& dosPath) {
    std::string path = dosPath.substr(2);
    std::replace(path.begin(), path.end(), '\\', '/');
    return m.HostRoot('C') + path;
  }
  std::vector<uint8_t> Read(const std::string& dosPath) {
    std::ifstream in(Host(dosPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Write(const std::string& dosPath, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(Host(dosPath)).parent_path());
    std::ofstream(Host(dosPath), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  }
  // The dialog run on the scripted input until Save; QX.CFG holds the record saved.
  ConfigRecord SaveAfterScript() {
    m.Click(5, 23);
    config::Configure();
    return config::DecodeConfig(Read("C:\\QX\\QX.CFG"));
  }
  // The dialog left waiting for more input, as it shows then.
  void ShowAfterScript() {
    EXPECT_THROW(config::Configure(), OutOfInput);
  }
  bool ScreenHas(const std::string& text) { return m.Screen().find(text) != std::string::npos; }

  void Enter() { m.PushKey(13, 28); }
  void Idle() { m.PushScan(60); }  // F2: a key that no page uses
  void Esc() { m.PushKey(27, 1); }
  void Space() { m.PushKey(' ', 57); }
  void Tab(int times = 1) {
    for (int i = 0; i < times; ++i) m.PushKey(9, 15);
  }
  void Scan(uint8_t scan, int times = 1) {
    for (int i = 0; i < times; ++i) m.PushScan(scan);
  }
  // Another page, and a key it ignores: a click comes only after the button's flash.
  void ToPage(uint8_t scan) {
    Scan(scan);
    Idle();
  }
  static constexpr uint8_t Up = 72, Down = 80, Left = 75, Right = 77, PgUp = 73, PgDn = 81;
};

}  // namespace

TEST_F(Configure, SaveWritesTheWorkingCopyAsQxCfg) {
  m.PushText("C:\\GAMES\\DOOM\\");  // the first key replaces DOOM's directory
  Tab();
  ConfigRecord want = ConfigRec;
  want.DoomDir = "C:\\GAMES\\DOOM";
  const ConfigRecord saved = SaveAfterScript();
  EXPECT_EQ(Read("C:\\QX\\QX.CFG"), config::EncodeConfig(want));
  EXPECT_EQ(config::EncodeConfig(ConfigRec), config::EncodeConfig(want));
  EXPECT_EQ(saved.DoomDir, "C:\\GAMES\\DOOM");
  EXPECT_EQ(ui::WindowCount, 0);
  EXPECT_EQ(ui::ButtonDarkAttr, 0x10);

  // Saving again without a change gives the same bytes.
  const std::vector<uint8_t> first = Read("C:\\QX\\QX.CFG");
  SaveAfterScript();
  EXPECT_EQ(Read("C:\\QX\\QX.CFG"), first);
}

TEST_F(Configure, TrailingBackslashGoesAtOnce) {
  m.PushText("C:\\DOOM\\");
  Tab();
  ShowAfterScript();
  EXPECT_EQ(Cells(29, 3, 8), "C:\\DOOM ");
}

TEST_F(Configure, ExitAfterAChangeWarnsAndLeavesTheFilesAlone) {
  Write("C:\\QX\\QX.CFG", config::EncodeConfig(ConfigRec));
  Write("C:\\QX\\QXDOOM.CFG", {'o', 'l', 'd', '\r', '\n'});
  Write("C:\\DOOM\\SERSETUP.EXE", {'M', 'Z'});
  Write("C:\\DOOM\\MODEM.CFG", {'A', 'T', 'Z', '\r', '\n'});
  const std::vector<std::string> files = {"C:\\QX\\QX.CFG", "C:\\QX\\QXDOOM.CFG", "C:\\DOOM\\MODEM.CFG"};
  std::vector<std::vector<uint8_t>> before;
  for (const auto& f : files) before.push_back(Read(f));
  const std::vector<uint8_t> record = config::EncodeConfig(ConfigRec);

  m.PushText("C:\\ELSEWHERE");
  Esc();
  ShowAfterScript();
  EXPECT_TRUE(ScreenHas("If you exit, then your new configuration will not"));
  EXPECT_TRUE(ScreenHas("be saved!  Are you sure you want to EXIT?"));

  ui::WindowInit();
  m.PushText("C:\\ELSEWHERE");
  Esc();
  Tab();    // "Oh..... Forget It Then!": the page stays
  Enter();
  Esc();    // from the Exit button
  Enter();  // "Just Do It, DAMN YOU!"
  config::Configure();
  EXPECT_EQ(m.PendingInput(), 0u);
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(Read(files[i]), before[i]) << files[i];
  EXPECT_EQ(config::EncodeConfig(ConfigRec), record);
  EXPECT_EQ(ui::WindowCount, 0);
}

TEST_F(Configure, PagesWrapAndEscAsksOnEachOfThem) {
  const struct {
    uint8_t scan;
    int times;
    char page;
    std::string help;  // each page keeps its own focus: page 1 comes back on Next
  } cases[] = {{PgDn, 1, '2', "The serial port, 1 to 4"}, {PgDn, 2, '3', "DOOM plays in low detail"},
               {PgDn, 3, '1', "The next page"},           {PgUp, 1, '3', "DOOM plays in low detail"},
               {PgUp, 2, '2', "The serial port, 1 to 4"}};
  for (const auto& c : cases) {
    ui::WindowInit();
    Scan(c.scan, c.times);
    ShowAfterScript();
    EXPECT_EQ(m.Char(71, 23), c.page) << int(c.scan) << " x" << c.times;
    EXPECT_EQ(Cells(66, 23, 11), std::string("Page ") + c.page + " of 3");
    EXPECT_NE(m.RowUtf8(21).find(" " + c.help + " "), std::string::npos) << m.RowUtf8(21);

    ui::WindowInit();
    Scan(c.scan, c.times);
    Esc();
    ShowAfterScript();
    EXPECT_TRUE(ScreenHas("!!! WARNING !!!")) << c.page;
  }
}

TEST_F(Configure, NumberFieldsKeepToTheirRanges) {
  ui::RangeErrorProc = RecordRange;
  struct Case {
    const char* what;
    uint8_t pageScan;  // how to reach the page from page 1
    int tabs;          // and the field from its first element
    std::vector<std::string> typed;  // each left with Tab; the last one is in range
    std::vector<std::string> limits;
    std::function<void(ConfigRecord&)> want;
  };
  const Case cases[] = {
      {"Comport", PgDn, 0, {"5", "0", "3"}, {"4", "1"}, [](ConfigRecord& r) { r.ComPort = 3; }},
      {"UART", PgDn, 2, {"2F8"}, {}, [](ConfigRecord& r) { r.UartBase = 0x2F8; }},
      {"IRQ", PgDn, 3, {"b"}, {}, [](ConfigRecord& r) { r.Irq = 0x0B; }},
      {"Horz", PgUp, 16, {"101", "50"}, {"100"}, [](ConfigRecord& r) { r.MouseHorz = 50; }},
      {"Vert", PgUp, 17, {"0", "100"}, {"1"}, [](ConfigRecord& r) { r.MouseVert = 100; }},
      {"Demo buffer", PgUp, 18, {"16001", "16000"}, {"16000"}, [](ConfigRecord& r) { r.DemoBufferKB = 16000; }},
  };
  for (const Case& c : cases) {
    rangeCalls.clear();
    const ConfigRecord start = ConfigRec;
    ToPage(c.pageScan);
    Tab(c.tabs);
    for (const std::string& t : c.typed) {
      m.PushText(t);
      Tab();
    }
    ConfigRecord want = start;
    c.want(want);
    SaveAfterScript();
    EXPECT_EQ(Read("C:\\QX\\QX.CFG"), config::EncodeConfig(want)) << c.what;
    ASSERT_EQ(rangeCalls.size(), c.limits.size()) << c.what;
    for (size_t i = 0; i < c.limits.size(); ++i) EXPECT_EQ(rangeCalls[i].limit, c.limits[i]) << c.what;
  }
}

// The dial prefix and the socket become one word of a driver's command line: a value typed
// there that would not stay one is refused with the field's message; the modem strings are
// no command words and keep what is typed.
TEST_F(Configure, DialPrefixAndSocketStayOneWord) {
  ToPage(PgDn);
  Tab(7);
  m.PushText("AT&F >x");
  Tab(2);
  m.PushText("9, >C:\\QX\\QX.PDB");
  Tab();  // refused: the message
  m.PushText("9,");
  Tab();
  m.PushText("-warp");
  Tab();  // refused
  m.PushText("2342");
  Tab();
  const ConfigRecord saved = SaveAfterScript();
  EXPECT_EQ(saved.ModemInit, "AT&F >x");
  EXPECT_EQ(saved.DialPrefix, "9,");
  EXPECT_EQ(saved.NetSocket, "2342");
  ASSERT_EQ(m.Tones().size(), 2u);
  EXPECT_NE(m.ScreenAtTone(0).find("can not hold blanks, quotes, <, > or |!"), std::string::npos);
  EXPECT_NE(m.ScreenAtTone(1).find("can not begin with - or @!"), std::string::npos);
}

TEST_F(Configure, BarsStopAtTheirEnds) {
  const struct {
    const char* what;
    int tabs;  // from element 1 of page 3
    uint8_t scan;
    int setting;
    int16_t want;
  } cases[] = {
      {"Screen Size up", 13, Right, 23, 11}, {"Screen Size down", 13, Left, 23, 3},
      {"Gamma up", 14, Right, 32, 4},        {"SFX down", 10, Left, 1, 0},
      {"Music up", 11, Right, 2, 15},        {"Mouse up", 12, Right, 0, 9},
  };
  for (const auto& c : cases) {
    config::SetDefaults();
    ToPage(PgUp);
    Tab(c.tabs);
    Scan(c.scan, 20);
    EXPECT_EQ(SaveAfterScript().DoomSettings[size_t(c.setting)], c.want) << c.what;
  }

  // A click on a bar sets it from the column: column 62 is the bar's least value.
  config::SetDefaults();
  ToPage(PgUp);
  m.Click(62, 9);
  m.Click(66, 7);
  const ConfigRecord saved = SaveAfterScript();
  EXPECT_EQ(saved.DoomSettings[23], 3);
  EXPECT_EQ(saved.DoomSettings[2], 4);
}

TEST_F(Configure, ExclusiveBoxesOnPage2) {
  ToPage(PgDn);
  Tab(4);
  Space();  // Force Player 1 on
  Tab();
  Space();  // Force Player 2 on: 1 goes off
  Tab(7);
  Space();  // Disk off: both swap boxes off
  ShowAfterScript();
  EXPECT_EQ(m.Char(23, 8), ' ');
  EXPECT_EQ(m.Char(47, 8), 0xFE);
  EXPECT_EQ(m.Char(34, 20), ' ');
  EXPECT_EQ(m.Char(52, 20), ' ');

  ui::WindowInit();
  ToPage(PgDn);
  m.Click(23, 8);
  m.Click(47, 8);
  m.Click(34, 20);
  ConfigRecord saved = SaveAfterScript();
  EXPECT_FALSE(saved.ForcePlayer1);
  EXPECT_TRUE(saved.ForcePlayer2);
  EXPECT_EQ(saved.SwapTo, 2);

  // With SwapTo 2 the page opens with "EMS memory" on; "Disk" on takes it off.
  ToPage(PgDn);
  m.Click(34, 20);
  saved = SaveAfterScript();
  EXPECT_EQ(saved.SwapTo, 1);
}

TEST_F(Configure, Page3SwitchesStoreTheirValues) {
  ToPage(PgUp);
  Space();  // Low Detail: detaillevel 1
  Tab(2);
  Space();  // Show Messages off: 0
  Tab(7);
  Enter();  // Sort: Phone
  Enter();  // Rating
  m.Click(33, 12);  // Set Mouse
  ConfigRecord want = ConfigRec;
  want.DoomSettings[24] = 1;
  want.DoomSettings[3] = 0;
  want.SortOrder = 2;
  want.SetMouse = true;
  SaveAfterScript();
  EXPECT_EQ(Read("C:\\QX\\QX.CFG"), config::EncodeConfig(want));
}

TEST_F(Configure, MacroListScrollsAndEditsTheMacroUnderTheCursor) {
  ToPage(PgUp);
  Tab(19);
  Scan(Down, 5);  // cursor row 3, then the list two down: macro 5
  ShowAfterScript();
  for (int line = 0; line < 4; ++line) EXPECT_EQ(m.Char(10, 17 + line), '2' + line);
  EXPECT_EQ(Cells(15, 19, 6), "<none>");
  EXPECT_EQ(m.Attr(15, 20), 0x0F);  // macro 5, being edited

  ui::WindowInit();
  ToPage(PgUp);
  Tab(19);
  Scan(Down, 5);
  m.PushText("gg");
  Scan(PgDn);   // on the macros: the last four, the page stays
  Scan(Up, 3);  // the first of them
  m.PushText("top");
  const ConfigRecord saved = SaveAfterScript();
  EXPECT_EQ(saved.ChatMacros[5], "gg");
  EXPECT_EQ(saved.ChatMacros[6], "top");

  // The scroll marks: page down, then one line up; a click on a row edits that macro.
  ToPage(PgUp);
  m.Click(77, 19);
  m.Click(77, 17);
  m.Click(40, 18);
  ShowAfterScript();
  for (int line = 0; line < 4; ++line) EXPECT_EQ(m.Char(10, 17 + line), '5' + line);
  EXPECT_EQ(m.Attr(20, 18), 0x0F);  // macro 6 being edited
}

TEST_F(Configure, InitStringListingMissing) {
  ToPage(PgDn);
  m.Click(45, 23);
  ShowAfterScript();
  EXPECT_TRUE(ScreenHas("The Modem Initialization String listing could not be found."));
}

TEST_F(Configure, FontChooserOffersNoneAndTheFontsOfTheProgramDirectory) {
  ToPage(PgUp);
  m.Click(70, 3);
  ShowAfterScript();
  EXPECT_TRUE(ScreenHas("There are no fonts (*.DFF files) in your QX directory."));

  Write("C:\\QX\\THIN.DFF", std::vector<uint8_t>(4097, 8));
  Write("C:\\QX\\BOLD.DFF", std::vector<uint8_t>(4097, 8));
  ui::WindowInit();
  ToPage(PgUp);
  m.Click(70, 3);
  ShowAfterScript();
  EXPECT_EQ(Cells(32, 8, 6), "<none>");
  EXPECT_EQ(Cells(32, 9, 4), "BOLD");
  EXPECT_EQ(Cells(32, 10, 4), "THIN");
  EXPECT_EQ(Cells(32, 11, 4), "    ");

  // Cancel keeps the font name; "<none>" empties it.
  for (bool cancel : {true, false}) {
    ConfigRec.FontFile = "THIN.DFF";
    ui::WindowInit();
    ToPage(PgUp);
    Tab(8);
    Enter();  // the chooser
    Enter();  // the list: to Use
    if (cancel) Tab();
    Enter();
    if (cancel) {
      ShowAfterScript();
      EXPECT_EQ(Cells(64, 3, 9), "THIN.DFF ");
    } else {
      Idle();  // the button's flash is over before the click on Save
      EXPECT_EQ(SaveAfterScript().FontFile, "");
    }
  }
}

TEST_F(Configure, FontChooserPagesThroughAtMostThirtyEntries) {
  for (int i = 1; i <= 35; ++i) {
    Write("C:\\QX\\F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".DFF", std::vector<uint8_t>(4097, 8));
  }
  const struct {
    int pages;
    std::string first;  // on row 8
    int cursorRow;
  } cases[] = {{1, "F07", 8}, {3, "F21", 8}, {4, "F23", 14}, {6, "F23", 14}};
  for (const auto& c : cases) {
    ui::WindowInit();
    ToPage(PgUp);
    m.Click(70, 3);
    Scan(PgDn, c.pages);
    ShowAfterScript();
    EXPECT_EQ(Cells(32, 8, 3), c.first) << c.pages;
    EXPECT_EQ(m.Attr(32, c.cursorRow), 0x1F) << c.pages;
  }
  EXPECT_EQ(Cells(32, 14, 3), "F29");  // "<none>" and the first 29 fonts
}

// No DEFAULT.CFG in DOOM's directories: one box says so; its key brings the page back.
TEST_F(Configure, ImportWithoutDefaultCfgSaysSoOnce) {
  ToPage(PgUp);
  m.Click(50, 23);
  Idle();  // closes the box
  ShowAfterScript();
  EXPECT_FALSE(ScreenHas("Click here or press any key")) << m.Screen();
  EXPECT_TRUE(ScreenHas("Import DEFAULT.CFG file"));
}
