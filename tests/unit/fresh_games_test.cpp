// The games of a machine: the IWADs where the ports look, told apart by their lumps, linked
// into C:\DOOM and C:\DOOM2, and the game programs mapped to the first port found.
#include "platform/host/fresh_games.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/host/drives.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A WAD of empty lumps with these names.
void WriteWad(const fs::path& path, const std::string& magic, const std::vector<std::string>& lumps) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  auto le32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i)));
  };
  out << magic;
  le32(uint32_t(lumps.size()));
  le32(12);
  for (const std::string& name : lumps) {
    le32(12);
    le32(0);
    out.write((name + std::string(8, '\0')).data(), 8);
  }
}

const std::vector<std::string> Ultimate = {"PLAYPAL", "E1M1", "THINGS", "E2M1", "E4M1"};
const std::vector<std::string> Doom2 = {"PLAYPAL", "MAP01", "THINGS", "MAP32"};
const std::vector<std::string> Freedoom1 = {"E1M1", "E2M1", "E4M1", "FREEDOOM"};
const std::vector<std::string> Freedoom2 = {"MAP01", "FREEDOOM"};

class FreshGames : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx_fresh_XXXXXX";
    base_ = mkdtemp(tmpl);
    fs::create_directories(base_ / "c");
    fs::create_directories(base_ / "games");
    host::DosSetup setup;
    setup.drives = {{'C', (base_ / "c").string()}};
    dos_ = std::make_unique<host::DriveDos>(setup);
    where_.iwadDirs = {(base_ / "iwads").string()};
    where_.ports = {};
    // Only the test's own ports: none on the PATH.
    for (const char* name : {"PATH", "XDG_DATA_HOME"}) saved_.emplace_back(name, getenv(name) ? getenv(name) : "");
    setenv("PATH", (base_ / "bin").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    dos_.reset();
    fs::remove_all(base_);
  }
  void Put(const std::string& rel, mode_t mode = 0644) {
    fs::create_directories((base_ / rel).parent_path());
    std::ofstream(base_ / rel) << "x";
    chmod((base_ / rel).c_str(), mode);
  }
  std::string At(const std::string& rel) const { return (base_ / rel).string(); }
  std::vector<std::string> Mapped() {
    std::vector<std::string> out;
    for (const host::ProgramMap& m : host::PrepareFreshGames(*dos_, where_))
      out.push_back(m.program + " = " + m.kind + " " + m.command);
    return out;
  }

  fs::path base_;
  std::unique_ptr<host::DriveDos> dos_;
  host::FreshGames where_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace

TEST_F(FreshGames, LinksTheIwadsAndMapsThePort) {
  WriteWad(base_ / "iwads/freedoom1.wad", "IWAD", Freedoom1);
  WriteWad(base_ / "iwads/freedoom2.wad", "IWAD", Freedoom2);
  Put("games/chocolate-doom", 0755);
  where_.ports = host::InstalledPorts(At("games"));
  Put("c/doom/doom.wad");  // the user's own DOOM.WAD, in another case: left alone
  const std::string port = At("games/chocolate-doom");
  EXPECT_EQ(Mapped(), (std::vector<std::string>{"DOOM.EXE = engine " + port, "DOOM2.EXE = engine " + port}));
  EXPECT_FALSE(fs::is_symlink(base_ / "c/doom/doom.wad"));
  EXPECT_FALSE(fs::exists(base_ / "c/doom/DOOM.WAD"));
  EXPECT_EQ(fs::read_symlink(base_ / "c/DOOM2/DOOM2.WAD"), base_ / "iwads/freedoom2.wad");

  Put("games/crispy-doom", 0755);  // preferred once there
  where_.ports = host::InstalledPorts(At("games"));
  Put("c/DOOM2/DOOM2.EXE");        // a game program of the user's own stays his
  EXPECT_EQ(Mapped(), (std::vector<std::string>{"DOOM.EXE = engine " + At("games/crispy-doom")}));
}

TEST_F(FreshGames, NothingWithoutAPortOrTheIwads) {
  WriteWad(base_ / "iwads/freedoom2.wad", "IWAD", Freedoom2);
  Put("games/crispy-doom", 0644);  // not runnable
  where_.ports = host::InstalledPorts(At("games"));
  EXPECT_TRUE(Mapped().empty());
  EXPECT_FALSE(fs::exists(base_ / "c/DOOM2"));
  fs::remove(base_ / "iwads/freedoom2.wad");
  Put("games/crispy-doom", 0755);
  where_.ports = host::InstalledPorts(At("games"));
  EXPECT_TRUE(Mapped().empty());
}

