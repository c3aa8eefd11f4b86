// QXRESP.LST and CommandLine as BuildLaunch writes them, byte by byte, and the launches it
// abandons.
#include <functional>

#include "config/doom_cfg.h"
#include "integration/launch_support.h"
#include "launch/saved_games.h"
#include "wad/randomizer.h"

using players::CurrentPlayer;

namespace {

const std::string Config = "-config C:\\QX\\QXDOOM.CFG";
const std::string Cmd = "@C:\\QX\\QXRESP.LST ";

void Enter(platform::sim::SimMachine& m) { m.PushKey(13, 28); }
// A demo's name typed into the file picker, then its OK.
void PickName(platform::sim::SimMachine& m, const std::string& name) {
  m.PushText(name);
  Enter(m);
  Enter(m);
}

// A saved game whose description is `text` padded with NUL bytes.
fixture::Bytes SaveFile(const std::string& text) {
  fixture::Bytes b(text.begin(), text.end());
  b.resize(std::max<size_t>(24, b.size()) + 100, 0);
  return b;
}

struct Case {
  const char* what;
  std::function<void()> setup;
  std::vector<std::string> lines;
  std::string commandLine = Cmd;
};

class ResponseTest : public LaunchTest {};

}  // namespace

TEST_F(ResponseTest, ResponseFileAndCommandLine) {
  auto& p = CurrentPlayer;
  const Case cases[] = {
      {"the example: DOOM 2, skill 4, level 7, fast, deathmatch",
       [&] {
         p.Game = 2, p.Skill = 4, p.StartLevel = 7, p.FastMonsters = true, p.Deathmatch = true;
       },
       {Config, "-devparm", "-skill 4", "-warp 7", "-fast -deathmatch"}},
      {"level 1 of DOOM 2 still names the episode, no -devparm",
       [&] { p.Game = 2, p.Skill = 3, p.StartLevel = 1, p.Episode = 1; },
       {Config, "-skill 3", "-episode 1", ""}},
      {"level 2 of DOOM: -devparm and the episode in -warp",
       [&] { p.Game = 1, p.Skill = 2, p.StartLevel = 2, p.Episode = 3; },
       {Config, "-devparm", "-skill 2", "-warp 3 2", ""}},
      {"DevMode at level 1",
       [&] { p.Game = 1, p.StartLevel = 1, p.Episode = 2, p.DevMode = true; },
       {Config, "-devparm", "-skill 4", "-episode 2", ""}},
      {"every option in its order",
       [&] {
         p.Turbo = true, p.TurboSpeed = 150, p.UseTimer = true, p.TimerMinutes = 20;
         p.FastMonsters = p.Respawn = p.NoMonsters = p.Deathmatch = p.AltDeathmatch = true;
       },
       {Config, "-skill 4", "-episode 1", "-turbo 150 -timer 20 -fast -respawn -nomonsters -deathmatch -altdeath"}},
      {"Replay Demo drops skill and warp but keeps -devparm",
       [&] {
         p.StartLevel = 5, p.ReplayDemo = true;
         MakeFile("C:\\DOOM2\\RUN1.LMP");
         PickName(m, "RUN1");
       },
       {Config, "-devparm", "-playdemo RUN1"}},
      {"Load Game, Record Demo and Replay Demo together, asked in that order",
       [&] {
         p.LoadGame = p.RecordDemo = p.ReplayDemo = true;
         fixture::WriteDosFile("C:\\DOOM2\\DOOMSAV3.DSG", SaveFile("before the exit"));
         MakeFile("C:\\DOOM2\\OLD.LMP");
         Enter(m);  // "Load Game" has the focus
         PickName(m, "NEW");
         PickName(m, "OLD");
       },
       {Config, "-loadgame 3 -record NEW -playdemo OLD"}},
      {"a demo buffer of 256 KB is passed after -record",
       [&] {
         p.RecordDemo = true;
         config::ConfigRec.DemoBufferKB = 256;
         PickName(m, "TAKE2");
       },
       {Config, "-skill 4", "-episode 1", "-record TAKE2 -maxdemo 256"}},
      {"DOOM's extra parameters, exactly as stored",
       [&] {
         p.Game = 1;
         config::ConfigRec.DoomParams = "-nosound  -x";
       },
       {Config, "-skill 4", "-episode 1", ""},
       Cmd + "-nosound  -x"},
      {"DOOM 2 from CD-ROM gains -cdrom after its parameters",
       [&] {
         program::ForceDoom2CD = true;
         config::ConfigRec.Doom2Params = "-nomusic";
       },
       {Config, "-skill 4", "-episode 1", ""},
       Cmd + "-nomusic -cdrom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p = players::NewPlayerRec();
    config::SetDefaults();
    config::ConfigRec.DoomDir = "C:\\DOOM";
    config::ConfigRec.Doom2Dir = "C:\\DOOM2";
    config::ConfigRec.NoFade = true;
    program::ForceDoom2CD = false;
    c.setup();
    launch::BuildLaunch();
    EXPECT_EQ(launch::CommandLine, c.commandLine);
    EXPECT_EQ(ResponseLines(), c.lines);
    EXPECT_FALSE(launch::PrayToGod);
    EXPECT_EQ(m.PendingInput(), 0u) << "no key left over, none placed";
  }
}

TEST_F(ResponseTest, DemoBufferOf128WritesNoMaxdemo) {
  CurrentPlayer.RecordDemo = true;
  PickName(m, "X");
  launch::BuildLaunch();
  EXPECT_EQ(ResponseLines().back(), "-record X");
}

// The merged WAD goes after -devparm, and an Enter waits in the keyboard buffer for the game.
TEST_F(ResponseTest, MergedWadAddsFileLineAndOneEnter) {
  auto& p = CurrentPlayer;
  p.StartLevel = 4;
  fixture::WriteDosFile("C:\\PWADS\\ONE.WAD", fixture::MakeWad(fixture::Level("MAP01")));
  p.LevelSlots[0] = {"C:\\PWADS\\ONE.WAD", 4, 1};
  launch::BuildLaunch();
  EXPECT_EQ(ResponseLines(),
            (std::vector<std::string>{Config, "-devparm", "-file C:\\QX\\TEMP.WAD", "-skill 4", "-warp 4", ""}));
  ASSERT_EQ(m.PendingInput(), 1u);
  EXPECT_EQ(m.keyboard().ReadKey(), (platform::Key{13, 0x1C}));
}

// A DOOM 2 IWAD of 32 small levels for the builds that draw from it.
void MakeIwad() {
  std::vector<fixture::Lump> lumps;
  for (int map = 1; map <= 32; ++map) {
    fixture::LevelSpec spec;
    spec.seed = uint8_t(map);
    fixture::Append(lumps, fixture::Level("MAP" + std::string(map < 10 ? "0" : "") + std::to_string(map), spec));
  }
  fixture::WriteDosFile("C:\\DOOM2\\DOOM2.WAD", fixture::MakeWad(lumps, "IWAD"));
}

// "Pray to God": skill 5 for the game, a seed asked for with every random option off, and
// the generator seeded with it before the build.
TEST_F(ResponseTest, PrayToGodAsksForTheSeedAndWritesSkill5) {
  MakeIwad();
  auto& p = CurrentPlayer;
  p.Skill = 6;
  p.RandomSeed = 1234;
  Enter(m);  // the seed field: on to "Use"
  Enter(m);
  launch::BuildLaunch();
  EXPECT_TRUE(launch::PrayToGod);
  EXPECT_EQ(ResponseLines(), (std::vector<std::string>{Config, "-file C:\\QX\\RANDOM.WAD", "-skill 5", "-episode 1", ""}));
  EXPECT_EQ(m.keyboard().ReadKey(), (platform::Key{13, 0x1C}));
}

// Random levels start at level 1; the record already stored keeps its own level.
TEST_F(ResponseTest, RandomLevelsStartAtLevelOne) {
  MakeIwad();
  auto& p = CurrentPlayer;
  p.RandomLevels = true;
  p.StartLevel = 9;
  Enter(m);
  Enter(m);
  launch::BuildLaunch();
  EXPECT_EQ(p.StartLevel, 1);
  EXPECT_EQ(ResponseLines()[2], "-skill 4");
  EXPECT_EQ(ResponseLines()[3], "-episode 1");
}

// Every launch seeds the generator with the player's seed, randomized or not.
TEST_F(ResponseTest, EveryLaunchSeedsTheGenerator) {
  CurrentPlayer.RandomSeed = -2;
  wad::SeedRandom(77);
  launch::BuildLaunch();
  EXPECT_EQ(wad::RandomState(), 0xFFFFFFFEu);
}

// Each question can abandon the launch: nothing is written and CommandLine stays empty.
TEST_F(ResponseTest, AbandonedLaunchesWriteNothing) {
  auto& p = CurrentPlayer;
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"seed cancelled", [&] { p.RandomItems = true; m.PushKey(27, 1); }},
      {"no saved games", [&] { p.LoadGame = true; m.PushKey(13, 28); }},  // the message box
      {"Do not Load Game",
       [&] {
         p.LoadGame = true;
         fixture::WriteDosFile("C:\\DOOM2\\DOOMSAV1.DSG", SaveFile("x"));
         m.PushKey(27, 1);
       }},
      {"no demo to record", [&] { p.RecordDemo = true; m.PushKey(27, 1); }},
      {"a demo to replay that does not exist, then Esc",
       [&] {
         p.ReplayDemo = true;
         PickName(m, "gone");
         Enter(m);  // the message box
         m.PushKey(27, 1);
       }},
  };
  for (const auto& [what, setup] : cases) {
    SCOPED_TRACE(what);
    p = players::NewPlayerRec();
    launch::CommandLine = "stale";
    setup();
    launch::BuildLaunch();
    EXPECT_EQ(launch::CommandLine, "");
    EXPECT_FALSE(ResponseFileExists());
    EXPECT_EQ(m.PendingInput(), 0u);
  }
}
