#include "wad/pwad_menu.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "fixtures/wad_fixture.h"
#include "players/player_files.h"
#include "program/startup_state.h"
#include "ui_fixture.h"
#include "wad/merge_build.h"
#include "wad/pwad_list.h"
#include "wad/wad_file.h"

using namespace fixture;
using platform::sim::OutOfInput;

namespace {

std::vector<Lump> Levels(const std::vector<std::string>& markers) {
  std::vector<Lump> lumps;
  uint8_t seed = 1;
  for (const std::string& marker : markers) {
    LevelSpec spec;
    spec.seed = seed++;
    Append(lumps, Level(marker, spec));
  }
  return lumps;
}

const std::vector<Lump> kMusic = {{"D_RUNNIN", Filler(3000, 9)}, {"TITLEPIC", Filler(500, 4)}};

// The directory of the tests: C:\PWADS as the menu lists it, BROKEN.WAD (its directory past the
// end of the file) first, so the menu starts by dropping it.
class PwadMenu : public UiTest {
 protected:
  PwadMenu() {
    players::CurrentPlayer = players::PlayerRec{};
    players::CurrentPlayer.Game = 2;
    config::ConfigRec.Doom2PwadDir = "C:\\PWADS";
    config::ConfigRec.DoomPwadDir = "C:\\DOOMPW";
    program::DebugMode = false;
    std::vector<Lump> doom1 = Levels({"E1M1", "E1M2", "E1M3"});
    doom1.push_back({"DEMO1", Filler(4000, 3)});
    WriteDosFile("C:\\PWADS\\DOOM1.WAD", MakeWad(doom1));
    WriteDosFile("C:\\PWADS\\D2LEVELS.WAD", MakeWad(Levels({"MAP07", "MAP08"})));
    WriteDosFile("C:\\PWADS\\MUSIC.WAD", MakeWad(kMusic));
    WriteDosFile("C:\\PWADS\\D2LEVELS.TXT", {'h', 'i', '\r', '\n'});
    Bytes broken = MakeWad(Levels({"MAP01"}));
    WriteDosFile("C:\\PWADS\\BROKEN.WAD", Patched(broken, 8, int64_t(broken.size()) + 100));
    Bytes longName = MakeWad(Levels({"MAP02"}));
    std::ofstream(m.HostRoot('C') + "/PWADS/Long Level Name.wad", std::ios::binary)
        .write(reinterpret_cast<const char*>(longName.data()), long(longName.size()));
    for (size_t i = 0; i < slots.size(); ++i) slots[i] = {"C:\\OLD\\KEEP" + std::to_string(i) + ".WAD", 1, 1};
  }
  ~PwadMenu() override { program::DebugMode = false; }

  void Key(uint8_t ch, uint8_t scan) { m.PushKey(ch, scan); }
  void Enter() { Key(13, 28); }
  void Tab() { Key(9, 15); }
  void ShiftTab() { Key(0, 15); }
  void Esc() { Key(27, 1); }
  void CtrlEnter() { Key(10, 28); }
  void Scan(uint8_t scan, int times = 1) {
    for (int i = 0; i < times; ++i) m.PushScan(scan);
  }
  void Down(int times = 1) { Scan(80, times); }
  void DismissWarning() { Key(' ', 57); }

  // Runs the menu until the script runs out, leaving its screen to look at.
  void ShowAfterScript() {
    EXPECT_THROW(wad::PwadSlotMenu(slots, 1, 0), OutOfInput);
    ForgetWindows();
  }
  // Runs the menu to its end: every input used, the screen and the button colours back.
  void RunToEnd() {
    ui::ButtonDarkAttr = 0x10;
    ui::ButtonLightAttr = 0x19;
    FillPattern();
    const auto before = Memory();
    wad::PwadSlotMenu(slots, 1, 0);
    EXPECT_EQ(m.PendingInput(), 0u);
    EXPECT_EQ(Memory(), before);
    EXPECT_EQ(ui::WindowCount, 0);
    EXPECT_EQ(ui::ButtonDarkAttr, 0x10);
    EXPECT_EQ(ui::ButtonLightAttr, 0x19);
  }

