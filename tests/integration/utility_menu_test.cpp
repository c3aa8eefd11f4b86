/*
 * Runs the external-utility menu from scripted keys and clicks and checks the QX.EDB file, the
 * list on the screen and the program chosen to run. A test writes the file, queues the whole
 * script and then calls UtilityMenu, which loads the list and saves it after a change. A script
 * that closes the menu lets the call return; one that does not ends in OutOfInput with the menu
 * still showing. The run hook is replaced by a recorder, so nothing is started.
 */
#include "utils/utility_menu.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "launch/dos_shell.h"
#include "ui_fixture.h"
#include "utils/utility_list.h"

using platform::sim::OutOfInput;
using utils::UtilityRec;

namespace {

struct RunCall {
  std::string path, switches;
};
// Kept outside the fixture because the hook is a plain function; the constructor empties it for a
// new test.
std::vector<RunCall> runs;
void RecordRun(const std::string& path, const std::string& switches) { runs.push_back({path, switches}); }

class UtilityMenuTest : public UiTest {
 protected:
  UtilityMenuTest() {
    runs.clear();
    utils::RunUtilityProc = RecordRun;
    // The list is a global too and may still hold the entries of an earlier test.
    utils::UtilityCount = 0;
  }
  ~UtilityMenuTest() override { utils::RunUtilityProc = launch::RunProgramAt; }

  std::string EdbPath() { return m.HostFile("C:\\QX\\QX.EDB"); }
  std::vector<uint8_t> Edb() {
    // A file that is missing also gives an empty result, so a test that must tell the two apart
    // checks for existence as well.
    std::ifstream in(EdbPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void WriteEdb(const std::vector<uint8_t>& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the menu reads it.
    std::ofstream(EdbPath(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  }
  static std::vector<uint8_t> Encode(const std::vector<UtilityRec>& recs) {
    std::vector<uint8_t> bytes;
    for (const UtilityRec& r : recs) utils::EncodeUtility(r, bytes);
    return bytes;
  }
  static std::vector<UtilityRec> Numbered(int n) {
    std::vector<UtilityRec> recs;
    for (int i = 1; i <= n; ++i) {
      // The number goes into all three fields, so an entry that is moved or mixed with another
      // shows.
      recs.push_back({"Tool " + std::to_string(i), "C:\\T\\T" + std::to_string(i) + ".EXE", "-n" + std::to_string(i)});
    }
    return recs;
  }

  void Enter() { m.PushKey(13, 28); }
  void Tab(int times = 1) {
    for (int i = 0; i < times; ++i) m.PushKey(9, 15);
  }
  void Esc() { m.PushKey(27, 1); }
  // The edit dialog filled field by field and saved.
  void Fill(const std::string& name, const std::string& path, const std::string& switches) {
    // Enter leaves a field for the next one, and after the switches it lands on Save.
    for (const std::string* text : {&name, &path, &switches}) {
      m.PushText(*text);
      Enter();
    }
    Enter();  // on Save
  }
  // Types the text over the field's old one, or empties it, and moves on.
  void SetField(const std::string& text) {
    if (text.empty()) {
      // Twenty Backspaces are more than the longest old text needs, C:\T\T1.EXE with 11
      // characters; the surplus does nothing.
      for (int i = 0; i < 20; ++i) m.PushKey(8, 14);
    } else {
      m.PushText(text);
    }
    Enter();
  }
  // The list starts in row 7, and its lines are as wide as the 40 characters of a description.
  std::string ListRow(int line) { return Cells(21, 7 + line, 40); }
};

// The text must not be longer than the width, since the subtraction is unsigned.
std::string Padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

}  // namespace

TEST_F(UtilityMenuTest, RecordLayoutIsExact) {
  std::vector<uint8_t> bytes;
  utils::EncodeUtility({"Setup", "C:\\DOOM\\SETUP.EXE", "-x"}, bytes);
  // Each field is a length byte and a fixed space: 1 + 40 for the name and twice 1 + 65 for path
  // and switches make 173. The path therefore starts at 41 and the switches at 107.
  ASSERT_EQ(bytes.size(), 173u);
  EXPECT_EQ(bytes[0], 5);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 6), "Setup");
  EXPECT_EQ(bytes[41], 17);
  EXPECT_EQ(std::string(bytes.begin() + 42, bytes.begin() + 59), "C:\\DOOM\\SETUP.EXE");
  EXPECT_EQ(bytes[107], 2);
  EXPECT_EQ(std::string(bytes.begin() + 108, bytes.begin() + 110), "-x");
  EXPECT_EQ(bytes[172], 0);
}

TEST_F(UtilityMenuTest, DamagedAndShortFilesLoadWhatTheyHold) {
  std::vector<uint8_t> longLength = Encode(Numbered(1));
  longLength[0] = 200;   // past its 40 characters
  longLength[41] = 255;  // past its 65
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int count;
  } cases[] = {
      {"eleven records", Encode(Numbered(11)), 10},
      {"two and a piece", [] {
         auto b = Encode(Numbered(2));
         // 346 + 100 = 446 bytes hold two whole records; the remaining 100 are no entry.
         b.resize(b.size() + 100, 'x');
         return b;
       }(), 2},
      {"a piece only", std::vector<uint8_t>(172, 'x'), 0},
      {"empty", {}, 0},
      {"lengths too long", longLength, 1},
  };
  for (const auto& c : cases) {
    WriteEdb(c.bytes);
    utils::LoadUtilities();
    EXPECT_EQ(utils::UtilityCount, c.count) << c.what;
  }
  // The case with the damaged lengths has to stay last: its record is still loaded here, with 200
  // cut to 40 and 255 to 65.
  EXPECT_EQ(utils::Utilities[0].UtilityName.size(), 40u);
  EXPECT_EQ(utils::Utilities[0].UtilityPath.size(), 65u);

