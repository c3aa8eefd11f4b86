// A machine with nothing configured: the Freedoom IWADs linked into C:\DOOM and C:\DOOM2 and
// the game programs mapped to the first port found.
#include "platform/host/fresh_games.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/host/drives.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

class FreshGames : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx_fresh_XXXXXX";
    base_ = mkdtemp(tmpl);
    fs::create_directories(base_ / "c");
    fs::create_directories(base_ / "iwads");
    fs::create_directories(base_ / "games");
    host::DosSetup setup;
    setup.drives = {{'C', (base_ / "c").string()}};
    dos_ = std::make_unique<host::DriveDos>(setup);
    where_.iwadDir = (base_ / "iwads").string();
    where_.ports = {(base_ / "games/crispy-doom").string(), (base_ / "games/chocolate-doom").string()};
  }
  void TearDown() override {
    dos_.reset();
    fs::remove_all(base_);
  }
  void Put(const std::string& rel, mode_t mode = 0644) {
    fs::create_directories((base_ / rel).parent_path());
    std::ofstream(base_ / rel) << "x";
    chmod((base_ / rel).c_str(), mode);
  }
  std::vector<std::string> Mapped() {
    std::vector<std::string> out;
    for (const host::ProgramMap& m : host::PrepareFreshGames(*dos_, where_))
      out.push_back(m.program + " = " + m.kind + " " + m.command);
    return out;
  }

  fs::path base_;
  std::unique_ptr<host::DriveDos> dos_;
  host::FreshGames where_;
};

}  // namespace

TEST_F(FreshGames, LinksTheIwadsAndMapsThePort) {
  Put("iwads/freedoom1.wad");
  Put("iwads/freedoom2.wad");
  Put("games/chocolate-doom", 0755);
  Put("c/doom/doom.wad");  // the user's own DOOM.WAD, in another case: left alone
  const std::string port = (base_ / "games/chocolate-doom").string();
  EXPECT_EQ(Mapped(), (std::vector<std::string>{"DOOM.EXE = engine " + port, "DOOM2.EXE = engine " + port}));
  EXPECT_FALSE(fs::is_symlink(base_ / "c/doom/DOOM.WAD"));
  EXPECT_FALSE(fs::exists(base_ / "c/doom/DOOM.WAD"));
  EXPECT_EQ(fs::read_symlink(base_ / "c/DOOM2/DOOM2.WAD"), base_ / "iwads/freedoom2.wad");

  Put("games/crispy-doom", 0755);  // preferred once there
  Put("c/DOOM2/DOOM2.EXE");        // a game program of the user's own stays his
  EXPECT_EQ(Mapped(), (std::vector<std::string>{"DOOM.EXE = engine " + (base_ / "games/crispy-doom").string()}));
}

TEST_F(FreshGames, NothingWithoutAPortOrTheIwads) {
  Put("iwads/freedoom2.wad");
  Put("games/crispy-doom", 0644);  // not runnable
  EXPECT_TRUE(Mapped().empty());
  EXPECT_FALSE(fs::exists(base_ / "c/DOOM2"));
  fs::remove(base_ / "iwads/freedoom2.wad");
  Put("games/crispy-doom", 0755);
  EXPECT_TRUE(Mapped().empty());
}
