// DOS programs through the real DOSBox: a tiny .COM built here from its bytes copies its command
// tail from the PSP into TAIL.TXT in the current directory and ends with exit code 3 (4 when the
// file cannot be created).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/host/child.h"
#include "platform/host/drives.h"

namespace fs = std::filesystem;
using platform::host::ChildRunner;
using platform::host::DosRunner;
using platform::host::DriveMap;

namespace {

// org 100h
//   mov ah,3Ch / xor cx,cx / mov dx,name / int 21h / jc fail     create TAIL.TXT
//   mov bx,ax / mov ah,40h / xor ch,ch / mov cl,[80h] / mov dx,81h / int 21h   write the tail
//   mov ah,3Eh / int 21h                                          close
//   mov ax,4C03h / int 21h
// fail: mov ax,4C04h / int 21h
// name: db "TAIL.TXT",0
const unsigned char kTailCom[] = {
    0xB4, 0x3C, 0x31, 0xC9, 0xBA, 0x28, 0x01, 0xCD, 0x21, 0x72, 0x18,              // 100h
    0x89, 0xC3, 0xB4, 0x40, 0x30, 0xED, 0x8A, 0x0E, 0x80, 0x00, 0xBA, 0x81, 0x00,  // 10Bh
    0xCD, 0x21, 0xB4, 0x3E, 0xCD, 0x21, 0xB8, 0x03, 0x4C, 0xCD, 0x21,              // 118h
    0xB8, 0x04, 0x4C, 0xCD, 0x21,                                                  // 123h fail
    'T', 'A', 'I', 'L', '.', 'T', 'X', 'T', 0};                                    // 128h name

// mov ah,9 / mov dx,msg / int 21h / mov ax,4C00h / int 21h / msg: db "HELLO",13,10,"$"
const unsigned char kHelloCom[] = {0xB4, 0x09, 0xBA, 0x0C, 0x01, 0xCD, 0x21, 0xB8, 0x00, 0x4C, 0xCD, 0x21,
                                   'H',  'E',  'L',  'L',  'O',  13,   10,   '$'};

bool DosBoxInstalled() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class DosRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx-dosrun-XXXXXX";
    base_ = mkdtemp(tmpl);
    c_ = base_ / "c drive 100%";  // a blank and a "%" in the host path
    e_ = base_ / "wads";
    fs::create_directories(c_ / "TOOLS");
    fs::create_directories(e_);
    for (const fs::path& p : {c_ / "TOOLS" / "TAILCOM.COM", e_ / "TAILCOM.COM"})
      std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(kTailCom), sizeof kTailCom);
    std::ofstream(c_ / "TOOLS" / "HELLO.COM", std::ios::binary).write(reinterpret_cast<const char*>(kHelloCom), sizeof kHelloCom);
    setup_.drives = {{'C', c_.string(), false, false}, {'E', e_.string(), false, true}, {'Z', (base_ / "z").string(), false, true}};
    setup_.programPath = "C:\\QX.EXE";
    // DOSBox without a window or sound; its own settings land in the sandbox.
    for (const auto& [name, value] : {std::pair{"SDL_VIDEODRIVER", "dummy"}, std::pair{"SDL_AUDIODRIVER", "dummy"}}) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
      setenv(name, value, 1);
    }
    const char* home = std::getenv("HOME");
    saved_.emplace_back("HOME", home != nullptr ? std::optional<std::string>(home) : std::nullopt);
    setenv("HOME", base_.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) value ? (void)setenv(name.c_str(), value->c_str(), 1) : (void)unsetenv(name.c_str());
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  std::unique_ptr<ChildRunner> Runner(platform::host::DriveDos& dos, const std::string& command,
                                      std::vector<platform::host::ProgramMap> programs = {},
                                      std::function<void()> beforeStart = {}) {
    auto runner = std::make_unique<ChildRunner>(dos, std::move(programs));
    DosRunner dosRunner({command}, setup_.drives, {});
    dosRunner.BeforeStart(std::move(beforeStart));
    runner->UseDosRunner(std::move(dosRunner));
    return runner;
  }

  fs::path base_, c_, e_;
  platform::host::DosSetup setup_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(DosRunnerTest, ProgramGetsItsTailAndItsExitCodeComesBack) {
  if (!DosBoxInstalled()) GTEST_SKIP() << "SKIP: dosbox is not installed";
  platform::host::DriveDos dos(setup_);
  ASSERT_EQ(dos.ChangeDir("C:\\TOOLS"), 0);
  auto runner = Runner(dos, "dosbox");
  const std::string tail = "  -file \"a > b | c\" 100% %PATH% & exit ; $(x)";
  uint16_t result = 0xFFFF;
  ASSERT_EQ(runner->Run("C:\\TOOLS\\TAILCOM.COM", tail, {}, result), 0);
  EXPECT_EQ(result, 0x0003);
  EXPECT_EQ(ReadHost(c_ / "TOOLS" / "TAIL.TXT"), tail);
  // Nothing of the run is left behind on the drives.
  EXPECT_EQ(std::distance(fs::directory_iterator(c_), fs::directory_iterator()), 1);
}