  std::string FileLine(int line) { return Cells(4, 7 + line, 12); }
  std::string LevelLine(int line) { return Cells(19, 10 + line, 6); }
  std::string SlotLine(int line) { return Cells(50, 10 + line, 26); }
  std::string Screen() { return m.Screen(); }

  wad::SlotTable slots{};
};

std::string Pad(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }

}  // namespace

TEST_F(PwadMenu, StartsByDroppingTheDamagedWadWithItsWarning) {
  ShowAfterScript();
  EXPECT_EQ(Cells(35, 11, 12), " BROKEN.WAD ");
  EXPECT_EQ(Cells(22, 11, 11), "! WARNING !");
  EXPECT_NE(m.RowUtf8(18).find("Press any key or click here to continue!"), std::string::npos);
  EXPECT_EQ(m.Attr(35, 11), 0x70);
}

TEST_F(PwadMenu, ListsTheWadsSortedUnderTheirDosNames) {
  DismissWarning();
  ShowAfterScript();
  EXPECT_EQ(m.RowUtf8(2).find("PWAD Selection Menu") != std::string::npos, true);
  EXPECT_EQ(Cells(21, 4, 10), "C:\\PWADS\\ ");
  const char* names[] = {"D2LEVELS.WAD", "DOOM1.WAD   ", "LON~3A37.WAD", "MUSIC.WAD   ", "            "};
  for (int line = 0; line < 5; ++line) EXPECT_EQ(FileLine(line), names[line]) << line;
  EXPECT_EQ(Cells(64, 6, 12), "D2LEVELS.WAD");
  EXPECT_EQ(m.Attr(4, 7), 0x1F);  // the focused cursor line
  EXPECT_EQ(m.Attr(4, 8), 0x70);
}

// Each WAD of the directory as it shows when it becomes the selection.
TEST_F(PwadMenu, ClassifiesTheHighlightedWad) {
  struct Case {
    int downs;
    std::string name, type;
    std::vector<std::string> levels;
    std::string e1, e2, e3;
  };
  const std::string blank(17, ' ');
  const Case cases[] = {
      {0, "D2LEVELS.WAD", "Levels   ", {"MAP07", "MAP08"}, blank, blank, blank},
      {1, "DOOM1.WAD", "Levels   ", {"E1M1", "E1M2", "E1M3"}, "1 2 3            ", blank, blank},
      {2, "LON~3A37.WAD", "Levels   ", {"MAP02"}, blank, blank, blank},
      {3, "MUSIC.WAD", "Music/GFX", {"M/GF"}, blank, blank, blank},
  };
  for (const Case& c : cases) {
    DismissWarning();
    Down(c.downs);
    ShowAfterScript();
    EXPECT_EQ(Cells(64, 6, 12), Pad(c.name, 12));
    EXPECT_EQ(Cells(34, 9, 9), c.type) << c.name;
    uint32_t size = uint32_t(ReadDosFile("C:\\PWADS\\" + c.name).size());
    EXPECT_EQ(Cells(34, 10, 9), Pad(std::to_string(size / 1024) + "k", 9)) << c.name;
    for (int line = 0; line < 9; ++line) {
      std::string want = size_t(line) < c.levels.size() ? c.levels[size_t(line)] : "";
      EXPECT_EQ(LevelLine(line), Pad(want, 6)) << c.name << " line " << line;
    }
    EXPECT_EQ(Cells(30, 13, 17), c.e1) << c.name;
    EXPECT_EQ(Cells(30, 14, 17), c.e2) << c.name;
    EXPECT_EQ(Cells(30, 15, 17), c.e3) << c.name;
    EXPECT_EQ(m.Attr(34, 9), 0x78);
  }
}

