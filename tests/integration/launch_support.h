// A sim machine set up as a launch finds it: the program's directory C:\QX current, the game
// directories C:\DOOM and C:\DOOM2, the first-run configuration and a fresh current player.
#pragma once

#include <string>
#include <vector>

#include "config/config_rec.h"
#include "fixtures/wad_fixture.h"
#include "integration/ui_fixture.h"
#include "launch/build_launch.h"
#include "launch/program_search.h"
#include "players/player_files.h"
#include "program/startup_state.h"
#include "ui/strings.h"

class LaunchTest : public UiTest {
 protected:
  explicit LaunchTest(const platform::sim::SimOptions& options = {}) : UiTest(options) {
    config::SetDefaults();
    config::ConfigRec.DoomDir = "C:\\DOOM";
    config::ConfigRec.Doom2Dir = "C:\\DOOM2";
    config::ConfigRec.NoFade = true;
    m.dos().MakeDir("C:\\DOOM");
    m.dos().MakeDir("C:\\DOOM2");
    program::ProgramDir = "C:\\QX";
    program::SwapFilePath = "C:\\QX\\$QXSWAP$.$$$";
    program::ForceDoom2CD = false;
    players::PlayerCount = 0;  // nothing to store: PutPlayer leaves the files alone
    players::CurrentIndex = 1;
    players::CurrentPlayer = players::NewPlayerRec();
    players::CurrentKey = players::NewPlayerKey(0);
    launch::ForgetCommandInterpreter();
    launch::CommandLine.clear();
  }

  // The lines of QXRESP.LST, checked to end every line with CR LF.
  std::vector<std::string> ResponseLines() {
    fixture::Bytes bytes = fixture::ReadDosFile("C:\\QX\\QXRESP.LST");
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "a line without CR LF: " << text.substr(start);
      if (end == std::string::npos) break;
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  bool ResponseFileExists() { return rtl::Exists("C:\\QX\\QXRESP.LST"); }

  // A DOS file with some bytes, its directories made on the way.
  void MakeFile(const std::string& path, const std::string& text = "x") {
    std::string dir;
    for (size_t cut = path.find('\\', 3); cut != std::string::npos; cut = path.find('\\', cut + 1))
      m.dos().MakeDir(path.substr(0, cut));
    fixture::WriteDosFile(path, fixture::Bytes(text.begin(), text.end()));
  }
};
