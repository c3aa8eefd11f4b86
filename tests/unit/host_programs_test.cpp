// qx.conf's [programs] section and the command tail as argument words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/host/child.h"
#include "platform/host/host_machine.h"

using platform::host::ProgramMap;

// Four entries stand under [programs] but three come back, since the one with no name before its
// "=" is dropped. The first word of a value becomes the kind, in small letters ("HOST" gives
// "host"), and the rest is the command with the blanks around it trimmed, while a program name
// keeps its case.
TEST(HostPrograms, ProgramsSectionMapsNamesAndPaths) {
  const auto config = platform::host::ParseHostConfig(
      "[programs]\n"
      "DOOM2.EXE = engine crispy-doom -extraconfig x.cfg\n"
      "c:\\tools\\edit.exe =   HOST   nano -w\n"
      "SETUP.EXE = dos\n"
      "= host nothing\n"
      "[qx]\nprogram = C:\\GAMES\\QX\n",
      "/home/u");
  // ASSERT, because the indexing below needs three entries.
  ASSERT_EQ(config.programs.size(), 3u);
  const ProgramMap& a = config.programs[0];
  EXPECT_EQ(a.program, "DOOM2.EXE");
  EXPECT_EQ(a.kind, "engine");
  EXPECT_EQ(a.command, "crispy-doom -extraconfig x.cfg");
  EXPECT_EQ(config.programs[1].program, "c:\\tools\\edit.exe");
  EXPECT_EQ(config.programs[1].kind, "host");
  EXPECT_EQ(config.programs[1].command, "nano -w");
  EXPECT_EQ(config.programs[2].kind, "dos");
  EXPECT_EQ(config.programs[2].command, "");
  EXPECT_EQ(config.programDir, "C:\\GAMES\\QX");
}

TEST(HostPrograms, TailSplitsAtBlanksAndDoubleQuotesGroup) {
  using V = std::vector<std::string>;
  // Quotes group without ending a word, so x"y z"w is the single word "xy zw", and "" is an empty
  // word. An unclosed quote runs to the end of the tail. Single quotes, $( ), backquotes, ; and |
  // are plain characters.
  const std::pair<std::string, V> cases[] = {
      {"", {}},
      {"  @C:\\QX\\QXRESP.LST  ", {"@C:\\QX\\QXRESP.LST"}},
      {"a\tb  c", {"a", "b", "c"}},
      {"\"two words\" x\"y z\"w", {"two words", "xy zw"}},
      {"\"\" end", {"", "end"}},
      {"it's $(id) `id` a;b|c", {"it's", "$(id)", "`id`", "a;b|c"}},
      {"\"open quote", {"open quote"}},
  };
  for (const auto& [tail, words] : cases) EXPECT_EQ(platform::host::SplitTail(tail), words) << tail;
}

// An engine named without a path, as the guide writes it, is found where Debian installs games
// even when the PATH lacks that directory.
TEST(HostPrograms, CommandsAreAlsoFoundWhereGamesAreInstalled) {
  std::string game;
  for (const char* path : {"/usr/games/chocolate-doom", "/usr/local/games/chocolate-doom"})
    if (access(path, X_OK) == 0 && game.empty()) game = path;
  if (game.empty()) GTEST_SKIP() << "chocolate-doom is not installed";
  const char* saved = std::getenv("PATH");
  // Copied, because setenv may invalidate the pointer getenv returned.
  const std::string path = saved != nullptr ? saved : "";
  // Neither games directory is on this PATH, so only the extra lookup can find the engine.
  setenv("PATH", "/nonexistent:/bin", 1);
  EXPECT_EQ(platform::host::FindHostCommand("chocolate-doom"), game);
  EXPECT_EQ(platform::host::FindHostCommand("sh"), "/bin/sh") << "the PATH comes first";
  EXPECT_EQ(platform::host::FindHostCommand("no-such-port-here"), "");
  setenv("PATH", path.c_str(), 1);
}
