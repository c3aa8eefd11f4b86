// The runs of games, drivers and the shell's own programs on the sim machine: what runs where
// with which arguments, the banner, the run error report, and the screen put back afterwards.
#include "integration/launch_support.h"
#include "launch/dos_shell.h"
#include "launch/exec_program.h"
#include "launch/launch_run.h"
#include "launch/multiplayer.h"
#include "launch/play.h"
#include "ui/cursor.h"
#include "ui/draw.h"

namespace {

class RunTest : public LaunchTest {
 protected:
  RunTest() { ui::WriteAt("the main screen", 10, 30, 0x1E); }

  std::string CurrentDir() {
    std::string dir;
    m.dos().CurrentDir(m.dos().CurrentDrive(), dir);
    return dir;
  }
  // Row text from a column on (up to `width` cells), blanks at the end dropped.
  std::string Text(int row, int col = 1, int width = 80) {
    std::string s = m.Row(row).substr(size_t(col - 1), size_t(width));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

}  // namespace

TEST_F(RunTest, JustPlayRunsTheGameFromItsDirectoryAndComesBack) {
  MakeFile("C:\\DOOM2\\DOOM2.EXE");
  fixture::WriteDosFile("C:\\PWADS\\ONE.WAD", fixture::MakeWad(fixture::Level("MAP01")));
  players::CurrentPlayer.LevelSlots[0] = {"C:\\PWADS\\ONE.WAD", 4, 1};
  const auto before = Memory();
  std::string bannerTitle;
  m.execResult = [&](const platform::sim::SimMachine::ExecCall&) -> uint16_t {
    bannerTitle = Text(6, 19, 59);
    return 0;
  };
  launch::PlayGame();
  ASSERT_EQ(m.execCalls.size(), 1u);
  const auto& call = m.execCalls[0];
  EXPECT_EQ(call.program, "C:\\DOOM2\\DOOM2.EXE");
  EXPECT_EQ(call.tail, "@C:\\QX\\QXRESP.LST ");
  EXPECT_EQ(call.currentDir, "C:\\DOOM2");
  EXPECT_EQ(call.keys, (std::vector<platform::Key>{{13, 0x1C}})) << "the Enter waits for the game";
  EXPECT_EQ(bannerTitle, "DOOM 2: Hell On Earth");
  EXPECT_EQ(CurrentDir(), "C:\\QX");
  EXPECT_TRUE(Changed(before, Memory()).empty());
  EXPECT_EQ(m.PendingInput(), 0u);
}

TEST_F(RunTest, AGameThatCannotRunIsReportedThenTheScreenComesBack) {
  players::CurrentPlayer.Game = 1;
  const auto before = Memory();
  m.PushKey('a');  // typed while DOOM.EXE was looked for: dropped
  m.PushKey('b');
  launch::PlayGame();
  EXPECT_TRUE(m.execCalls.empty());
  EXPECT_EQ(m.PendingInput(), 0u);
  EXPECT_TRUE(Changed(before, Memory()).empty());
  EXPECT_EQ(CurrentDir(), "C:\\QX");
}

// A game directory that is gone (a configuration that names a removed directory) is reported
// like a game that cannot start, instead of ending QX.
TEST_F(RunTest, AMissingGameDirectoryIsReported) {
  config::ConfigRec.Doom2Dir = "C:\\GONE";
  EXPECT_THROW(launch::PlayGame(), platform::sim::OutOfInput);  // the report waits for its key
  EXPECT_EQ(Text(1), "QX Error!  Could not execute \"DOOM2.EXE\"");
  EXPECT_EQ(Text(3), "Probable cause :  DOS Error :03");
  EXPECT_TRUE(m.execCalls.empty());
  const auto before = Memory();
  m.PushKey('a');  // typed ahead: dropped by the report
  m.PushKey(' ');  // the report's key
  launch::PlayGame();
  EXPECT_EQ(m.PendingInput(), 0u);
  EXPECT_EQ(CurrentDir(), "C:\\QX");
  EXPECT_TRUE(Changed(before, Memory()).empty());
}

// A utility whose directory is gone, or a damaged configuration's empty game directory at
// Answer: the run error report, not the end of QX.
TEST_F(RunTest, AMissingDirectoryNeverEndsQx) {
  const std::tuple<const char*, std::function<void()>, std::string> cases[] = {
      {"a stale utility", [] { launch::RunProgramAt("C:\\GONE\\TOOL.EXE", "-x"); }, "TOOL.EXE"},

      {"an empty DOOM 2 directory at Answer",
       [] {
         config::ConfigRec.DoomDir.clear();
         players::CurrentPlayer.Game = 1;
         launch::AnswerGame();
       },
       "SERSETUP.EXE"},
  };
  for (const auto& [what, run, program] : cases) {
    SCOPED_TRACE(what);
    m.PushKey('a');  // dropped by the report
    EXPECT_THROW(run(), platform::sim::OutOfInput);  // the report waits for its key
    EXPECT_EQ(Text(1), "QX Error!  Could not execute \"" + program + "\"");
    EXPECT_EQ(Text(3), "Probable cause :  DOS Error :03");
    EXPECT_TRUE(m.execCalls.empty());
    EXPECT_EQ(CurrentDir(), "C:\\QX");
  }
}

TEST_F(RunTest, ErrorReportCauses) {
  const std::pair<uint16_t, std::string> cases[] = {
      {0x0101, " there was no place to swap QX out of memory."},
      {0x0102, " QX was too low in memory."},
      {0x0200, " Could not find DOOM2.EXE."},
      {0x0202, " Could not find DOOM2.EXE."},
      {0x0201, " Invalid drive."},
      {0x0203, " Problem with EXEC module."},
      {0x0208, " Problem with EXEC module."},
      {0x0502, " Problem with EXEC module."},
      {770, " DOS Error :02"},
      {0x03AB, " DOS Error :AB"},
      {0x0400, " Could not allocate environment buffer."},
      {0x0600, " Redirection Syntax error."},
      {0x060C, " Redirection Syntax error."},
      {0x0209, "Unkown Error :09"},
      {0x1234, "Unkown Error :34"},
      {0x0100, "Unkown Error :00"},
  };
  for (const auto& [code, cause] : cases) {
    SCOPED_TRACE(code);
    ui::WriteAt("left over", 20, 1, 0x4F);
    m.PushKey('x');  // dropped
    m.PushKey('y');
    launch::RunErrorReport("DOOM2.EXE", code);
    EXPECT_EQ(Text(1), "QX Error!  Could not execute \"DOOM2.EXE\"");
    EXPECT_EQ(Text(2), "");
    EXPECT_EQ(Text(3), "Probable cause : " + cause);
    EXPECT_EQ(Text(5), " -- Press any key to return to QX --");
    EXPECT_EQ(Text(20), "") << "the screen was cleared";
    EXPECT_EQ(m.Attr(1, 1), 0x07);
  }
}

// A key that was waiting is dropped: the report waits for one more.
TEST_F(RunTest, ErrorReportDropsTheWaitingKey) {
  m.PushKey('a');
  EXPECT_THROW(launch::RunErrorReport("X.EXE", 0x0200), platform::sim::OutOfInput);
  m.PushKey('a');
  m.PushKey('b');
  m.PushKey('c');
  launch::RunErrorReport("X.EXE", 0x0200);
  EXPECT_EQ(m.PendingInput(), 1u);
}

TEST_F(RunTest, BannerCutsTheCommandLineIntoThreePiecesOf59) {
  std::string text;
  for (int i = 0; i < 180; ++i) text += char('A' + i % 26);
  text.replace(60, 4, "    ");  // a run of blanks shows as one
  launch::LaunchBanner("your Serial Driver", text);
  EXPECT_EQ(Text(6, 19, 59), "your Serial Driver");
  EXPECT_EQ(Text(7, 19, 59), text.substr(0, 59));
  EXPECT_EQ(Text(8, 19, 59), text.substr(59, 1) + " " + text.substr(64, 54));
  EXPECT_EQ(Text(9, 19, 59), text.substr(118, 59));
  EXPECT_EQ(Text(10, 19, 59), "");
  EXPECT_EQ(m.Attr(19, 9), 0x31);
  EXPECT_EQ(Text(3).find("D2: Help on Earth is Loading.."), 25u);
  int col = 0, row = 0;
  m.video().GetCursor(col, row);
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(1, 12));

