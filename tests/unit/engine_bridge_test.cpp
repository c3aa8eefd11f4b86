// The source-port bridge: QXRESP.LST's DOS lines through the real DOS layer into the host
// lines a port reads, and the drivers' switches into the port's net game.
#include "platform/host/engine_bridge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/host/child.h"
#include "platform/host/drives.h"

namespace fs = std::filesystem;
using namespace platform;
using platform::host::NetGame;

namespace {

// C: with the QX and DOOM2 directories (the game's, current), D: with a long-named PWAD,
// E: with lower-case names.
class EngineBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx_bridge_XXXXXX";
    base_ = mkdtemp(tmpl);
    for (const char* f : {"c/qx/qxdoom.cfg", "c/DOOM2/mydemo.lmp", "c/DOOM2/OLD.LMP", "d/Long PWAD Name.wad",
                          "e/levels/pwad.wad", "e/levels/other.wad"}) {
      fs::create_directories((base_ / f).parent_path());
      std::ofstream(base_ / f) << "x";
    }
    host::DosSetup setup;
    setup.drives = {{'C', Host("c")}, {'D', Host("d")}, {'E', Host("e")}};
    dos_ = std::make_unique<host::DriveDos>(setup);
    ASSERT_EQ(dos_->ChangeDir("C:\\DOOM2"), 0);
  }
  void TearDown() override {
    dos_.reset();
    fs::remove_all(base_);
  }
  std::string Host(const std::string& rel) const { return (base_ / rel).string(); }

  fs::path base_;
  std::unique_ptr<host::DriveDos> dos_;
};

}  // namespace

