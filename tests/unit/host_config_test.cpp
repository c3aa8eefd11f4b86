#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/host/host_machine.h"

namespace fs = std::filesystem;
using namespace platform::host;

namespace {

// A home with a drive C: at home/c (holding a file "secret" beside it, out of reach), the
// data home and a data source with two shipped files.
class HostConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx_conf_XXXXXX";
    base_ = mkdtemp(tmpl);
    fs::create_directories(base_ / "c");
    fs::create_directories(base_ / "data" / "FONTS");
    std::ofstream(base_ / "data" / "DOOM1TO2.DCS") << "shipped script";
    std::ofstream(base_ / "data" / "FONTS" / "QX.DFF") << "shipped font";
  }
  void TearDown() override { fs::remove_all(base_); }

  HostConfig Config(const std::string& program) {
    HostConfig config = ParseHostConfig("[drives]\nC = " + (base_ / "c").string() +
                                            "\n[qx]\nprogram = " + program + "\n",
                                        base_.string());
    config.dataHome = (base_ / "share").string();
    return config;
  }

  // The program path, or the error.
  std::string Prepare(const std::string& program) {
    DosSetup setup;
    std::string error = PrepareDos(Config(program), {}, (base_ / "data").string(), setup);
    return error.empty() ? setup.programPath : "error: " + error;
  }

  fs::path base_;
};

}  // namespace

// The program's directory goes through the DOS drives: case, aliases, ".." at the drive root.
TEST_F(HostConfigTest, ProgramDirectoryIsADosPath) {
  fs::create_directories(base_ / "c" / "games" / "Doom Stuff");
  struct Case {
    const char* program;
    const char* path;
    fs::path host;
  } cases[] = {
      {"C:\\QX\\..\\..\\..\\ESCAPED", "C:\\ESCAPED\\QX.EXE", base_ / "c" / "ESCAPED"},
      {"c:\\GAMES\\qx", "C:\\GAMES\\QX\\QX.EXE", base_ / "c" / "games" / "QX"},
      {"C:\\", "C:\\QX.EXE", base_ / "c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Prepare(c.program), c.path) << c.program;
    EXPECT_TRUE(fs::exists(c.host / "DOOM1TO2.DCS")) << c.program;
  }
  EXPECT_FALSE(fs::exists(base_ / "ESCAPED"));
  EXPECT_FALSE(fs::exists(base_ / "c" / "GAMES"));  // "games" is C:\GAMES
  EXPECT_EQ(Prepare("C:\\ESCAPED\\"), "C:\\ESCAPED\\QX.EXE");
  for (const char* bad : {"Q:\\QX", "QX", "C:\\A+B", "C:\\ESCAPED\\DOOM1TO2.DCS"})
    EXPECT_EQ(Prepare(bad).rfind("error: program = ", 0), 0u) << bad;
}

// Shipped files missing from an existing program directory are copied one by one; what is
// there, in any case, stays.
TEST_F(HostConfigTest, MissingShippedFilesAreCopied) {
  fs::create_directories(base_ / "c" / "qx");
  std::ofstream(base_ / "c" / "qx" / "doom1to2.dcs") << "the user's script";
  EXPECT_EQ(Prepare("C:\\QX"), "C:\\QX\\QX.EXE");
  std::ifstream script(base_ / "c" / "qx" / "doom1to2.dcs");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(script)), {}), "the user's script");
  EXPECT_FALSE(fs::exists(base_ / "c" / "qx" / "DOOM1TO2.DCS"));
  EXPECT_TRUE(fs::exists(base_ / "c" / "qx" / "FONTS" / "QX.DFF"));
  fs::remove(base_ / "c" / "qx" / "FONTS" / "QX.DFF");
  EXPECT_EQ(Prepare("C:\\QX"), "C:\\QX\\QX.EXE");
  EXPECT_TRUE(fs::exists(base_ / "c" / "qx" / "FONTS" / "QX.DFF"));
}