  launch::LaunchBanner("D O O M...", "short");
  EXPECT_EQ(Text(6, 19, 59), "DOOM 2: Hell On Earth");
  EXPECT_EQ(Text(7, 19, 59), "short");
  players::CurrentPlayer.Game = 1;
  launch::LaunchBanner("D O O M...", "");
  EXPECT_EQ(Text(6, 19, 59), "D O O M...");
}

TEST_F(RunTest, SerialAndNetworkDriversGetTheirSwitches) {
  auto& c = config::ConfigRec;
  MakeFile("C:\\DOOM2\\SERSETUP.EXE");
  MakeFile("C:\\DOOM2\\IPXSETUP.EXE");
  MakeFile("C:\\DOOM2\\MYSER.EXE");
  const std::string base = "@C:\\QX\\QXRESP.LST ";
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string program, switches;  // after CommandLine's own trailing blank
  };
  const Case cases[] = {
      {"Dial with prefix and COM2",
       [&] {
         players::CurrentIndex = 2;
         players::CurrentKey.DataPhone = "555-1234";
         c.DialPrefix = "9,";
         c.ComPort = 2;
         launch::DialGame();
       },
       "C:\\DOOM2\\SERSETUP.EXE", " -com2 -dial 9,555-1234"},
      {"Answer for the default player, with UART and IRQ",
       [&] {
         c.UartBase = 0x2F8;
         c.Irq = 5;
         launch::AnswerGame();
       },
       "C:\\DOOM2\\SERSETUP.EXE", " -com1 -uart 0x02F8 -uart 5 -answer"},
      {"Already on the alternative driver",
       [&] {
         c.AltSerialDriver = true;
         c.SerialParams = "/x";
         c.SerialDriver = "MYSER.EXE";
         launch::NullModemGame();
       },
       "C:\\DOOM2\\MYSER.EXE", "/x -null"},
      {"Network, three players, socket 0",
       [&] {
         c.NetSocket = "0";
         m.PushKey(9, 15);  // Tab: Three Players
         m.PushKey(13, 28);
         launch::NetworkGame();
       },
       "C:\\DOOM2\\IPXSETUP.EXE", " -nodes 3 -port 0"},
      {"Network, two players, no socket",
       [&] {
         c.NetSocket.clear();
         m.PushKey(13, 28);
         launch::NetworkGame();
       },
       "C:\\DOOM2\\IPXSETUP.EXE", " -nodes 2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    config::SetDefaults();
    c.DoomDir = "C:\\DOOM";
    c.Doom2Dir = "C:\\DOOM2";
    c.NoFade = true;
    players::CurrentIndex = 1;
    m.execCalls.clear();
    k.run();
    ASSERT_EQ(m.execCalls.size(), 1u);
    EXPECT_EQ(m.execCalls[0].program, k.program);
    EXPECT_EQ(launch::CommandLine, base + k.switches);
    // The program gets each run of blanks as one.
    const std::string tail = k.switches[0] == ' ' ? "@C:\\QX\\QXRESP.LST" + k.switches : base + k.switches;
    EXPECT_EQ(m.execCalls[0].tail, tail);
    EXPECT_EQ(m.execCalls[0].currentDir, "C:\\DOOM2");
    EXPECT_EQ(CurrentDir(), "C:\\QX");
  }
}

TEST_F(RunTest, DiallingStopsWithoutALaunch) {
  launch::CommandLine.clear();
  m.PushKey(13, 28);  // the message box
  launch::DialGame();  // the default player
  players::CurrentIndex = 2;
  players::CurrentKey.DataPhone.clear();
  m.PushKey(27, 1);  // Manual Dial: "Oh, forget it!"
  launch::DialGame();
  m.PushKey(27, 1);  // Network Setup: Cancel
  launch::NetworkGame();
  EXPECT_TRUE(m.execCalls.empty());
  EXPECT_FALSE(ResponseFileExists());
  EXPECT_EQ(m.PendingInput(), 0u);
}

// Values that become one word of a driver's or the game's command line, stored before their
// fields refused such values (or a listed demo named like a switch): reported, nothing runs,
// nothing is written.
TEST_F(RunTest, ValuesThatWouldChangeTheCommandAreReported) {
  auto& c = config::ConfigRec;
  MakeFile("C:\\DOOM2\\SERSETUP.EXE");
  MakeFile("C:\\DOOM2\\IPXSETUP.EXE");
  MakeFile("C:\\DOOM2\\DOOM2.EXE");
  MakeFile("C:\\DOOM2\\-RESPAWN.LMP");
  MakeFile("C:\\QX\\QX.PDB", "the players");
  auto report = [&] {
    m.PushKey('a');  // typed ahead: dropped by the report
    m.PushKey(' ');
  };
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string cause;
  };
  const Case cases[] = {
      {"a stored Data #",
       [&] {
         players::CurrentKey.DataPhone = ">C:\\QX\\QX.PDB";
         report();
         launch::DialGame();
       },
       "The number to dial \">C:\\QX\\QX.PDB\" would change the command line."},
      {"a dial prefix that makes the number a switch",
       [&] {
         c.DialPrefix = "-warp";
         report();
         launch::DialGame();
       },
       "The number to dial \"-warp555-1234\" would change the command line."},
      {"a socket with a redirection",
       [&] {
         c.NetSocket = "0 >C:\\QX\\QX.PDB";
         m.PushKey(13, 28);  // Two Players
         report();
         launch::NetworkGame();
       },
       "The network socket \"0 >C:\\QX\\QX.PDB\" would change the command line."},
      {"a listed demo named like a switch",
       [&] {
         players::CurrentPlayer.ReplayDemo = true;
         m.PushKey(9, 15);   // the listed name stays as it is: on to OK
         m.PushKey(13, 28);  // OK
         report();
         launch::PlayGame();
       },
       "The demo name \"-RESPAWN\" would change the command line."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    config::SetDefaults();
    c.DoomDir = "C:\\DOOM";
    c.Doom2Dir = "C:\\DOOM2";
    c.NoFade = true;
    players::CurrentIndex = 2;
    players::CurrentKey.DataPhone = "555-1234";
    players::CurrentPlayer.ReplayDemo = false;
    m.execCalls.clear();
    const auto before = Memory();
    k.run();
    EXPECT_TRUE(m.execCalls.empty());
    EXPECT_FALSE(ResponseFileExists());
    EXPECT_EQ(launch::FailureText, k.cause);
    EXPECT_EQ(m.PendingInput(), 0u) << "the report waited for its key";
    EXPECT_TRUE(Changed(before, Memory()).empty()) << "the screen came back";
    EXPECT_EQ(CurrentDir(), "C:\\QX");
  }
  EXPECT_EQ(fixture::ReadDosFile("C:\\QX\\QX.PDB"), fixture::Bytes({'t', 'h', 'e', ' ', 'p', 'l', 'a', 'y', 'e', 'r', 's'}));
  // What the report shows.
  c.NetSocket = "x|y";
  m.PushKey(13, 28);
  EXPECT_THROW(launch::NetworkGame(), platform::sim::OutOfInput);
  EXPECT_EQ(Text(1), "QX Error!  Could not execute \"IPXSETUP.EXE\"");
  EXPECT_EQ(Text(3), "Probable cause :  The network socket \"x|y\" would change the command line.");
}

TEST_F(RunTest, ManualDialRefusesANumberThatWouldNotStayOneWord) {
  MakeFile("C:\\QX\\QX.PDB", "the players");
  players::CurrentIndex = 2;
  players::CurrentKey.DataPhone.clear();
  m.PushText(">C:\\QX\\QX.PDB");
  m.PushKey(13, 28);  // refused: the message
  m.PushKey(27, 1);   // the number stays empty: "Oh, forget it!"
  launch::DialGame();
  EXPECT_NE(m.ScreenAtTone(0).find("Sorry, but the value you entered can not hold blanks, quotes, <, > or |!"),
            std::string::npos);
  EXPECT_TRUE(m.execCalls.empty());
  EXPECT_FALSE(ResponseFileExists());
  EXPECT_EQ(m.PendingInput(), 0u);
}

TEST_F(RunTest, ManualDialReturnsTheTypedNumber) {
  m.PushText("555-0199");
  m.PushKey(13, 28);  // on to "Call this person!"
  m.PushKey(13, 28);
  EXPECT_EQ(launch::ManualDialDialog(), "555-0199");
}

TEST_F(RunTest, ShellProgramsRunFromTheProgramDirectory) {
  MakeFile("C:\\QX\\QX_DOCS.COM");
  MakeFile("C:\\QX\\README.COM");
  MakeFile("C:\\DOOM\\SETUP.EXE");
  MakeFile("C:\\TOOL.EXE");
  const auto before = Memory();
  launch::ShowDocs();
  launch::ShowReadme();
  launch::DosShell();
  EXPECT_TRUE(Changed(before, Memory()).empty());
  m.video().SetMode(1);
  launch::RunProgramAt("C:\\DOOM\\SETUP.EXE", "-x  y");
  EXPECT_EQ(m.video().Mode(), 3) << "DOOM's setup leaves a mode of its own";
  launch::RunProgramAt("C:\\TOOL.EXE", "");
  ASSERT_EQ(m.execCalls.size(), 5u);
  const std::pair<std::string, std::string> runs[] = {{"C:\\QX\\QX_DOCS.COM", "C:\\QX"},
                                                      {"C:\\QX\\README.COM", "C:\\QX"},
                                                      {"Z:\\COMMAND.COM", "C:\\QX"},
                                                      {"C:\\DOOM\\SETUP.EXE", "C:\\DOOM"},
                                                      {"C:\\TOOL.EXE", "C:\\"}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(m.execCalls[i].program, runs[i].first);
    EXPECT_EQ(m.execCalls[i].currentDir, runs[i].second);
  }
  EXPECT_EQ(m.execCalls[3].tail, "-x y");
  EXPECT_EQ(CurrentDir(), "C:\\QX");
}

TEST_F(RunTest, TheDosShellLeavesItsLineForTheShell) {
  std::string line;
  uint8_t attr = 0;
  m.execResult = [&](const platform::sim::SimMachine::ExecCall&) -> uint16_t {
    line = Text(1);
    attr = m.Attr(2, 1);
    return 0;
  };
  launch::DosShell();
  EXPECT_EQ(line, " type EXIT at the dos prompt to return to QX.");
  EXPECT_EQ(attr, 0x1F);
}

// F1 on any screen that waits for input runs the documentation and delivers F1 afterwards.
TEST_F(RunTest, F1RunsTheDocumentationAndComesBack) {
  MakeFile("C:\\QX\\QX_DOCS.COM");
  void (*previous)() = ui::DocumentationProc;
  ui::DocumentationProc = launch::ShowDocs;
  const auto before = Memory();
  m.PushScan(59);
  EXPECT_EQ(ui::ReadInputCode(), ui::key::F1);
  ui::DocumentationProc = previous;
  ASSERT_EQ(m.execCalls.size(), 1u);
  EXPECT_EQ(m.execCalls[0].program, "C:\\QX\\QX_DOCS.COM");
  EXPECT_TRUE(Changed(before, Memory()).empty());
}

// A run resets the video mode, which shows the cursor at the top left; the screen that called
// the program gets its cursor back as it was (F1 comes back to any screen, with no redraw).
TEST_F(RunTest, TheCursorComesBackAsItWasAfterARun) {
  MakeFile("C:\\QX\\QX_DOCS.COM");
  MakeFile("C:\\QX\\README.COM");
  void (*const runs[])() = {launch::ShowDocs, launch::ShowReadme, launch::DosShell};
  for (auto run : runs) {
    ui::GotoCell(41, 23);
    ui::CursorOff();
    uint8_t start = 0, end = 0;
    m.video().GetCursorShape(start, end);
    run();
    int col = 0, row = 0;
    m.video().GetCursor(col, row);
    uint8_t startAfter = 0, endAfter = 0;
    m.video().GetCursorShape(startAfter, endAfter);
    EXPECT_EQ(col, 41);
    EXPECT_EQ(row, 23);
    EXPECT_EQ(startAfter, start) << "the cursor is hidden again";
    EXPECT_EQ(endAfter, end);
  }
}
