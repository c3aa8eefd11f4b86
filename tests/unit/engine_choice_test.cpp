// The engine picked for a game: kept in qx.conf [engines] with every other byte of the user's
// file as it was, and the list of engines a game program has, the one in use marked.
#include "platform/host/engine_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/host/drives.h"

namespace fs = std::filesystem;
using namespace platform;

TEST(EngineChoice, SetsOneLineAndKeepsTheRest) {
  const std::string conf = "# my games\n[drives]\nC = ~/dos   # not a comment for QX\n\n[Engines]\n; mine\n"
                           "doom.exe=woof\n\n[serial]\nCOM1 = modem\n";
  const struct {
    const char* what;
    std::string text, key, want;
  } cases[] = {
      {"the key replaced, its case as written", conf, "DOOM.EXE",
       "# my games\n[drives]\nC = ~/dos   # not a comment for QX\n\n[Engines]\n; mine\n"
       "DOOM.EXE = dsda-doom\n\n[serial]\nCOM1 = modem\n"},
      {"a new key after the section's last setting", conf, "DOOM2.EXE",
       "# my games\n[drives]\nC = ~/dos   # not a comment for QX\n\n[Engines]\n; mine\n"
       "doom.exe=woof\nDOOM2.EXE = dsda-doom\n\n[serial]\nCOM1 = modem\n"},
      {"the section added at the end", "[drives]\nC = ~/dos", "DOOM2.EXE",
       "[drives]\nC = ~/dos\n\n[engines]\nDOOM2.EXE = dsda-doom\n"},
      {"an empty file", "", "DOOM2.EXE", "[engines]\nDOOM2.EXE = dsda-doom\n"},
      {"CR LF kept", "[engines]\r\nDOOM.EXE = woof\r\n[qx]\r\n", "DOOM2.EXE",
       "[engines]\r\nDOOM.EXE = woof\r\nDOOM2.EXE = dsda-doom\r\n[qx]\r\n"},
      {"a section without a line end", "[engines]", "DOOM2.EXE", "[engines]\nDOOM2.EXE = dsda-doom\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::SetConfigValue(c.text, "engines", c.key, "dsda-doom"), c.want) << c.what;
}

namespace {

// A machine with C:\DOOM2 and the ports as scripts, qx.conf in the temp directory.
class EngineChoiceRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx_choice_XXXXXX";
    base_ = mkdtemp(tmpl);
    fs::create_directories(base_ / "c/DOOM2");
    // The order here fixes the indexes the tests use: crispy-doom is ports_[0] and inUse 0,
    // dsda-doom is ports_[1] and inUse 1.
    for (const char* port : {"crispy-doom", "dsda-doom"}) {
      std::ofstream(base_ / port) << "#!/bin/sh\n";
      chmod((base_ / port).c_str(), 0755);
      ports_.push_back({port, (base_ / port).string()});
    }
    host::DosSetup setup;
    setup.drives = {{'C', (base_ / "c").string()}};
    dos_ = std::make_unique<host::DriveDos>(setup);
  }
  // The runner was built over *dos_, so it goes first, then the drives, and the directory they
  // stand on last.
  void TearDown() override {
    runner_.reset();
    dos_.reset();
    fs::remove_all(base_);
  }
  // An empty programs string means no mapping of the user's for DOOM2.EXE; otherwise it is that
  // program's line. A second call replaces the runner, so a reference from an earlier call must
  // not be used after it.
  host::ChildRunner& Runner(const std::string& programs, bool dosRunner) {
    std::vector<host::ProgramMap> maps;
    if (!programs.empty()) maps.push_back(host::ParseProgramMap("DOOM2.EXE", programs));
    runner_ = std::make_unique<host::ChildRunner>(*dos_, maps);
    if (dosRunner) runner_->UseDosRunner(host::DosRunner({"dosbox"}, {}, {}));
    // The built-in mapping points at ports_[0], which is why crispy-doom is in use until something
    // else is chosen. The configuration path is only handed over here; no file exists there yet.
    runner_->UseEngines(ports_, {host::ParseProgramMap("DOOM2.EXE", "engine " + ports_[0].command)}, Conf());
    return *runner_;
  }
  std::string Conf() const { return (base_ / "qx.conf").string(); }
  // Binary mode keeps line ends as they are, so the comparisons are byte for byte. A file that
  // can't be opened reads as an empty string.
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path base_;
  std::unique_ptr<host::DriveDos> dos_;
  std::unique_ptr<host::ChildRunner> runner_;
  std::vector<host::Port> ports_;
};

}  // namespace