// A disk that takes no more than 1 KB per file (the file size limit stands in for a full
// disk): the shipped file too large for it is not left short but missing, the console is told,
// and the next start copies it.
TEST_F(HostConfigTest, AShippedFileIsCopiedWholeOrNotAtAll) {
  std::ofstream(base_ / "data" / "FONTS" / "QX.DFF") << std::string(4097, 'f');
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  DosSetup setup;
  const std::string error = PrepareDos(Config("C:\\QX"), {}, (base_ / "data").string(), setup);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(fs::exists(base_ / "c" / "QX" / "DOOM1TO2.DCS"));
  EXPECT_FALSE(fs::exists(base_ / "c" / "QX" / "FONTS" / "QX.DFF"));
  const std::vector<std::string> notes = {
      "could not copy C:\\QX\\FONTS\\QX.DFF (the disk is full); QX copies it at the next start."};
  EXPECT_EQ(setup.notes, notes);
  EXPECT_EQ(fs::directory_iterator(base_ / "c" / "QX" / "FONTS"), fs::directory_iterator());  // nothing stray

  EXPECT_EQ(Prepare("C:\\QX"), "C:\\QX\\QX.EXE");
  EXPECT_EQ(fs::file_size(base_ / "c" / "QX" / "FONTS" / "QX.DFF"), 4097u);
}

TEST_F(HostConfigTest, ADriveMappedTwiceIsAnError) {
  HostConfig config = ParseHostConfig("[drives]\nC = /tmp\nd = /tmp\nc = /var\n", "/home");
  EXPECT_EQ(config.error, "drive C: is mapped twice");
  DosSetup setup;
  EXPECT_EQ(PrepareDos(config, {}, "", setup), "drive C: is mapped twice");
  EXPECT_EQ(ParseHostConfig("[drives]\nC = /tmp\nD = /tmp\n", "/home").error, "");
}

// A relative drive root is taken from the directory QX starts in and kept absolute, so that
// the programs QX runs from other directories get paths that resolve.
TEST_F(HostConfigTest, RelativeDriveRootsBecomeAbsolute) {
  fs::create_directories(base_ / "relC");
  const fs::path before = fs::current_path();
  fs::current_path(base_);
  for (const char* root : {"relC", "./relC/", "sub/../relC"}) {
    HostConfig config = ParseHostConfig(std::string("[drives]\nC = ") + root + "\n", "/home");
    config.dataHome = (base_ / "share").string();
    DosSetup setup;
    ASSERT_EQ(PrepareDos(config, {}, "", setup), "") << root;
    ASSERT_EQ(setup.drives[0].letter, 'C');
    EXPECT_EQ(setup.drives[0].root, (base_ / "relC").string()) << root;
    EXPECT_EQ(DriveDos(setup).HostPath("C:\\QX"), (base_ / "relC" / "QX").string()) << root;
  }
  fs::current_path(before);
}

// qx.conf is read only when it is a regular file of a configuration's size: a FIFO is not
// waited on, a link to a device is not read without end.
TEST_F(HostConfigTest, OnlyARegularFileOfSaneSizeIsReadAsQxConf) {
  std::ofstream(base_ / "plain.conf") << "[drives]\nC = /tmp\n";
  mkfifo((base_ / "fifo.conf").c_str(), 0600);
  fs::create_symlink("/dev/zero", base_ / "zero.conf");
  fs::create_directories(base_ / "dir.conf");
  std::ofstream(base_ / "big.conf") << std::string(size_t(kHostConfigMax) + 1, '#');
  struct Case {
    const char* name;
    bool found;
    std::string error, text;
  } const cases[] = {
      {"plain.conf", true, "", "[drives]\nC = /tmp\n"},
      {"missing.conf", false, "", ""},
      {"fifo.conf", false, "not a regular file", ""},
      {"zero.conf", false, "not a regular file", ""},
      {"dir.conf", false, "not a regular file", ""},
      {"big.conf", false, "larger than 256 KB, not a configuration", ""},
  };
  for (const Case& c : cases) {
    std::string text = "old";
    bool found = !c.found;
    EXPECT_EQ(ReadHostConfig((base_ / c.name).string(), text, found), c.error) << c.name;
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
}

// Locks on one directory exclude each other until the holder lets go.
TEST_F(HostConfigTest, OneLockPerProgramDirectory) {
  int first = -1, second = -1;
  ASSERT_TRUE(LockDirectory((base_ / "c").string(), first));
  EXPECT_FALSE(LockDirectory((base_ / "c").string(), second));
  EXPECT_EQ(second, -1);
  close(first);
  EXPECT_TRUE(LockDirectory((base_ / "c").string(), second));
  close(second);
}
