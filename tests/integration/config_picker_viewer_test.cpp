// The file picker (scrolling, the parent directory, typed names, must-exist and stay) and the
// text viewer (long files, long lines, a missing file).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "config/file_picker.h"
#include "config/text_viewer.h"
#include "config_support.h"

namespace {

constexpr uint8_t Up = 72, Down = 80, PgDn = 81, End = 79;

class Picker : public ConfigTest {
 protected:
  Picker() {
    // Numbers from 101 to 130 all have three digits, so the order by name is the order by number
    // and a row's name tells its place in the list.
    for (int i = 1; i <= 30; ++i) PutFile("C:\\WADS\\L" + std::to_string(100 + i) + ".WAD", "PWAD");
    PutFile("C:\\WADS\\README.TXT", "not listed");
    PutFile("C:\\WADS\\SUB\\DEEP.WAD", "PWAD");
    PutFile("C:\\TOP.WAD", "PWAD");
  }
  void Enter() { m.PushKey(13, 28); }
  // The picker on the scripted input; "<waiting>" when it waits for more (a message box, say).
  std::string Pick(const std::string& dir, bool mustExist, bool stay) {
    try {
      return config::PickFile("Select a PWAD", dir, "WAD", mustExist, stay);
    } catch (const platform::sim::OutOfInput&) {
      return "<waiting>";
    }
  }
  // Screen columns count from 1, string positions from 0. A blank stretch gives an empty string:
  // find_last_not_of returns npos, and npos + 1 wraps to 0.
  std::string Trimmed(int row, int col, int len) {
    std::string s = m.Row(row).substr(size_t(col - 1), size_t(len));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // The list shows twelve names, on screen rows 10 to 21; r counts from 0.
  std::string ListRow(int r) { return Trimmed(10 + r, 21, 12); }
};

TEST_F(Picker, ThirtyNamesScrollAndTheHighlightedOneIsChosen) {
  Enter();  // name field: to O K
  // The second Enter presses the button. Nothing was typed, so the highlighted first name is the
  // result.
  Enter();
  EXPECT_EQ(Pick("C:\\WADS", true, false), "C:\\WADS\\L101.WAD");

  m.PushScan(Down);  // the list: row 1
  EXPECT_EQ(Pick("C:\\WADS", true, false), "<waiting>");
  // The 13-letter title is centred in 44 columns: half the width less half the title, 22 - 6,
  // gives 16 blanks before it.
  EXPECT_EQ(Trimmed(4, 19, 44), std::string(22 - 6, ' ') + "Select a PWAD");
  EXPECT_EQ(Trimmed(7, 21, 41), "C:\\WADS\\*.WAD");
  EXPECT_EQ(ListRow(0), "L101.WAD");
  EXPECT_EQ(ListRow(11), "L112.WAD");
  EXPECT_EQ(Trimmed(10, 50, 13), "L102.WAD");
  // Attr takes the column first, unlike Row and Trimmed. Screen row 11 is list row 1, where the
  // highlight now stands.
  EXPECT_EQ(m.Attr(21, 11), 0x1F);
  CloseAll();

  // Eleven steps bring the highlight to the bottom row, L112; the twelfth scrolls the list by one,
  // so L102 is on top and L113 highlighted.
  for (int i = 0; i < 12; ++i) m.PushScan(Down);  // past row 11: one line further
  EXPECT_EQ(Pick("C:\\WADS", true, false), "<waiting>");
  EXPECT_EQ(ListRow(0), "L102.WAD");
  EXPECT_EQ(Trimmed(10, 50, 13), "L113.WAD");
  CloseAll();

  m.PushScan(Down);
  m.PushScan(PgDn);
  m.PushScan(PgDn);  // the top stops at 30 - 11
  // Counted from 1, name 19 on top puts name 30 on the last of the twelve rows. The highlight
  // keeps its row 1 while paging, hence L120 in the name field.
  EXPECT_EQ(Pick("C:\\WADS", true, false), "<waiting>");
  EXPECT_EQ(ListRow(0), "L119.WAD");
  EXPECT_EQ(ListRow(11), "L130.WAD");
  EXPECT_EQ(Trimmed(10, 50, 13), "L120.WAD");
  CloseAll();

  m.Click(34, 21);  // the line-down arrow: row 1
  EXPECT_EQ(Pick("C:\\WADS", true, false), "<waiting>");
  EXPECT_EQ(Trimmed(10, 50, 13), "L102.WAD") << m.Screen();
  CloseAll();
  m.Click(25, 15);  // row 5
  Enter();
  Enter();
  EXPECT_EQ(Pick("C:\\WADS", true, false), "C:\\WADS\\L106.WAD");
}

TEST_F(Picker, TheParentHotspotClimbsToTheRootAndNoFurther) {
  // Two clicks lead from SUB to the root; the third must change nothing.
  for (int i = 0; i < 3; ++i) m.Click(19, 9);
  EXPECT_EQ(Pick("C:\\WADS\\SUB", true, false), "<waiting>");
  EXPECT_EQ(Trimmed(7, 21, 41), "C:\\*.WAD");
  EXPECT_EQ(ListRow(0), "TOP.WAD");
  CloseAll();

  m.Click(20, 9);
  // Rows start at 10, so row 11 is L102, now in the list of the parent directory.
  m.Click(21, 11);  // its second entry
  Enter();
  Enter();
  EXPECT_EQ(Pick("C:\\WADS\\SUB", true, false), "C:\\WADS\\L102.WAD") << m.Screen();

  m.Click(19, 9);  // with the stay flag nothing happens
  Enter();
  Enter();
  EXPECT_EQ(Pick("C:\\WADS\\SUB", true, true), "C:\\WADS\\SUB\\DEEP.WAD");
}

TEST_F(Picker, TypedNames) {
  struct Case {
    const char* name;
    std::string typed;
    bool mustExist;
    std::string want;
  } cases[] = {{"the extension is added", "L107", true, "C:\\WADS\\L107.WAD"},
               {"a name given whole", "l108.wad", true, "C:\\WADS\\l108.wad"},
               {"a new name without must-exist", "NEW", false, "C:\\WADS\\NEW.WAD"},
               {"a missing name under must-exist", "NOPE", true, "<waiting>"}};
  for (const Case& c : cases) {
    m.PushText(c.typed);
    Enter();
    Enter();
    // The directory is passed with a backslash at its end, and the results must not show it
    // doubled. A typed extension is kept as it is, lower case included.
    EXPECT_EQ(Pick("C:\\WADS\\", c.mustExist, false), c.want) << c.name;
  }
  // Reads the message box left by the last case, so the one that waits has to stay last in the
  // table.
  EXPECT_NE(m.Row(12).find("Your selection does not exist."), std::string::npos) << m.Screen();
  CloseAll();

  m.PushText("NOPE");
  // Enter on the button and a click on it lead to differently worded messages, "exist" and
  // "exists", so each way is checked with its own text.
  m.Click(50, 17);  // O K
  EXPECT_EQ(Pick("C:\\WADS", true, false), "<waiting>");
  EXPECT_NE(m.Row(12).find("Your selection does not exists."), std::string::npos) << m.Screen();
  CloseAll();

  m.PushText("NOPE");
  Enter();
  Enter();
  Enter();           // the message box
  m.PushText("L110");  // the emptied name field has the focus again
  Enter();
  Enter();
  EXPECT_EQ(Pick("C:\\WADS", true, false), "C:\\WADS\\L110.WAD");
}

TEST_F(Picker, TheMaskLine) {
  struct Case {
    const char* name;
    std::string typed;
    bool stay;
    std::string message;  // "" when the mask is taken
  } cases[] = {{"another directory", "C:\\WADS\\SUB\\*.WAD", false, ""},
               {"another directory with stay", "C:\\WADS\\SUB\\*.WAD", true,
                "Sorry, but these files must be in your DOOM directory!"},
               {"a missing directory", "C:\\NOWHERE\\*.WAD", false, "Sorry, that directory does not exists"}};
  for (const Case& c : cases) {
    // The focus starts in the name field and goes backwards, first to the list and then to the
    // mask.
    m.PushKey(0, 15);  // Shift-Tab: the list
    m.PushKey(0, 15);  // the mask
    m.PushText(c.typed);
    Enter();
    // A mask that is taken also ends in waiting, with the new list on the screen; only what is
    // shown there tells it from a refusal.
    EXPECT_EQ(Pick("C:\\WADS", true, c.stay), "<waiting>") << c.name;
    if (c.message.empty()) {
      EXPECT_EQ(ListRow(0), "DEEP.WAD") << c.name;
    } else {
      EXPECT_NE(m.Row(12).find(c.message), std::string::npos) << c.name << m.Screen();
    }
    CloseAll();
  }
}

TEST_F(Picker, TheListHoldsAtMost5041Names) {
  // The files are made directly in the host directory behind C:, without going through the DOS
  // layer for each of the 5050.
  const std::string dir = m.HostRoot('C') + "/MANY";
  std::filesystem::create_directories(dir);
  char name[16];
  for (int i = 1; i <= 5050; ++i) {
    std::snprintf(name, sizeof name, "/F%04d.WAD", i);
    std::ofstream(dir + name) << "PWAD";
  }
  m.PushScan(Down);
  // The top has to move 5029 names, from 1 to 5030; 430 pages of twelve make 5160, enough to reach
  // the end. The last nine files made must not appear.
  for (int i = 0; i < 430; ++i) m.PushScan(PgDn);
  EXPECT_EQ(Pick("C:\\MANY", true, false), "<waiting>");
  EXPECT_EQ(ListRow(0), "F5030.WAD");
  EXPECT_EQ(ListRow(11), "F5041.WAD");
  EXPECT_EQ(Trimmed(10, 50, 13), "F5031.WAD");
}

TEST_F(Picker, EscAndCancelGiveNothing) {
  m.PushKey(27, 1);
  EXPECT_EQ(Pick("C:\\WADS", true, false), "");
  // The click on Cancel must give the same empty result as Esc, and both must close the picker's
  // window.
  m.Click(50, 21);
  EXPECT_EQ(Pick("C:\\WADS", true, false), "");
  EXPECT_EQ(ui::WindowCount, 0);
}

TEST_F(Picker, AnEmptyStartDirectoryIsTheCurrentOne) {
  platform::dos().ChangeDir("C:\\WADS\\SUB");
  Enter();
  Enter();
  EXPECT_EQ(Pick("", true, false), "C:\\WADS\\SUB\\DEEP.WAD");
  // The root already ends in a backslash, so the result must not get a second one.
  platform::dos().ChangeDir("C:\\");
  m.PushText("TOP");
  Enter();
  Enter();
  EXPECT_EQ(Pick("", true, false), "C:\\TOP.WAD");
}

// A mask typed without a directory lists the current directory's files, and the file picked
// there is the result.
TEST_F(Picker, AMaskWithoutADirectoryIsTheCurrentDirectory) {
  struct Case {
    const char* current;
    // A drive letter alone, as in "c:*.wad", names no directory either and so means the current
    // one of that drive.
    const char* mask;
    const char* file;
    std::string result;
  } const cases[] = {
      {"C:\\WADS\\SUB", "*.WAD", "DEEP", "C:\\WADS\\SUB\\DEEP.WAD"},
      {"C:\\WADS\\SUB", "c:*.wad", "DEEP", "C:\\WADS\\SUB\\DEEP.WAD"},
      {"C:\\", "*.WAD", "TOP", "C:\\TOP.WAD"},
  };
  for (const Case& c : cases) {
    platform::dos().ChangeDir(c.current);
    m.PushKey(0, 15);  // Shift-Tab: the list
    m.PushKey(0, 15);  // the mask
    m.PushText(c.mask);
    Enter();           // to the list
    m.PushKey(9, 15);  // Tab: the file name
    m.PushText(c.file);
    Enter();
    Enter();
    // The picker starts in C:\WADS, so a result from elsewhere shows that the mask turned it to
    // the current directory.
    EXPECT_EQ(Pick("C:\\WADS", true, false), c.result) << c.current << " " << c.mask << m.Screen();
    CloseAll();
  }
}

class Viewer : public ConfigTest {
 protected:
  // The viewer on the scripted keys, left waiting so that its screen can be read.
  void View(const std::string& name) { EXPECT_THROW(config::ViewTextFile(name), platform::sim::OutOfInput); }
  // The text fills columns 2 to 79 of twelve rows from row 6 on; column 80 belongs to the scroll
  // marks.
  std::string Line(int r) {
    std::string s = m.Row(6 + r).substr(1, 78);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

TEST_F(Viewer, ASixHundredLineFileShowsItsFirst495Lines) {
  std::string text;
  for (int i = 1; i <= 600; ++i) text += "line " + std::to_string(i) + "\r\n";
  PutFile("C:\\QX\\LONG.TXT", text);
  View("LONG.TXT");
  EXPECT_EQ(Line(0), "line 1");
  EXPECT_EQ(Line(11), "line 12");
  EXPECT_EQ(m.Attr(2, 6), 0x3F);
  EXPECT_NE(m.Row(20).find("Viewing LONG.TXT"), std::string::npos);
  CloseAll();

  for (int i = 0; i < 50; ++i) m.PushScan(PgDn);
  View("LONG.TXT");
  EXPECT_EQ(Line(0), "line 484");
  EXPECT_EQ(Line(11), "line 495");
  EXPECT_EQ(m.Attr(2, 17), 0x3F);
  CloseAll();

  m.PushScan(PgDn);
  m.Click(80, 7);  // page up
  m.Click(80, 17);  // line down
  m.PushScan(Up);
  View("LONG.TXT");
  EXPECT_EQ(Line(0), "line 1");
  EXPECT_EQ(m.Attr(2, 6), 0x3F);
  CloseAll();

  // The viewer must return on this key: if it asked for more input, the exception would fail the
  // test.
  m.PushKey(27, 1);
  config::ViewTextFile("LONG.TXT");
  EXPECT_EQ(ui::WindowCount, 0);
  m.Click(8, 20);  // "Exit Viewer"
  config::ViewTextFile("LONG.TXT");
  EXPECT_EQ(ui::WindowCount, 0);
}

TEST_F(Viewer, LongLinesAreCutInto78s) {
  PutFile("C:\\QX\\WIDE.TXT", std::string(200, 'a') + "\r\n" + std::string(156, 'b') + "\r\nlast");
  m.PushScan(End);  // no key of the viewer's
  View("WIDE.TXT");
  EXPECT_EQ(Line(0), std::string(78, 'a'));
  EXPECT_EQ(m.Char(80, 6), 0x18);  // the line-up mark (↑) stays
  // 200 letters make pieces of 78, 78 and 44 on rows 0 to 2.
  EXPECT_EQ(Line(2), std::string(44, 'a'));
  EXPECT_EQ(Line(3), std::string(78, 'b'));
  EXPECT_EQ(Line(4), std::string(78, 'b'));
  // 156 is exactly twice 78, so no empty piece may follow: the last line comes directly below,
  // though no line end closes it in the file.
  EXPECT_EQ(Line(5), "last");
  EXPECT_EQ(Line(6), "");
}

TEST_F(Viewer, AMissingFileHasNoDescription) {
  // The box waits for a key, which is why a missing file also ends in OutOfInput here.
  EXPECT_THROW(config::ViewTextFile("NONE.TXT"), platform::sim::OutOfInput);
  EXPECT_NE(m.Row(12).find("Sorry, but there is no description file for that wad!"), std::string::npos)
      << m.Screen();
}

}  // namespace
