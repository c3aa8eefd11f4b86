/*
 * Checks the table of level names, whose entries share one fixed width, and the two lookups that
 * pick from it by episode and map or by level number.
 */
#include "wad/level_names.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelNames, EveryEntryIsTwentyEightCharactersEndingInItsNumber) {
  for (int i = 1; i <= wad::LevelNameCount; ++i) {
    const std::string& n = wad::LevelNames[size_t(i)];
    // ASSERT, because back() on an empty string is undefined.
    ASSERT_EQ(n.size(), 28u) << i;
    EXPECT_EQ(n.back(), ')') << i;
  }
  EXPECT_EQ(wad::LevelNames[1], "Hangar                   (1)");
  EXPECT_EQ(wad::DoomLevelName(3, 9), "Warrnes                  (9)");
  EXPECT_EQ(wad::Doom2LevelName(1), "Entryway                 (1)");
  EXPECT_EQ(wad::Doom2LevelName(32), "Grosse                  (32)");
  EXPECT_EQ(wad::Doom2LevelName(11), "'O' of Destruction      (11)");
}

TEST(LevelNames, OutOfRangeLevelsGetTheEmptyEntry) {
  EXPECT_EQ(wad::DoomLevelName(4, 1), "");
  EXPECT_EQ(wad::DoomLevelName(1, 0), "");
  EXPECT_EQ(wad::Doom2LevelName(33), "");
}

}  // namespace
