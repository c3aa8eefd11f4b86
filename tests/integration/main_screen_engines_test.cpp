// The game buttons' alternate action on the sim machine: the list of engines for that game, the
// one in use marked, a pick handed to the machine; a [programs] line that decides is shown and
// nothing is picked.
#include "config/config_rec.h"
#include "integration/main_screen_support.h"
#include "shell/main_layout.h"

using namespace shell;

namespace {

class EngineListTest : public MainScreenTest {
 protected:
  EngineListTest() {
    config::ConfigRec.DoomDir = "C:\\DOOM";
    config::ConfigRec.Doom2Dir = "C:\\DOOM2";
    m.engines = {{"crispy-doom", "chocolate-doom", "dsda-doom"}, 0, ""};
  }
  // The list's row of an engine: "*" for the mark of the one in use, then its name; empty when
  // it is not shown.
  std::string Row(const std::string& name) {
    for (int row = 1; row <= 25; ++row) {
      const std::string text = m.Row(row);
      const size_t at = text.find(" " + name + " ");
      if (at != std::string::npos && at > 0) return (text[at - 1] == char(0xFE) ? "*" : " ") + name;
    }
    return "";
  }
};

}  // namespace

TEST_F(EngineListTest, ARightClickOnAGameButtonListsItsEngines) {
  Click(65, 23, true);  // "Use DOOM 2, H.O.E."
  Run();
  EXPECT_TRUE(ScreenHas("Engine for DOOM 2")) << m.Screen();
  EXPECT_EQ(Row("crispy-doom"), "*crispy-doom");
  EXPECT_EQ(Row("chocolate-doom"), " chocolate-doom");
  EXPECT_EQ(Row("dsda-doom"), " dsda-doom");
  EXPECT_EQ(State().FocusItem, State().PageLast + item::Doom2);
  EXPECT_TRUE(m.chosenEngines.empty());

  // Picked with the keys: the machine is told, the window goes and the screen is as before.
  Click(65, 23, true);
  Scan(Down, 2);
  Enter();
  Run();
  EXPECT_EQ(m.chosenEngines, (std::vector<std::pair<std::string, std::string>>{{"C:\\DOOM2\\DOOM2.EXE", "dsda-doom"}}));
  EXPECT_FALSE(ScreenHas("Engine for DOOM 2"));

  // Ctrl-Enter on the focused DOOM button; Esc and the engine in use change nothing.
  m.chosenEngines.clear();
  Click(65, 20, true);
  Esc();
  CtrlEnter();
  Enter();
  Run();
  EXPECT_TRUE(m.chosenEngines.empty());
  EXPECT_EQ(State().FocusItem, State().PageLast + item::Doom);
}

TEST_F(EngineListTest, AClickOnARowPicksItAndAFailureIsShown) {
  m.chooseAnswer = "/home/me/.config/qx/qx.conf: Permission denied";
  Click(65, 23, true);
  Run();
  int row = 0;
  for (int r = 1; r <= 25 && row == 0; ++r)
    if (m.RowUtf8(r).find(" chocolate-doom ") != std::string::npos) row = r;
  ASSERT_NE(row, 0);
  Click(65, 23, true);
  Click(60, row);
  Run();
  EXPECT_EQ(m.chosenEngines.back().second, "chocolate-doom");
  EXPECT_TRUE(ScreenHas("/home/me/.config/qx/qx.conf: Permission denied")) << m.Screen();
}

TEST_F(EngineListTest, AProgramsLineDecidesAndNothingIsPicked) {
  m.engines = {{"crispy-doom", "dsda-doom", "DOSBox"}, 2, "DOOM2.EXE"};
  Click(65, 23, true);
  Scan(Up);
  Enter();
  Click(65, 23, true);
  Run();
  EXPECT_TRUE(ScreenHas("qx.conf [programs] sets DOOM2.EXE")) << m.Screen();
  EXPECT_EQ(Row("DOSBox"), "*DOSBox");
  EXPECT_TRUE(m.chosenEngines.empty());

  m.engines = {};
  Click(65, 23, true);
  Run();
  EXPECT_TRUE(ScreenHas("QX found no engine for DOOM 2: install a source port such as crispy-doom.")) << m.Screen();
}