// Slot 3 gets MAP08 of D2LEVELS.WAD, the first MUS/GFX slot (33) gets MUSIC.WAD; clicks and
// keys. OK keeps them, Cancel (and Esc) drop them; the directory is stored either way.
TEST_F(PwadMenu, FillsALevelSlotAndAMusGfxSlot) {
  const auto fill = [this] {
    DismissWarning();
    m.Click(60, 12);  // slot 3
    m.Click(20, 11);  // MAP08: into slot 3
    m.Click(8, 10);   // MUSIC.WAD
    Tab();            // focus: level list
    Tab();            // slot list
    Scan(71);         // Home
    Scan(81, 3);      // Page Down three times: slot 28 on top
    Down(5);          // slot 33
    ShiftTab();       // level list
    Enter();
  };
  DismissWarning();
  m.Click(60, 12);
  m.Click(20, 11);
  ShowAfterScript();
  EXPECT_EQ(SlotLine(2), Pad("D2LEVELS.WAD", 20) + "MAP08 ");
  EXPECT_EQ(m.Attr(50, 12), 0x71);
  EXPECT_EQ(m.Char(49, 13), 0x10);  // the cursor moved on a line
  EXPECT_EQ(m.Char(49, 12), ' ');
  fill();
  ShowAfterScript();
  EXPECT_EQ(SlotLine(5), Pad("MUSIC.WAD", 26));  // slot 33, a MUS/GFX slot: no level
  EXPECT_EQ(SlotLine(6), Pad("KEEP33.WAD", 26));
  EXPECT_EQ(m.Char(49, 16), 0x10);

  const wad::SlotTable before = slots;
  for (const char* leave : {"ok", "cancel", "esc"}) {
    slots = before;
    config::ConfigRec.Doom2PwadDir = "C:\\PWADS";
    fill();
    if (std::string(leave) == "ok") m.Click(57, 21);
    else if (std::string(leave) == "cancel") m.Click(70, 21);
    else Esc();
    RunToEnd();
    wad::SlotTable want = before;
    if (std::string(leave) == "ok") {
      want[2] = {"C:\\PWADS\\D2LEVELS.WAD", 4, 8};
      want[32].PwadPath = "C:\\PWADS\\MUSIC.WAD";
    }
    for (size_t i = 0; i < slots.size(); ++i) {
      EXPECT_EQ(slots[i].PwadPath, want[i].PwadPath) << leave << " slot " << i + 1;
      EXPECT_EQ(slots[i].SrcEpisode, want[i].SrcEpisode) << leave << " slot " << i + 1;
      EXPECT_EQ(slots[i].SrcMap, want[i].SrcMap) << leave << " slot " << i + 1;
    }
    EXPECT_EQ(config::ConfigRec.Doom2PwadDir, "C:\\PWADS\\") << leave;
  }
}

TEST_F(PwadMenu, ShowsEmptySlotsByKindAndEmptiesSlots) {
  slots[1].PwadPath.clear();
  slots[33].PwadPath.clear();
  DismissWarning();
  ShowAfterScript();
  EXPECT_EQ(SlotLine(1), "Empty PWAD Slot 2         ");
  EXPECT_EQ(SlotLine(0), Pad("KEEP0.WAD", 20) + "E1M1  ");

  struct Case {
    const char* what;
    std::function<void()> keys;
    std::vector<int> emptied;
  };
  const Case cases[] = {
      {"Ctrl-Enter on the slot list", [this] { Tab(); Tab(); Down(2); CtrlEnter(); }, {3}},
      {"right click on a slot", [this] { m.Click(60, 14, true); }, {5}},
      {"Alt-C", [this] { Scan(46); }, {}},
      {"the C mark", [this] { m.Click(76, 12); }, {}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < slots.size(); ++i) slots[i] = {"C:\\X\\A.WAD", 1, 1};
    DismissWarning();
    c.keys();
    Tab();  // a key between the action and OK
    m.Click(57, 21);
    RunToEnd();
    for (int s = 1; s <= 50; ++s) {
      bool gone = c.emptied.empty() || std::find(c.emptied.begin(), c.emptied.end(), s) != c.emptied.end();
      EXPECT_EQ(slots[size_t(s - 1)].PwadPath.empty(), gone) << c.what << " slot " << s;
    }
  }
  slots[41].PwadPath.clear();
  DismissWarning();
  Tab();
  Tab();
  Scan(79);  // End: slots 42..50
  ShowAfterScript();
  EXPECT_EQ(SlotLine(0), "Empty MUS/GFX Slot10      ");
  EXPECT_EQ(m.Char(49, 18), 0x10);
}

