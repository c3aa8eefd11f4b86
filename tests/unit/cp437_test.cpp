/*
 * Checks conversion between UTF-8 and code page 437 in both directions, one byte per character.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

TEST(Cp437, RoundTripsBoxDrawingAndLetters) {
  const std::string utf8 = "╔═╗ ■ A€";
  std::string cp = platform::Utf8ToCp437(utf8);
  ASSERT_EQ(cp.size(), 8u);
  EXPECT_EQ(uint8_t(cp[0]), 0xC9);
  EXPECT_EQ(uint8_t(cp[1]), 0xCD);
  EXPECT_EQ(uint8_t(cp[4]), 0xFE);
  EXPECT_EQ(cp[7], '?');  // no euro sign in code page 437
  EXPECT_EQ(platform::Cp437ToUtf8(cp.substr(0, 7)), "╔═╗ ■ A");
}

TEST(Cp437, BrokenUtf8IsOneQuestionMarkAndTakesNothingAfterIt) {
  // The blank after \xc3 is no continuation byte, so it must survive as itself.
  EXPECT_EQ(platform::Utf8ToCp437("a\xc3 b\xe2\x94"), "a? b?");
  EXPECT_EQ(platform::Utf8ToCp437("\xff\x80x"), "??x");
}