TEST_F(EngineChoiceRunner, ListsThePortsAndKeepsTheChoice) {
  const std::string game = "C:\\DOOM2\\DOOM2.EXE";
  host::ChildRunner& r = Runner("", true);
  EngineChoice list = r.EnginesOf(game);
  EXPECT_EQ(list.names, (std::vector<std::string>{"crispy-doom", "dsda-doom"}));  // no DOS game: no DOSBox
  EXPECT_EQ(list.inUse, 0);
  EXPECT_EQ(list.setBy, "");
  EXPECT_EQ(r.NoNetGame(game), "");

  // The user's qx.conf, a link to his own file: written through the link, all of it kept.
  const std::string mine = "# hand-written\n[qx]\nrunner = dosbox\n";
  std::ofstream(base_ / "mine.conf") << mine;
  chmod((base_ / "mine.conf").c_str(), 0600);
  fs::create_symlink(base_ / "mine.conf", Conf());
  // An empty string means the choice was kept; a refusal comes back as the text to show.
  EXPECT_EQ(r.ChooseEngine(game, "dsda-doom"), "");
  EXPECT_EQ(r.EnginesOf(game).inUse, 1);
  EXPECT_EQ(r.MappingOf(game), ProgramKind::Engine);
  EXPECT_EQ(r.NoNetGame(game), "dsda-doom has no net game; the game button's right click picks another.");
  // Writing a new file over the path would turn the link into a plain file, and the next checks
  // would then miss the text and the 0600 mode of mine.conf.
  EXPECT_TRUE(fs::is_symlink(Conf()));
  EXPECT_EQ(Read(Conf()), mine + "\n[engines]\nDOOM2.EXE = dsda-doom\n");
  EXPECT_EQ(fs::status(base_ / "mine.conf").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // A DOS DOOM2.EXE there: DOSBox, the DOS runner, is one of the engines.
  std::ofstream(base_ / "c/DOOM2/DOOM2.EXE") << "MZ";
  // The list is a snapshot, so it is asked for again once the DOS program exists.
  list = r.EnginesOf(game);
  EXPECT_EQ(list.names.back(), "DOSBox");
  EXPECT_EQ(r.ChooseEngine(game, "DOSBox"), "");
  EXPECT_EQ(r.EnginesOf(game).inUse, 2);
  EXPECT_EQ(r.MappingOf(game), ProgramKind::Dos);
  // The second choice replaces the dsda-doom line instead of adding another, and the shown name
  // DOSBox is stored as dosbox.
  EXPECT_EQ(Read(Conf()), mine + "\n[engines]\nDOOM2.EXE = dosbox\n");
  EXPECT_EQ(r.ChooseEngine(game, "woof"), "woof is not here");
}

TEST_F(EngineChoiceRunner, AProgramsLineOfTheUsersWins) {
  const std::string game = "C:\\DOOM2\\DOOM2.EXE";
  // The line carries an extra switch after the command, and the engine must still be recognised as
  // ports_[1].
  host::ChildRunner& r = Runner("engine " + ports_[1].command + " -nosound", false);
  const EngineChoice list = r.EnginesOf(game);
  EXPECT_EQ(list.inUse, 1);
  EXPECT_EQ(list.setBy, "DOOM2.EXE");
  EXPECT_EQ(r.ChooseEngine(game, "crispy-doom"), "qx.conf [programs] sets DOOM2.EXE");
  // A refused choice must not even create the configuration file.
  EXPECT_FALSE(fs::exists(Conf()));
  std::ofstream(base_ / "c/DOOM2/DOOM2.EXE") << "MZ";
  EXPECT_EQ(r.EnginesOf(game).names.size(), 2u);  // no DOS runner: no DOSBox
}
