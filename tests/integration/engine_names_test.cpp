// A real source port (chocolate-doom, headless) given host file names through its response
// file: it opens exactly the file QX named, whatever the name holds, or QX refuses to run it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "integration/launch_support.h"
#include "launch/dos_shell.h"
#include "launch/exec_program.h"
#include "launch/launch_run.h"
#include "platform/host/child.h"

namespace {

namespace fs = std::filesystem;

const std::string Iwad = "/usr/share/games/doom/freedoom2.wad";

std::string Port() { return platform::host::FindHostCommand("chocolate-doom"); }

// The environment a headless port needs, and its settings kept away from the user's.
class PortEnvironment {
 public:
  PortEnvironment() {
    char tmpl[] = "/tmp/qx_portenv_XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::create_directories(dir_ / "chocolate-doom");
    std::ofstream(dir_ / "chocolate-doom" / "chocolate-doom.cfg") << "show_endoom 0\n";
    for (const char* name : {"XDG_DATA_HOME", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
      const char* v = std::getenv(name);
      saved_.push_back({name, v != nullptr ? std::optional<std::string>(v) : std::nullopt});
    }
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ~PortEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    fs::remove_all(dir_);
  }
  PortEnvironment(const PortEnvironment&) = delete;
  PortEnvironment& operator=(const PortEnvironment&) = delete;

 private:
  fs::path dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class RealPortNames : protected PortEnvironment, public LaunchTest {
 protected:
  static platform::sim::SimOptions Options() {
    platform::sim::SimOptions o;
    o.hostExec = true;
    // timeout: a port that waited for a key would not hang the suite.
    o.programs = {platform::host::ParseProgramMap("DOOM2.EXE", "engine timeout 60 " + Port())};
    return o;
  }
  RealPortNames() : LaunchTest(Options()) {
    m.dos().MakeDir("C:\\QX");
    fs::create_symlink(Iwad, Host("DOOM2.WAD"));
  }
  void SetUp() override {
    if (Port().empty() || access(Iwad.c_str(), R_OK) != 0) GTEST_SKIP() << "chocolate-doom or freedoom2.wad is missing";
  }
  std::string Host(const std::string& name) { return m.HostRoot('C') + "/DOOM2/" + name; }
  static void Demo(const std::string& path, bool good) {
    // A demo of no tics; a version byte the port does not know makes it stop with an error.
    const char demo[] = {good ? char(109) : char(1), 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, char(0x80)};
    std::ofstream(path, std::ios::binary).write(demo, sizeof demo);
  }
  // The name QX lists for a host file of C:\DOOM2.
  std::string DosName(const std::string& name) {
    platform::SearchRec s;
    for (int e = m.dos().FindFirst("C:\\DOOM2\\*.*", platform::fattr::AnyFile, s); e == 0; e = m.dos().FindNext(s))
      if (m.HostFile("C:\\DOOM2\\" + s.Name()) == Host(name)) return s.Name();
    ADD_FAILURE() << "not listed: " << name;
    return "";
  }
  // Replay Demo of the host file `name` as QX lists it: the port's result.
  uint16_t Replay(const std::string& name) {
    const std::string dos = DosName(name);
    const std::string stem = dos.substr(0, dos.find('.'));
    MakeFile("C:\\QX\\QXRESP.LST", "-config C:\\QX\\QXDOOM.CFG\r\n-playdemo " + stem + "\r\n");
    launch::MakeCurrent("C:\\DOOM2");
    const uint16_t code = launch::ExecProgram("DOOM2.EXE", "@C:\\QX\\QXRESP.LST -nosound -nomusic", 0,
                                              launch::swap::NeedAll, false, program::SwapFilePath);
    launch::MakeCurrent("C:\\QX");
    return code;
  }
};

}  // namespace

// Beside each demo lies the file a split name would open instead, a demo the port refuses.
TEST_F(RealPortNames, ThePortOpensExactlyTheFileNamed) {
  const std::pair<std::string, std::string> cases[] = {
      {"my demo.lmp", "my.lmp"},
      {"tab\there.lmp", "tab.lmp"},
      {"it's;$(x)`y`&%.lmp", ""},
  };
  for (const auto& [name, decoy] : cases) {
    SCOPED_TRACE(name);
    Demo(Host(name), true);
    if (!decoy.empty()) Demo(Host(decoy), false);
    EXPECT_EQ(Replay(name), 0) << "the port played the demo to its end";
    EXPECT_EQ(launch::FailureText, "");
  }
}

// A name the port's response file cannot hold as one word: the port does not run, and its
// response file is not written.
TEST_F(RealPortNames, ANameThatWouldSplitIsRefused) {
  const std::string evil = "x\" -warp 9 -file EVIL.WAD \".lmp";
  for (const std::string& name : {evil, std::string("cr\rlf.lmp"), std::string("new\nline.lmp")}) {
    SCOPED_TRACE(name);
    Demo(Host(name), true);
    EXPECT_EQ(Replay(name), launch::result::ExecFailed | platform::doserr::InvalidFunction);
    EXPECT_FALSE(rtl::Exists("C:\\QX\\QXPORT.LST"));
    fs::remove(Host(name));
  }
  Demo(Host(evil), true);
  Replay(evil);
  EXPECT_EQ(launch::FailureText, "The port cannot take the file \"" + Host(evil) + "\" as one word.");
  m.PushKey(' ');
  m.PushKey(' ');
  launch::RunErrorReport("DOOM2.EXE", 0x0301);
  EXPECT_NE(m.Row(3).find("Probable cause :  The port cannot take the file \""), std::string::npos);
}