TEST_F(PwadMenu, RefusesTheWrongKindOfSlot) {
  struct Case {
    int downs;  // in the file list
    bool musGfxSlot;
    std::string message;
  };
  const Case cases[] = {
      {3, false, "You can not put a Music/GFX PWAD in to a Level slot!"},
      {0, true, "You can not put a level PWAD in to a Music/GFX slot!"},
  };
  for (const Case& c : cases) {
    DismissWarning();
    Down(c.downs);
    Tab();
    Tab();
    if (c.musGfxSlot) Scan(79);
    ShiftTab();
    Enter();
    ShowAfterScript();
    EXPECT_NE(Screen().find(c.message), std::string::npos) << c.message;
  }
  // With nothing listed there is nothing to put anywhere.
  config::ConfigRec.Doom2PwadDir = "C:\\EMPTY";
  platform::dos().MakeDir("C:\\EMPTY");
  m.Click(20, 10);
  ShowAfterScript();
  EXPECT_NE(Screen().find("DUH!  You need to select a WAD first!"), std::string::npos);
}

// Right click inserts every level of a WAD under its own number; Ctrl-Enter at most nine,
// stepping the cursor; levels numbered past the level slots are left out.
TEST_F(PwadMenu, InsertsAllLevelsOfAWad) {
  std::vector<std::string> maps;
  for (int i = 1; i <= 34; ++i) maps.push_back("MAP" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  WriteDosFile("C:\\FULL\\FULL.WAD", MakeWad(Levels(maps)));
  config::ConfigRec.Doom2PwadDir = "C:\\FULL";
  struct Case {
    const char* what;
    std::function<void()> keys;
    int filled;
  };
  const Case cases[] = {
      {"right click", [this] { m.Click(8, 7, true); }, 32},
      {"Ctrl-Enter", [this] { CtrlEnter(); }, 9},
  };
  for (const Case& c : cases) {
    slots = {};
    c.keys();
    Tab();
    m.Click(57, 21);
    RunToEnd();
    for (int s = 1; s <= 50; ++s) {
      const players::SlotRec& slot = slots[size_t(s - 1)];
      if (s <= c.filled) {
        EXPECT_EQ(slot.PwadPath, "C:\\FULL\\FULL.WAD") << c.what << " " << s;
        EXPECT_EQ(slot.SrcEpisode, 4) << c.what << " " << s;
        EXPECT_EQ(slot.SrcMap, s) << c.what << " " << s;
      } else {
        EXPECT_EQ(slot.PwadPath, "") << c.what << " " << s;
      }
    }
  }
  // The level list holds 32 of the 34 levels; its page keys page through them.
  Tab();
  Scan(79);
  ShowAfterScript();
  EXPECT_EQ(LevelLine(8), "MAP32 ");
  EXPECT_EQ(LevelLine(0), "MAP24 ");
}

TEST_F(PwadMenu, DoomWadRightClickedInADoomGameFillsItsEpisode) {
  players::CurrentPlayer.Game = 1;
  config::ConfigRec.DoomPwadDir = "C:\\PWADS\\";
  slots = {};
  DismissWarning();
  m.Click(8, 8, true);  // DOOM1.WAD
  Tab();
  m.Click(57, 21);
  RunToEnd();
  for (int s = 1; s <= 3; ++s) {
    EXPECT_EQ(slots[size_t(s - 1)].PwadPath, "C:\\PWADS\\DOOM1.WAD");
    EXPECT_EQ(slots[size_t(s - 1)].SrcEpisode, 1);
    EXPECT_EQ(slots[size_t(s - 1)].SrcMap, s);
  }
  EXPECT_EQ(slots[3].PwadPath, "");
  EXPECT_EQ(config::ConfigRec.DoomPwadDir, "C:\\PWADS\\");
  EXPECT_EQ(config::ConfigRec.Doom2PwadDir, "C:\\PWADS");  // the other game's stays
}

// The directory field: a directory typed and entered is listed and stored; one that does not
// exist is refused and the field returns to the directory shown.
TEST_F(PwadMenu, DirectoryFieldMovesToAnotherDirectory) {
  WriteDosFile("C:\\OTHER\\ONE.WAD", MakeWad(Levels({"MAP05"})));
  DismissWarning();
  ShiftTab();
  ShiftTab();  // focus 1
  m.PushText("c:\\other");
  Enter();
  Tab();
  Tab();  // the file list
  ShowAfterScript();
  EXPECT_EQ(Cells(21, 4, 10), "C:\\OTHER\\ ");
  EXPECT_EQ(FileLine(0), "ONE.WAD     ");
  EXPECT_EQ(FileLine(1), "            ");
  EXPECT_EQ(LevelLine(0), "MAP05 ");

  DismissWarning();
  m.Click(30, 4);
  m.PushText("c:\\other");
  Enter();
  Esc();
  RunToEnd();
  EXPECT_EQ(config::ConfigRec.Doom2PwadDir, "C:\\OTHER\\");

  config::ConfigRec.Doom2PwadDir = "C:\\PWADS";
  DismissWarning();
  m.Click(30, 4);
  m.PushText("c:\\nowhere");
  Enter();
  ShowAfterScript();
  EXPECT_NE(Screen().find("Your selected WAD directory does not exists.  Please check it!"), std::string::npos);
  DismissWarning();
  m.Click(30, 4);
  m.PushText("c:\\nowhere");
  Enter();
  Key(' ', 57);  // the message
  Esc();
  RunToEnd();
  EXPECT_EQ(config::ConfigRec.Doom2PwadDir, "C:\\PWADS\\");

  // Esc leaves from the field at once; what was typed but never listed is not stored.
  for (const char* typed : {"c:\\nowhere", "c:\\other"}) {
    config::ConfigRec.Doom2PwadDir = "C:\\PWADS";
    DismissWarning();
    m.Click(30, 4);
    m.PushText(typed);
    Esc();
    RunToEnd();
    EXPECT_EQ(config::ConfigRec.Doom2PwadDir, "C:\\PWADS\\") << typed;
  }
}

TEST_F(PwadMenu, MissingStartDirectoryFallsBackToTheCurrentOne) {
  config::ConfigRec.Doom2PwadDir = "C:\\GONE";
  WriteDosFile("C:\\QX\\HERE.WAD", MakeWad(kMusic));
  ShowAfterScript();
  EXPECT_NE(Screen().find("Your selected WAD directory does not exists.  Please check it!"), std::string::npos);
  Key(' ', 57);
  Esc();
  RunToEnd();
  EXPECT_EQ(config::ConfigRec.Doom2PwadDir, "C:\\QX\\");
}

// A typed selection moves the cursor to that file; a name not listed puts the old one back.
TEST_F(PwadMenu, SelectionFieldJumpsToATypedName) {
  DismissWarning();
  ShiftTab();
  m.PushText("music.wad");
  Tab();
  ShowAfterScript();
  EXPECT_EQ(Cells(64, 6, 12), "MUSIC.WAD   ");
  EXPECT_EQ(m.Attr(4, 10), 0x1F);
  EXPECT_EQ(Cells(34, 9, 9), "Music/GFX");
  DismissWarning();
  ShiftTab();
  m.PushText("nothere.wad");
  Tab();
  ShowAfterScript();
  EXPECT_EQ(Cells(64, 6, 12), "D2LEVELS.WAD");
}

TEST_F(PwadMenu, ViewDescFileOpensTheWadsTxt) {
  DismissWarning();
  m.Click(30, 18);
  ShowAfterScript();
  EXPECT_NE(Screen().find("C:\\PWADS\\D2LEVELS.TXT"), std::string::npos);
}

// A long-named PWAD's description is the host file beside it with the same stem, whatever
// its alias; no alias moves for it, so slots that name the WAD go on naming it.
TEST_F(PwadMenu, ViewDescFileFindsTheDescriptionOfALongNamedWad) {
  auto aliasOf = [](const std::string& pattern) {
    platform::SearchRec s;
    return platform::dos().FindFirst(pattern, platform::fattr::AnyFile, s) == 0 ? s.Name() : std::string();
  };
  const std::string wad = aliasOf("C:\\PWADS\\LON~*.WAD");
  ASSERT_FALSE(wad.empty());
  std::ofstream(m.HostRoot('C') + "/PWADS/Long Level Name.TXT") << "the long one\r\n";
  EXPECT_EQ(aliasOf("C:\\PWADS\\LON~*.WAD"), wad);
  const std::string txt = aliasOf("C:\\PWADS\\LON~*.TXT");
  DismissWarning();
  ShiftTab();
  m.PushText(wad);
  Tab();
  m.Click(30, 18);
  ShowAfterScript();
  EXPECT_NE(Screen().find("Viewing C:\\PWADS\\" + txt), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("the long one"), std::string::npos) << Screen();
}

// Files that are no WAD, or no WAD that can be read: each is dropped with the warning (once),
// the list shows "<none>" and the menu goes on; with -DBGMD the reason comes first.
TEST_F(PwadMenu, UnreadableWadsAreDroppedAndTheMenuGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string debug;
  };
  const Case cases[] = {
      {"empty", [] { WriteDosFile("C:\\BAD\\X.WAD", {}); }, "Error Occured Reading ROOT or WAD IS Empty: #100"},
      {"text", [] { WriteDosFile("C:\\BAD\\X.WAD", Bytes(40, 'a')); }, "Error Occured Reading ROOT or WAD IS Empty: #0"},
      {"no entries", [] { WriteDosFile("C:\\BAD\\X.WAD", MakeWad({})); },
       "Error Occured Reading ROOT or WAD IS Empty: #0"},
      {"fifo", [this] { mkfifo((m.HostRoot('C') + "/BAD/X.WAD").c_str(), 0644); },
       "Error Occured assigning filename: #5"},
  };
  for (bool debug : {false, true}) {
    for (const Case& c : cases) {
      std::filesystem::remove_all(m.HostRoot('C') + "/BAD");
      platform::dos().MakeDir("C:\\BAD");
      c.make();
      config::ConfigRec.Doom2PwadDir = "C:\\BAD";
      program::DebugMode = debug;
      if (debug) {
        ShowAfterScript();
        EXPECT_NE(Screen().find(c.debug), std::string::npos) << c.what;
        Key(' ', 57);
      }
      ShowAfterScript();
      EXPECT_EQ(Cells(35, 11, 12), "    X.WAD   ") << c.what;
      if (debug) Key(' ', 57);
      DismissWarning();
      ShowAfterScript();
      EXPECT_EQ(FileLine(0), "<none>      ") << c.what;
      EXPECT_EQ(LevelLine(0), "none  ") << c.what;
      EXPECT_EQ(Cells(34, 9, 9), std::string(9, ' ')) << c.what;
      if (debug) Key(' ', 57);
      DismissWarning();
      Esc();
      RunToEnd();
    }
  }
}

