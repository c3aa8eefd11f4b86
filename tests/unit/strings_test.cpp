/*
 * Pins down the text helpers by tables and single examples: filling pictures, taking paths apart,
 * padding, and turning numbers into text and back. Bad input raises no error here; it yields zero,
 * blanks or the text unchanged, and the cases fix which.
 */
#include "ui/strings.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(FormatPicture, FillsPicturesFromTheRight) {
  struct Case {
    const char* value;
    const char* picture;
    const char* expected;
  };
  // A result is as long as its picture, unless the picture is empty. Places left over become zeros
  // for ~ and blanks for #, the blanks moving to the right end: 12345 in #,###,### loses the
  // unused comma and gets three blanks. Too many digits lose the leading ones.
  const Case cases[] = {
      {"7", "~~", "07"},
      {"1A", "~~~~", "001A"},
      {"", "~~", "  "},
      {"42", "####", "42  "},
      {"42", "###%", "42% "},
      {"12345", "###", "345"},
      {"1234567", "#,###,###", "1,234,567"},
      {"12345", "#,###,###", "12,345   "},
      {"  42", "$####", "$42  "},
      {"3.14159", "##.##", "3.14 "},
      {"1.5", "###.~~~", "1.500  "},
      {"1.5", "###.###", "1.5    "},
      {"99", "", "99"},
      {"5", "ab", "ab"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatPicture(c.value, c.picture), c.expected) << c.value << " in " << c.picture;
}

TEST(Strings, PathsAndPadding) {
  EXPECT_EQ(JoinPath("C:\\", "QX.CFG"), "C:\\QX.CFG");
  EXPECT_EQ(JoinPath("C:\\QX", "QX.CFG"), "C:\\QX\\QX.CFG");
  EXPECT_EQ(JoinPath("", "QX.CFG"), "\\QX.CFG");
  EXPECT_EQ(FileNameOf("C:\\DOOM\\DOOM2.WAD"), "DOOM2.WAD");
  EXPECT_EQ(FileNameOf("D:MAP.WAD"), "MAP.WAD");
  std::string dir, name, ext;
  SplitPath("C:\\QX\\QX.EXE", dir, name, ext);
  EXPECT_EQ(dir, "C:\\QX\\");
  EXPECT_EQ(name, "QX");
  EXPECT_EQ(ext, ".EXE");
  // Half of the 15 spare columns is 7.5, which comes out as 8; nothing is added on the right.
  EXPECT_EQ(CenterText("abcde", 20), std::string(8, ' ') + "abcde");
  EXPECT_EQ(CenterText("too long", 4), "too long");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(UpperText("doom2.wad ü"), "DOOM2.WAD ü");
  EXPECT_EQ(WordToText4(7), "   7");
  EXPECT_EQ(WordToText4(65535), "65535");
  EXPECT_EQ(ByteToText4(255), " 255");
  EXPECT_EQ(IntToText(-32768), "-32768");
  EXPECT_EQ(ShortToText(-5), "-5");
}

TEST(Strings, NumbersFromText) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Leading blanks are accepted, trailing ones are not. Decimals out of range give 0, while eight
  // hex digits fill all 32 bits, sign included.
  const Case cases[] = {
      {" 12", 12}, {"12 ", 0}, {"", 0}, {"-", 0}, {"+7", 7}, {"-42", -42},
      {"$1F", 31}, {"$", 0}, {"1x", 0}, {"2147483647", 2147483647},
      {"2147483648", 0}, {"-2147483648", INT32_MIN}, {"$FFFFFFFF", -1}, {"$100000000", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToLong(c.text), c.value) << '"' << c.text << '"';
  // Narrower types keep the low bits: 257 - 256 = 1.
  EXPECT_EQ(TextToShort("257"), 1);
  EXPECT_EQ(TextToInt("65536"), 0);
  EXPECT_EQ(TextToInt("40000"), int16_t(40000 - 65536));
}

TEST(Strings, Hexadecimal) {
  EXPECT_EQ(HexByte(0xAB), "AB");
  EXPECT_EQ(HexWord(0x3F8), "03F8");
  EXPECT_EQ(HexToByte("ff"), 255);
  EXPECT_EQ(HexToByte("  "), 0);
  // Digits fill from the high end, so a missing one counts as a zero on the right.
  EXPECT_EQ(HexToByte("1"), 0x10);
  EXPECT_EQ(HexToWord("2f8"), 0x2F80);
  EXPECT_EQ(HexToWord("03F8"), 0x3F8);
  EXPECT_EQ(HexToWord("0G1z"), 0x0010);
}