TEST_F(EngineBridge, ResponseLinesBecomeHostLines) {
  const std::string longAlias = dos_->DosPathOf(Host("d/Long PWAD Name.wad"));
  ASSERT_EQ(longAlias, "D:\\LON~24F4.WAD");
  const std::pair<std::string, std::string> cases[] = {
      {"-config C:\\QX\\QXDOOM.CFG", "-config " + Host("c/qx/qxdoom.cfg")},  // a lower-case host file
      {"-devparm", "-devparm"},
      {"-file " + longAlias, "-file \"" + Host("d/Long PWAD Name.wad") + "\""},  // an alias, blanks quoted
      {"-file e:\\LEVELS\\pwad.wad E:\\levels\\OTHER.WAD", "-file " + Host("e/levels/pwad.wad") + " " +
                                                               Host("e/levels/other.wad")},
      {"-file C:\\QX\\RANDOM.WAD", "-file " + Host("c/qx/RANDOM.WAD")},  // not there yet: its DOS name
      {"-file Q:\\NODRIVE.WAD", "-file Q:\\NODRIVE.WAD"},                // no such drive: as written
      {"-skill 4", "-skill 4"},
      {"-warp 1 7", "-warp 1 7"},
      {"-episode 2", "-episode 2"},
      {"-turbo 150 -timer 10 -fast -respawn -nomonsters -deathmatch -altdeath -loadgame 3",
       "-turbo 150 -timer 10 -fast -respawn -nomonsters -deathmatch -altdeath -loadgame 3"},
      // A new demo: the name the port writes in the game's directory (it adds ".lmp").
      {"-record NEWDEMO -maxdemo 1", "-record " + Host("c/DOOM2/NEWDEMO") + " -maxdemo 1"},
      {"-record MYDEMO", "-record " + Host("c/DOOM2/mydemo")},  // the existing file, in its case
      {"-record OLD", "-record " + Host("c/DOOM2/OLD")},        // renamed to OLD.lmp first
      {"-playdemo MYDEMO", "-playdemo " + Host("c/DOOM2/mydemo.lmp")},
      {"-playdemo OLD", "-playdemo " + Host("c/DOOM2/OLD.LMP")},  // the ports take any case of .lmp
      {"-playdemo GONE", "-playdemo GONE"},
      {"-record", "-record"},
      {"", ""},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back(c.first);
  const host::EngineArgs out = host::TranslateResponse(lines, host::DosResolver(*dos_));
  ASSERT_EQ(out.lines.size(), std::size(cases));
  for (size_t i = 0; i < out.lines.size(); ++i) EXPECT_EQ(out.lines[i], cases[i].second) << cases[i].first;
  using Rename = std::pair<std::string, std::string>;
  EXPECT_EQ(out.renames, (std::vector<Rename>{{Host("c/DOOM2/OLD.LMP"), Host("c/DOOM2/OLD.lmp")}}));
}

// What the port writes for "-record <c>/DOOM2/NEWDEMO" is the demo QX lists and replays.
TEST_F(EngineBridge, RecordedDemoIsTheFileQxFinds) {
  std::ofstream(Host("c/DOOM2/NEWDEMO.lmp")) << "demo";
  SearchRec s;
  ASSERT_EQ(dos_->FindFirst("C:\\DOOM2\\*.LMP", fattr::AnyFile, s), 0);
  std::vector<std::string> names;
  do names.push_back(s.Name());
  while (dos_->FindNext(s) == 0);
  EXPECT_EQ(names, (std::vector<std::string>{"MYDEMO.LMP", "NEWDEMO.LMP", "OLD.LMP"}));
  const host::EngineArgs out = host::TranslateResponse({"-playdemo NEWDEMO"}, host::DosResolver(*dos_));
  EXPECT_EQ(out.lines[0], "-playdemo " + Host("c/DOOM2/NEWDEMO.lmp"));
}

// Host names reach the port's response file as one word or not at all: blanks are quoted, a
// quote or a line break (which the port's reader would take as the end of the word) refuses
// the run.
TEST_F(EngineBridge, HostNamesStayOneWordOrAreRefused) {
  const std::pair<std::string, bool> cases[] = {
      {"my demo.lmp", true},
      {"tab\there.lmp", true},
      {"it's;$(x)`y`&%.lmp", true},
      {"x\" -warp 9 -file EVIL.WAD \".lmp", false},
      {"cr\rlf.lmp", false},
      {"new\nline.lmp", false},
      {"v\vtab.lmp", false},
      {"form\ffeed.lmp", false},
  };
  for (const auto& [name, passes] : cases) {
    SCOPED_TRACE(name);
    const std::string host = Host("c/DOOM2/" + name);
    std::ofstream(host) << "demo";
    std::string dos = dos_->DosPathOf(host);
    ASSERT_FALSE(dos.empty());
    const std::string stem = dos.substr(dos.rfind('\\') + 1, dos.rfind('.') - dos.rfind('\\') - 1);
    const host::EngineArgs out = host::TranslateResponse({"-playdemo " + stem + " -fast"}, host::DosResolver(*dos_));
    if (passes) {
      EXPECT_EQ(out.refused, "");
      const bool blank = name.find_first_of(" \t") != std::string::npos;
      EXPECT_EQ(out.lines[0], "-playdemo " + (blank ? "\"" + host + "\"" : host) + " -fast");
    } else {
      EXPECT_EQ(out.refused, host);
    }
    fs::remove(host);
  }
}

TEST(EngineNet, DriverSwitchesBecomeThePortsNetGame) {
  using V = std::vector<std::string>;
  struct Case {
    std::string tail;
    V rest, search, play;  // search: the first attempt of a meeting; empty for the others
  };
  const Case cases[] = {
      {"@C:\\QX\\QXRESP.LST -com2 -uart 0x02F8 -uart 5 -answer", {"@C:\\QX\\QXRESP.LST"}, {},
       {"-privateserver", "-nodes", "2"}},
      {"@R -nosound -com1 -dial 127.0.0.1", {"@R", "-nosound"}, {}, {"-connect", "127.0.0.1"}},
      {"@R -com1 -dial game.example.org:2400", {"@R"}, {}, {"-connect", "game.example.org:2400"}},
      {"@R -com4 -null", {"@R"}, {}, {"-autojoin"}},
      {"@R -nodes 3 -port 0", {"@R"}, {"-autojoin"}, {"-privateserver", "-nodes", "3"}},
      {"@R -nodes 4 -port 2400", {"@R"}, {"-autojoin", "-port", "2400"},
       {"-privateserver", "-nodes", "4", "-port", "2400"}},
      {"@R -nodes 2", {"@R"}, {"-autojoin"}, {"-privateserver", "-nodes", "2"}},
      {"@R -port 2400 -com1", {"@R", "-port", "2400", "-com1"}, {}, {}},  // no driver: all the game's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    V words = host::SplitTail(c.tail);
    const NetGame game = host::TakeDriverSwitches(words);
    EXPECT_EQ(words, c.rest);
    EXPECT_EQ(host::NetSwitches(game, false), c.play);
    if (game.role == NetGame::Meet) {
      EXPECT_EQ(host::NetSwitches(game, true), c.search);
    }
  }
}

TEST(EngineNet, FamilyByNameOrLinkTarget) {
  EXPECT_TRUE(host::PortSwitchesOf("/usr/games/crispy-doom").netGame);
  EXPECT_TRUE(host::PortSwitchesOf("chocolate-doom").netGame);
  EXPECT_TRUE(host::PortSwitchesOf("/usr/games/woof").netGame);
  EXPECT_FALSE(host::PortSwitchesOf("/usr/games/dsda-doom").netGame);
  char tmpl[] = "/tmp/qx_family_XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  std::ofstream(dir / "crispy-doom") << "#!/bin/sh\n";
  fs::create_symlink(dir / "crispy-doom", dir / "doom");
  std::ofstream(dir / "boom") << "#!/bin/sh\n";
  EXPECT_TRUE(host::PortSwitchesOf((dir / "doom").string()).netGame);
  EXPECT_FALSE(host::PortSwitchesOf((dir / "boom").string()).netGame);
  EXPECT_EQ(host::PortSwitchesOf((dir / "boom").string()).name, "");
  fs::remove_all(dir);
}

// DOOM's words as each port takes them (the table in docs/launch.md).
TEST(EnginePorts, WordsAsEachPortTakesThem) {
  const std::vector<std::string> dos = {"-config", "C:\\QX\\QXDOOM.CFG", "-devparm", "-skill", "4", "-warp", "7",
                                        "-turbo", "150", "-timer", "5", "-fast", "-respawn", "-nomonsters",
                                        "-deathmatch", "-altdeath", "-loadgame", "3", "-record", "demo", "-maxdemo",
                                        "256", "-savedir", "dir", "-cdrom"};
  const std::vector<std::string> common = {"-skill", "4", "-warp", "7", "-turbo", "150", "-timer", "5", "-fast",
                                           "-respawn", "-nomonsters", "-deathmatch", "-altdeath"};
  auto with = [&common](std::vector<std::string> before, std::vector<std::string> after) {
    before.insert(before.end(), common.begin(), common.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  const struct {
    const char* port;
    bool doom2;
    std::vector<std::string> want;
    bool responseFile;
  } cases[] = {
      {"/usr/games/crispy-doom", true, dos, true},
      {"/usr/games/chocolate-doom", false, dos, true},
      {"/usr/games/dsda-doom", true, with({}, {"-record", "demo", "-complevel", "2", "-save", "dir"}), false},
      {"/usr/games/dsda-doom", false, with({}, {"-record", "demo", "-complevel", "3", "-save", "dir"}), false},
      {"/usr/games/woof", true,
       with({"-devparm"}, {"-record", "demo", "-complevel", "vanilla", "-maxdemo", "256", "-save", "dir", "-cdrom"}),
       true},
  };
  for (const auto& c : cases) {
    const host::PortSwitches port = host::PortSwitchesOf(c.port);
    EXPECT_EQ(host::AdaptWords(dos, port, c.doom2), c.want) << c.port;
    EXPECT_EQ(port.responseFile, c.responseFile) << c.port;
  }
}