// The choice made here is what the build merges: MAP02 of the WAD seen under its 8.3 alias
// goes into slot 2 byte for byte, MUSIC.WAD's lumps follow.
TEST_F(PwadMenu, ChosenLevelReachesTheMergedWad) {
  config::SetDefaults();
  config::ConfigRec.Doom2PwadDir = "C:\\PWADS";
  slots = {};
  DismissWarning();
  m.Click(60, 11);  // slot 2
  m.Click(8, 9);    // LON~3A37.WAD
  m.Click(20, 10);  // MAP02 into slot 2
  m.Click(8, 10);   // MUSIC.WAD
  Tab();
  Tab();
  Scan(79);         // End: slot 50
  ShiftTab();
  Enter();
  m.Click(57, 21);
  RunToEnd();
  ASSERT_EQ(slots[1].PwadPath, "C:\\PWADS\\LON~3A37.WAD");
  ASSERT_EQ(slots[49].PwadPath, "C:\\PWADS\\MUSIC.WAD");

  std::string path = wad::BuildMergedWad(wad::CurrentBuildInput(slots, 1, false));
  ASSERT_EQ(path, "C:\\QX\\TEMP.WAD");
  Wad merged = ParseWad(ReadDosFile(path));
  Wad source = ParseWad(ReadDosFile("C:\\PWADS\\LON~3A37.WAD"));
  std::vector<std::string> want = {"MAP02"};
  for (const char* lump : wad::LevelLumpNames) want.push_back(lump);
  want.push_back("D_RUNNIN");
  want.push_back("TITLEPIC");
  ASSERT_EQ(merged.Names(), want);
  for (size_t k = 1; k <= 10; ++k) EXPECT_EQ(merged.Data(k), source.Data(k)) << want[k];
  EXPECT_EQ(merged.Data(11), kMusic[0].data);
  wad::CloseSourceWad();
}
