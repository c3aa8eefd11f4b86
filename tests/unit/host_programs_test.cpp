// qx.conf's [programs] section and the command tail as argument words.
#include <gtest/gtest.h>

#include "platform/host/child.h"
#include "platform/host/host_machine.h"

using platform::host::ProgramMap;

TEST(HostPrograms, ProgramsSectionMapsNamesAndPaths) {
  const auto config = platform::host::ParseHostConfig(
      "[programs]\n"
      "DOOM2.EXE = engine crispy-doom -extraconfig x.cfg\n"
      "c:\\tools\\edit.exe =   HOST   nano -w\n"
      "SETUP.EXE = dos\n"
      "= host nothing\n"
      "[qx]\nprogram = C:\\GAMES\\QX\n",
      "/home/u");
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