  std::filesystem::remove(EdbPath());
  // The count was 1 before this, so a missing file has to empty the list and not just leave it.
  utils::LoadUtilities();
  EXPECT_EQ(utils::UtilityCount, 0);

  // Only the ten that were read are saved again; the piece of a record goes with the next save.
  WriteEdb(Encode(Numbered(11)));
  utils::LoadUtilities();
  utils::SaveUtilities();
  EXPECT_EQ(Edb(), Encode(Numbered(10)));
}

TEST_F(UtilityMenuTest, AddWritesTheNewRecord) {
  // The focus starts on the list; one Tab reaches Add, two Revise and three Delete.
  Tab();
  Enter();  // Add
  Fill("DOOM Setup", "C:\\DOOM\\SETUP.EXE", "-x");
  Esc();
  utils::UtilityMenu();
  EXPECT_EQ(Edb(), Encode({{"DOOM Setup", "C:\\DOOM\\SETUP.EXE", "-x"}}));
  EXPECT_EQ(ui::WindowCount, 0);
  EXPECT_TRUE(runs.empty());
}

TEST_F(UtilityMenuTest, AListThatCannotBeSavedKeepsItsChangesWhileTheMenuIsOpen) {
  std::filesystem::create_directory(EdbPath());  // QX.EDB cannot be opened or replaced
  Tab();
  Enter();
  Fill("DOOM Setup", "C:\\DOOM\\SETUP.EXE", "");
  // The script has no Esc for the menu, so it is still on the screen with the entry that could not
  // be saved.
  EXPECT_THROW(utils::UtilityMenu(), OutOfInput);
  EXPECT_EQ(ListRow(0), Padded("DOOM Setup", 40));
  EXPECT_EQ(ui::WindowCount, 1);  // no message box
  EXPECT_TRUE(std::filesystem::is_directory(EdbPath()));
}

TEST_F(UtilityMenuTest, AnEmptyDescriptionOrPathDiscardsTheEdit) {
  WriteEdb(Encode(Numbered(1)));
  const std::vector<uint8_t> before = Edb();
  const struct {
    int tabs;  // 1 Add, 2 Revise
    std::string name, path;
  } cases[] = {{1, "", "C:\\X.EXE"}, {1, "X", ""}, {2, "", "C:\\X.EXE"}, {2, "X", ""}};
  for (const auto& c : cases) {
    Tab(c.tabs);
    Enter();
    SetField(c.name);
    SetField(c.path);
    Enter();  // the switches
    Enter();  // Save
    // If the discarded edit left its dialog open, this Esc would close only that, and the menu
    // would run out of input.
    Esc();
    utils::UtilityMenu();
    EXPECT_EQ(Edb(), before) << c.tabs << " '" << c.name << "' '" << c.path << "'";
  }
}

TEST_F(UtilityMenuTest, ReviseStoresTheEditedEntry) {
  WriteEdb(Encode(Numbered(3)));
  // The entry is chosen before the Tabs, while the list still has the focus.
  m.PushScan(80);  // Down to entry 2
  Tab(2);
  Enter();                 // Revise
  m.PushText("Renamed");   // the first key replaces the old text
  Enter();
  Enter();                 // the path stays
  m.PushText("-r");
  Enter();
  Enter();
  Esc();
  utils::UtilityMenu();
  std::vector<UtilityRec> want = Numbered(3);
  want[1].UtilityName = "Renamed";
  want[1].UtilitySwitches = "-r";
  EXPECT_EQ(Edb(), Encode(want));
}

TEST_F(UtilityMenuTest, CancelledEditChangesNothing) {
  WriteEdb(Encode(Numbered(2)));
  Tab(2);
  Enter();
  m.PushText("Changed");
  Esc();
  // The first Esc leaves the dialog, this one the menu.
  Esc();
  utils::UtilityMenu();
  EXPECT_EQ(Edb(), Encode(Numbered(2)));
}

TEST_F(UtilityMenuTest, WithTenEntriesAddDoesNothing) {
  WriteEdb(Encode(Numbered(10)));
  Tab();
  Enter();  // no dialog opens: the next key reaches the menu
  m.Click(27, 19);  // a click on Add as well
  // Had either attempt opened a dialog, this Esc would have gone to it and the menu would have
  // thrown OutOfInput.
  Esc();
  utils::UtilityMenu();
  EXPECT_EQ(Edb(), Encode(Numbered(10)));
  EXPECT_EQ(m.PendingInput(), 0u);
}

TEST_F(UtilityMenuTest, DeletingMovesTheLaterEntriesUp) {
  WriteEdb(Encode(Numbered(3)));
  m.PushScan(80);
  Tab(3);
  Enter();  // Delete
  Enter();  // confirmed
  Esc();
  utils::UtilityMenu();
  std::vector<UtilityRec> want = Numbered(3);
  want.erase(want.begin() + 1);
  EXPECT_EQ(Edb(), Encode(want));

  // The second run loads the shortened file, so cancelling must leave the two remaining entries in
  // it.
  Tab(3);
  Enter();
  Esc();  // the confirmation cancelled
  Esc();
  utils::UtilityMenu();
  EXPECT_EQ(Edb(), Encode(want));
}

TEST_F(UtilityMenuTest, DeletingTheOnlyEntryLeavesNoEntiresAndAnEmptyFile) {
  WriteEdb(Encode(Numbered(1)));
  Tab(3);
  Enter();
  Enter();
  EXPECT_THROW(utils::UtilityMenu(), OutOfInput);
  EXPECT_EQ(ListRow(0), Padded("No Entires", 40));
  // Deleting the last entry writes a file of no bytes; it does not remove the file.
  EXPECT_TRUE(std::filesystem::exists(EdbPath()));
  EXPECT_TRUE(Edb().empty());
}

TEST_F(UtilityMenuTest, ListShowsTheDescriptions) {
  WriteEdb(Encode(Numbered(2)));
  EXPECT_THROW(utils::UtilityMenu(), OutOfInput);
  EXPECT_EQ(Cells(20, 5, 33), "Select External Utility to run...");
  EXPECT_EQ(ListRow(0), Padded("Tool 1", 40));
  EXPECT_EQ(ListRow(1), Padded("Tool 2", 40));
  EXPECT_EQ(m.Attr(20, 7), 0x1F);  // the cursor line
  EXPECT_EQ(m.Attr(21, 8), 0x30);
}

TEST_F(UtilityMenuTest, ChosenEntryRunsAfterTheMenuCloses) {
  const struct {
    const char* what;
    std::function<void(platform::sim::SimMachine&)> script;
    std::vector<RunCall> want;
  } cases[] = {
      {"double click", [](auto& s) { s.Click(30, 8); s.Click(30, 8); }, {{"C:\\T\\T2.EXE", "-n2"}}},
      {"Enter on the list", [](auto& s) { s.PushScan(80); s.PushKey(13, 28); }, {{"C:\\T\\T2.EXE", "-n2"}}},
      {"one click, then Esc", [](auto& s) { s.Click(30, 8); s.PushKey(27, 1); }, {}},
      {"Cancel", [](auto& s) { s.Click(55, 19); }, {}},
  };
  // Written once for all the cases, since none of them changes the list. Row 8, where the clicks
  // go, is entry 2.
  WriteEdb(Encode(Numbered(3)));
  for (const auto& c : cases) {
    runs.clear();
    c.script(m);
    utils::UtilityMenu();
    // Stops the test on a different count, so that the loop below cannot index past the wanted
    // calls.
    ASSERT_EQ(runs.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].path, c.want[i].path) << c.what;
      EXPECT_EQ(runs[i].switches, c.want[i].switches) << c.what;
    }
    EXPECT_EQ(ui::WindowCount, 0) << c.what;
  }
}

TEST_F(UtilityMenuTest, EnterOnAnEmptyListClosesWithoutARun) {
  Enter();
  utils::UtilityMenu();
  EXPECT_TRUE(runs.empty());
  // Without a change nothing is saved, so looking at an empty list does not create the file.
  EXPECT_FALSE(std::filesystem::exists(EdbPath()));
}