// The run's output redirection is DOSBox's: the DOS program's standard output lands in the file.
TEST_F(DosRunnerTest, OutputRedirectionReachesTheFile) {
  if (!DosBoxInstalled()) GTEST_SKIP() << "SKIP: dosbox is not installed";
  platform::host::DriveDos dos(setup_);
  ASSERT_EQ(dos.ChangeDir("C:\\TOOLS"), 0);
  auto runner = Runner(dos, "dosbox");
  uint16_t result = 0xFFFF;
  ASSERT_EQ(runner->Run("C:\\TOOLS\\HELLO.COM", "", {"", "OUT.TXT", "", false, false}, result), 0);
  ASSERT_EQ(runner->Run("C:\\TOOLS\\HELLO.COM", "", {"", "C:\\TOOLS\\OUT.TXT", "", true, false}, result), 0);
  EXPECT_EQ(result, 0x0000);
  EXPECT_EQ(ReadHost(c_ / "TOOLS" / "OUT.TXT"), "HELLO\r\nHELLO\r\n");
}

// A readonly drive is DOSBox's CD-ROM drive: the program cannot create its file there.
TEST_F(DosRunnerTest, ReadonlyDriveRefusesWrites) {
  if (!DosBoxInstalled()) GTEST_SKIP() << "SKIP: dosbox is not installed";
  platform::host::DriveDos dos(setup_);
  dos.SetCurrentDrive(4);
  ASSERT_EQ(dos.ChangeDir("E:\\"), 0);
  auto runner = Runner(dos, "dosbox");
  uint16_t result = 0xFFFF;
  ASSERT_EQ(runner->Run("E:\\TAILCOM.COM", " x", {}, result), 0);
  EXPECT_EQ(result, 0x0004);
  EXPECT_FALSE(fs::exists(e_ / "TAIL.TXT"));
}

// What never reaches DOSBox: a runner that is not installed, a program that is not there, a
// tail DOSBox's shell would change, and every DOS program while no runner is set.
TEST_F(DosRunnerTest, RunsThatDoNotStart) {
  platform::host::DriveDos dos(setup_);
  ASSERT_EQ(dos.ChangeDir("C:\\TOOLS"), 0);
  uint16_t result = 0;
  auto absent = Runner(dos, "dosbox-not-installed-here");
  EXPECT_EQ(absent->Run("C:\\TOOLS\\TAILCOM.COM", "", {}, result), platform::ProgramMissing);
  // Refused before the runner starts, so any installed command serves as one.
  auto mapped = Runner(dos, "true", {platform::host::ParseProgramMap("GONE.EXE", "dos")});
  EXPECT_EQ(mapped->Run("C:\\TOOLS\\GONE.EXE", "", {}, result), platform::ProgramMissing);
  EXPECT_EQ(mapped->Run("C:\\TOOLS\\TAILCOM.COM", " a > b", {}, result), platform::doserr::InvalidFunction);
  // A directory under QX's alias of a long host name has another name in DOSBox.
  fs::create_directories(c_ / "Long Directory Name");
  fs::copy_file(c_ / "TOOLS" / "TAILCOM.COM", c_ / "Long Directory Name" / "TAILCOM.COM");
  const std::string longDir = dos.DosPathOf((c_ / "Long Directory Name").string());
  ASSERT_NE(longDir.find('~'), std::string::npos);
  EXPECT_EQ(mapped->Run(longDir + "\\TAILCOM.COM", "", {}, result), platform::doserr::PathNotFound);
  ASSERT_EQ(dos.ChangeDir(longDir), 0);
  EXPECT_EQ(mapped->Run("C:\\TOOLS\\TAILCOM.COM", "", {}, result), platform::doserr::PathNotFound);
  ChildRunner none(dos, {});
  EXPECT_EQ(none.Run("C:\\TOOLS\\TAILCOM.COM", "", {}, result), platform::doserr::BadFormat);
}

// QX lets go of DOSBox's serial lines only for a run that starts: not for one refused before.
TEST_F(DosRunnerTest, LinesAreLetGoJustBeforeDosBoxStarts) {
  platform::host::DriveDos dos(setup_);
  ASSERT_EQ(dos.ChangeDir("C:\\TOOLS"), 0);
  int freed = 0;
  auto runner = Runner(dos, "true", {}, [&] { ++freed; });  // "true" stands in for DOSBox
  uint16_t result = 0;
  EXPECT_EQ(runner->Run("C:\\TOOLS\\TAILCOM.COM", " a > b", {}, result), platform::doserr::InvalidFunction);
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(runner->Run("C:\\TOOLS\\TAILCOM.COM", "", {}, result), 0);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(result, 0x0100);  // ended without the program's result, as a closed window
}
