// Source ports in the place of DOOM.EXE / DOOM2.EXE, run for real: fake ports (scripts that
// record what they were given) mapped as engines, with no program file in the game's directory.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "integration/launch_support.h"
#include "launch/dos_shell.h"
#include "launch/exec_program.h"
#include "launch/launch_run.h"
#include "launch/multiplayer.h"
#include "launch/play.h"
#include "platform/host/child.h"

namespace {

namespace fs = std::filesystem;

// Records its directory, its arguments one a line, and the response file it was given.
const char* FakePort =
    "#!/bin/sh\npwd > \"$0.args\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n"
    "for a in \"$@\"; do case $a in @*) cp \"${a#@}\" \"$0.resp\";; esac; done\n";

// Ports outside the drives: a crispy-doom and a port of another net game.
struct Ports {
  Ports() {
    char tmpl[] = "/tmp/qx_ports_XXXXXX";
    dir = mkdtemp(tmpl);
    for (const char* name : {"crispy-doom", "otherport"}) {
      std::ofstream(dir / name) << FakePort;
      chmod((dir / name).c_str(), 0755);
    }
  }
  ~Ports() { fs::remove_all(dir); }
  fs::path dir;
};

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The ports come first: the machine is made with their mapping.
class EngineTest : protected Ports, public LaunchTest {
 protected:
  static platform::sim::SimOptions Options(const Ports& ports) {
    platform::sim::SimOptions o;
    o.hostExec = true;
    o.programs = {platform::host::ParseProgramMap("DOOM2.EXE", "engine " + (ports.dir / "crispy-doom").string()),
                  platform::host::ParseProgramMap("DOOM.EXE", "engine " + (ports.dir / "otherport").string()),
                  platform::host::ParseProgramMap("GONE.EXE", "engine /nonexistent/port")};
    return o;
  }
  EngineTest() : LaunchTest(Options(*this)) {
    MakeFile("C:\\DOOM2\\DOOM2.WAD", "IWAD");
    MakeFile("C:\\DOOM\\DOOM.WAD", "IWAD");
  }
  std::string Host(const std::string& rel) { return m.HostRoot('C') + "/" + rel; }
  std::string Args(const char* port) { return Read(dir / (std::string(port) + ".args")); }
  std::string Response(const char* port) { return Read(dir / (std::string(port) + ".resp")); }
  // The crispy-doom of DOOM2.EXE becomes this script.
  void Crispy(const std::string& script) { std::ofstream(dir / "crispy-doom") << "#!/bin/sh\n" << script; }
  std::string Text(int row) {
    std::string s = m.Row(row);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

}  // namespace

TEST_F(EngineTest, JustPlayRunsThePortWithHostPaths) {
  m.dos().MakeDir("C:\\QX");
  config::ConfigRec.Doom2Params = "-nosound -file c:\\doom2\\doom2.wad";
  launch::PlayGame();
  const std::string dir = Host("DOOM2");
  EXPECT_EQ(Args("crispy-doom"), dir + "\n-iwad\n" + dir + "/DOOM2.WAD\n-savedir\n" + dir + "\n@" + Host("QX/QXPORT.LST") +
                                     "\n-nosound\n-file\n" + dir + "/DOOM2.WAD\n");
  EXPECT_EQ(Response("crispy-doom"), "-config " + Host("QX/QXDOOM.CFG") + "\r\n-skill 4\r\n-episode 1\r\n\r\n");
  // QX's own files stay as DOS DOOM reads them.
  EXPECT_EQ(ResponseLines(), (std::vector<std::string>{"-config C:\\QX\\QXDOOM.CFG", "-skill 4", "-episode 1", ""}));
  EXPECT_EQ(launch::CommandLine, "@C:\\QX\\QXRESP.LST -nosound -file c:\\doom2\\doom2.wad");
  EXPECT_EQ(m.PendingInput(), 0u) << "a run that worked: nothing to report";
}

// DOOM 2 on a CD-ROM drive (here -USE_CD) keeps its saved games in C:\DOOMDATA: the port saves
// and loads where Load Game lists them.
TEST_F(EngineTest, SavedGamesOnCdAreThoseLoadGameLists) {
  program::ForceDoom2CD = true;
  MakeFile("C:\\DOOMDATA\\DOOMSAV3.DSG", "on the CD's save place  and the rest");
  MakeFile("C:\\DOOM2\\DOOMSAV5.DSG", "in the game's directory  and the rest");
  players::CurrentPlayer.LoadGame = true;
  m.PushKey(13, 28);  // Load Game: the one save listed
  launch::PlayGame();
  const std::string args = Args("crispy-doom");
  EXPECT_NE(args.find("\n-savedir\n" + Host("DOOMDATA") + "\n"), std::string::npos) << args;
  EXPECT_NE(Response("crispy-doom").find("-loadgame 3"), std::string::npos) << Response("crispy-doom");
  EXPECT_NE(args.find("\n-cdrom\n"), std::string::npos) << "the tail as DOOM 2 gets it";
  program::ForceDoom2CD = false;
}

TEST_F(EngineTest, DriversBecomeThePortsNetGame) {
  config::ConfigRec.UartBase = 0x2F8;
  launch::AnswerGame();
  const std::string args = Args("crispy-doom");
  EXPECT_NE(args.find("\n-privateserver\n-nodes\n2\n"), std::string::npos) << args;
  EXPECT_EQ(args.find("-answer"), std::string::npos) << args;
  EXPECT_EQ(args.find("-uart"), std::string::npos) << args;
  EXPECT_EQ(launch::CommandLine, "@C:\\QX\\QXRESP.LST  -com1 -uart 0x02F8 -answer");

  players::CurrentIndex = 2;
  players::CurrentKey.DataPhone = "127.0.0.1:2400";
  launch::DialGame();
  EXPECT_NE(Args("crispy-doom").find("\n-connect\n127.0.0.1:2400\n"), std::string::npos) << Args("crispy-doom");
  EXPECT_EQ(m.PendingInput(), 0u);
}

// A port without the chocolate-doom net game says so before anything starts: no seed, no
// build, no response file, no run.
TEST_F(EngineTest, APortWithoutTheNetGameSaysSoFirst) {
  players::CurrentPlayer.Game = 1;
  players::CurrentIndex = 2;
  for (void (*game)() : {launch::NullModemGame, launch::AnswerGame, launch::DialGame, launch::NetworkGame}) {
    EXPECT_THROW(game(), platform::sim::OutOfInput);
    EXPECT_NE(m.Screen().find("otherport has no net game; the game button's right click picks another."),
              std::string::npos) << m.Screen();
    ForgetWindows();
  }
  EXPECT_FALSE(fs::exists(dir / "otherport.args")) << "the port did not run";
  EXPECT_FALSE(fs::exists(Host("QX/QXRESP.LST")));
  // Reached all the same, the run refuses and the report names the cause.
  EXPECT_EQ(launch::ExecProgram("C:\\DOOM\\DOOM.EXE", "-null", 0, 0xFFFF, true, "C:\\QX\\$QXSWAP$.$$$"), 0x030B);
  EXPECT_EQ(launch::FailureText, "otherport has no chocolate-doom net game switches.");
  m.PushKey(' ');  // dropped by the report, which waits for the next
  m.PushKey(' ');
  launch::RunErrorReport("SERSETUP.EXE", 0x030B);
  EXPECT_EQ(Text(1), "QX Error!  Could not execute \"SERSETUP.EXE\"");
  EXPECT_EQ(Text(3), "Probable cause :  otherport has no chocolate-doom net game switches.");
  // The same port plays a game of one.
  launch::PlayGame();
  EXPECT_TRUE(fs::exists(dir / "otherport.args"));
}

// The report says which command is missing: the program's name alone would not tell.
TEST_F(EngineTest, AMissingPortIsAProgramNotFound) {
  EXPECT_EQ(launch::ExecProgram("GONE.EXE", "", 0, launch::swap::NeedAll, true, program::SwapFilePath), 0x0200);
  EXPECT_EQ(launch::FailureText, "Could not find the command /nonexistent/port.");
  m.PushKey(' ');
  m.PushKey(' ');
  launch::RunErrorReport("GONE.EXE", 0x0200);
  EXPECT_EQ(Text(3), "Probable cause :  Could not find the command /nonexistent/port.");
}

// What a failing port said reaches the user: once the main screen is back, a message box with
// its last error line, how it ended and its log, after the designed report where there is one.
TEST_F(EngineTest, AFailingPortsLastErrorLineIsShownWithItsLog) {
  const std::string log = "  Log: C:\\QX\\DOOM2.LOG";
  struct Case {
    const char* script;
    bool report;         // the designed report comes first (its keys are taken)
    const char* said;    // the box's lines, or none
    std::string ending;
  } cases[] = {
      {"echo R_Init; printf 'R_FindPlane: no more visplanes\\n\\n' >&2; exit 255\n", false,
       "crispy-doom: R_FindPlane: no more visplanes", "Ended with exit code 255." + log},
      {"echo 'P_SetupLevel: MAP01' >&2; kill -SEGV $$\n", true, "crispy-doom: P_SetupLevel: MAP01",
       "Ended by a signal: Segmentation fault (SIGSEGV)." + log},
      {"echo all well; exit 1\n", false, "crispy-doom wrote no error line.", "Ended with exit code 1." + log},
      // chocolate-doom ends a recording at -maxdemo through its error exit
      {"printf 'Demo solo.lmp recorded\\n\\n' >&2; exit 255\n", false, nullptr, ""},
      {"echo 'I_InitSound: SDL audio driver is none' >&2\n", false, nullptr, ""},
  };
  for (const Case& c : cases) {
    Crispy(c.script);
    if (c.report) m.PushText("  ");  // the first is dropped, the second ends the report
    if (c.said == nullptr) {
      launch::PlayGame();
    } else {
      EXPECT_THROW(launch::PlayGame(), platform::sim::OutOfInput) << c.script;  // waits in the box
      EXPECT_NE(m.Row(10).find(c.said), std::string::npos) << m.Screen();
      EXPECT_NE(m.Row(11).find(c.ending), std::string::npos) << m.Screen();
      ForgetWindows();
    }
    EXPECT_EQ(m.PendingInput(), 0u) << c.script;
    EXPECT_TRUE(fs::exists(Host("QX/DOOM2.LOG"))) << c.script;
    EXPECT_FALSE(fs::exists(Host("QX/QXPORT.ERR"))) << c.script;
  }
}

// The port's output and then its error output go to the log of its game; the four last runs
// are kept, the newest in DOOM2.LOG.
TEST_F(EngineTest, EachRunOfThePortHasALogAndTheLastFourAreKept) {
  for (int run = 1; run <= 5; ++run) {
    Crispy("echo run " + std::to_string(run) + " >&2; echo output " + std::to_string(run) + "\n");
    launch::PlayGame();
  }
  EXPECT_EQ(Read(Host("QX/DOOM2.LOG")), "output 5\nrun 5\n");
  EXPECT_EQ(Read(Host("QX/DOOM2.LO1")), "output 4\nrun 4\n");
  EXPECT_EQ(Read(Host("QX/DOOM2.LO3")), "output 2\nrun 2\n");
  EXPECT_FALSE(fs::exists(Host("QX/DOOM2.LO4")));
  EXPECT_FALSE(fs::exists(Host("QX/DOOM.LOG"))) << "DOOM.EXE did not run";
}