// The ports in their order of preference, wherever each is found.
TEST_F(FreshGames, PortsInTheirOrder) {
  for (const char* name : {"woof", "dsda-doom", "chocolate-doom"}) Put(std::string("games/") + name, 0755);
  std::vector<std::string> names;
  for (const host::Port& p : host::InstalledPorts(At("games"))) names.push_back(p.name + " " + p.command);
  EXPECT_EQ(names, (std::vector<std::string>{"chocolate-doom " + At("games/chocolate-doom"),
                                             "dsda-doom " + At("games/dsda-doom"), "woof " + At("games/woof")}));
}

// A tree of IWAD directories as a player has them: what the lumps say and what is chosen.
TEST_F(FreshGames, ChoosesTheIwadsByTheirLumps) {
  WriteWad(base_ / "env/DOOM2.WAD", "PWAD", Doom2);           // a PWAD named doom2.wad
  WriteWad(base_ / "env/doom.wad", "IWAD", {"E1M1", "E1M2"});  // shareware, named doom.wad
  WriteWad(base_ / "path1/freedoom2.wad", "IWAD", Freedoom2);
  WriteWad(base_ / "path1/freedoom1.wad", "IWAD", Freedoom1);
  WriteWad(base_ / "xdg/games/doom/Doom2.Wad", "IWAD", Doom2);  // commercial, in another case
  WriteWad(base_ / "usr/doom.wad", "IWAD", Freedoom1);          // Freedoom under DOOM's name
  WriteWad(base_ / "usr/doomu.wad", "IWAD", Ultimate);
  std::ofstream(base_ / "usr/freedoom1.wad") << "IWAD";  // cut short
  const struct {
    std::string file;
    host::IwadKind kind;
  } kinds[] = {
      {"env/DOOM2.WAD", host::IwadKind::None},          {"env/doom.wad", host::IwadKind::None},
      {"path1/freedoom2.wad", host::IwadKind::Freedoom2}, {"xdg/games/doom/Doom2.Wad", host::IwadKind::Doom2},
      {"usr/doom.wad", host::IwadKind::Freedoom1},        {"usr/doomu.wad", host::IwadKind::Doom},
      {"usr/freedoom1.wad", host::IwadKind::None},        {"no/such.wad", host::IwadKind::None},
  };
  for (const auto& k : kinds) EXPECT_EQ(host::IwadKindOf(At(k.file)), k.kind) << k.file;

  setenv("DOOMWADDIR", At("env").c_str(), 1);
  setenv("DOOMWADPATH", (At("path1") + "::" + At("path2")).c_str(), 1);
  setenv("XDG_DATA_HOME", At("xdg").c_str(), 1);
  const std::vector<std::string> dirs = host::IwadDirs();
  unsetenv("DOOMWADDIR");
  unsetenv("DOOMWADPATH");
  EXPECT_EQ(dirs, (std::vector<std::string>{At("env"), At("path1"), At("path2"), At("xdg/games/doom"),
                                            "/usr/local/share/games/doom", "/usr/share/games/doom"}));

  // The commercial IWADs win over Freedoom found earlier; without them Freedoom plays.
  std::vector<std::string> tree = {At("env"), At("path1"), At("xdg/games/doom"), At("usr")};
  host::FoundIwads found = host::FindIwads(tree);
  EXPECT_EQ(found.doom, At("usr/doomu.wad"));
  EXPECT_EQ(found.doom2, At("xdg/games/doom/Doom2.Wad"));
  found = host::FindIwads({At("env"), At("path1")});
  EXPECT_EQ(found.doom, At("path1/freedoom1.wad"));
  EXPECT_EQ(found.doom2, At("path1/freedoom2.wad"));

  // C:\DOOM2 holds an earlier link to Freedoom: it follows the commercial IWAD now found. A
  // link of the user's to elsewhere stays.
  Put("games/crispy-doom", 0755);
  where_.ports = host::InstalledPorts(At("games"));
  where_.iwadDirs = {At("path1")};
  Mapped();
  EXPECT_EQ(fs::read_symlink(base_ / "c/DOOM2/DOOM2.WAD"), base_ / "path1/freedoom2.wad");
  fs::remove(base_ / "c/DOOM/DOOM.WAD");
  WriteWad(base_ / "mine/doom.wad", "IWAD", Ultimate);
  fs::create_symlink(base_ / "mine/doom.wad", base_ / "c/DOOM/DOOM.WAD");
  where_.iwadDirs = tree;
  EXPECT_EQ(Mapped().size(), 2u);
  EXPECT_EQ(fs::read_symlink(base_ / "c/DOOM2/DOOM2.WAD"), base_ / "xdg/games/doom/Doom2.Wad");
  EXPECT_EQ(fs::read_symlink(base_ / "c/DOOM/DOOM.WAD"), base_ / "mine/doom.wad");
}
