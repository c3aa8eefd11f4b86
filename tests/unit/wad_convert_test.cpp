/*
 * Checks the conversion script reader and the translators that apply its pairs to level records. A
 * script is written to the simulated DOS disk and read into the global wad::Conversion tables,
 * which the Translate functions then consult while rewriting sidedef, sector and thing records in
 * place. A script must therefore be read before anything is translated. Results are compared as
 * whole record arrays, so a change to a neighbouring field would show as well.
 */
#include "wad/convert.h"

#include <gtest/gtest.h>

#include "fixtures/wad_fixture.h"
#include "platform/sim/sim_machine.h"

using namespace fixture;

namespace {

// Shorter names are padded with zero bytes and longer ones cut; a name of exactly 8 characters has
// no terminator.
wad::Name8 N(const std::string& s) {
  wad::Name8 n{};
  for (size_t i = 0; i < 8 && i < s.size(); ++i) n[i] = uint8_t(s[i]);
  return n;
}

// Takes all 8 bytes first and then cuts at the first NUL, so a full-length name comes back whole
// and "A" plus seven zeros comes back as "A".
std::string Text(const wad::Name8& n) {
  std::string s(n.begin(), n.end());
  s.resize(strnlen(s.c_str(), 8));
  return s;
}

// gtest builds a new fixture for each test, so the simulated disk starts afresh, while
// wad::Conversion is global and keeps the last script read until the next Load.
struct ConvertTest : ::testing::Test {
  platform::sim::SimMachine machine;
  void Load(const std::string& script) {
    WriteDosFile("C:\\QX\\TEST.DCS", Bytes(script.begin(), script.end()));
    wad::ReadConversionScript("C:\\QX\\TEST.DCS");
  }
};

}  // namespace

TEST_F(ConvertTest, ScriptGrammar) {
  Load("star tan 3 = star tan 2\r\n"
       ":: a comment = IGNORED\r\n"
       "\r\n"
       "   \r\n"
       "verylongname=short\r\n"
       "NOEQUALS\r\n"
       "~~FLOOR_TEXTURES and some words\r\n"
       "nukage3 = fwater1\r\n"
       "~~THINGS\r\n"
       "3004 = 65\r\n"
       "$7D1=$7D2\r\n"
       "9=xyz\r\n"
       "0=5\r\n"
       "3051=1\r\n"
       "-2=1\r\n"
       "58=$FFFF\r\n"
       "~~WALL_TEXTURES\r\n"
       "A=B\r\n");
  const wad::ConversionTables& t = wad::Conversion;
  // Three pairs come before the first section line, where walls are the default, and A=B comes
  // after the return to ~~WALL_TEXTURES. The comment and the two blank lines add nothing.
  ASSERT_EQ(t.WallCount, 4);
  EXPECT_EQ(Text(t.WallFrom[0]), "STARTAN3");
  EXPECT_EQ(Text(t.WallTo[0]), "STARTAN2");
  EXPECT_EQ(Text(t.WallFrom[1]), "VERYLONG");  // cut to 8
  EXPECT_EQ(Text(t.WallTo[1]), "SHORT");
  EXPECT_EQ(Text(t.WallFrom[2]), "");  // no "=": empty from-name, the line as to-name
  EXPECT_EQ(Text(t.WallTo[2]), "NOEQUALS");
  EXPECT_EQ(Text(t.WallFrom[3]), "A");
  ASSERT_EQ(t.FloorCount, 1);
  EXPECT_EQ(Text(t.FloorFrom[0]), "NUKAGE3");
  EXPECT_EQ(Text(t.FloorTo[0]), "FWATER1");
  EXPECT_EQ(t.ThingMap[3004], 65);
  // $7D1 is 2001 and $7D2 is 2002, so both sides of a thing line accept hex.
  EXPECT_EQ(t.ThingMap[2001], 2002);  // $ hex
  // A bad target is stored as 0, which differs from the -1 of an entry no line has set.
  EXPECT_EQ(t.ThingMap[9], 0);        // not a number
  // $FFFF wraps to -1 in 16 bits, the same value as an unmapped entry.
  EXPECT_EQ(t.ThingMap[58], -1);
  EXPECT_EQ(t.ThingMap[1], -1);
  EXPECT_EQ(t.ThingMap[3050], -1);
}

TEST_F(ConvertTest, LaterThingLineWinsAndEachLoadStartsEmpty) {
  Load("~~THINGS\r\n3004=65\r\n3004=-1\r\n3001=3002\r\n");
  // Mapping to -1 undoes the earlier 3004=65.
  EXPECT_EQ(wad::Conversion.ThingMap[3004], -1);
  EXPECT_EQ(wad::Conversion.ThingMap[3001], 3002);
  Load("X=Y\r\n");
  EXPECT_EQ(wad::Conversion.ThingMap[3001], -1);
  EXPECT_EQ(wad::Conversion.WallCount, 1);
}

TEST_F(ConvertTest, PairsBeyondTheTablesAreIgnored) {
  std::string script;
  // 520 pairs overrun the wall table by 20 and 25 overrun the floor table by 5. The first ones are
  // kept, so the last filled indexes hold W499 and F19.
  for (int i = 0; i < 520; ++i) script += "W" + std::to_string(i) + "=X\r\n";
  script += "~~FLOOR_TEXTURES\r\n";
  for (int i = 0; i < 25; ++i) script += "F" + std::to_string(i) + "=X\r\n";
  Load(script);
  EXPECT_EQ(wad::Conversion.WallCount, 500);
  EXPECT_EQ(Text(wad::Conversion.WallFrom[499]), "W499");
  EXPECT_EQ(wad::Conversion.FloorCount, 20);
  EXPECT_EQ(Text(wad::Conversion.FloorFrom[19]), "F19");
}

TEST(ScriptNumber, Forms) {
  // Text that is not wholly a number gives 0, and so does decimal 40000, which exceeds 16 bits;
  // hex $FFFF wraps to -1 instead.
  const std::pair<const char*, int16_t> cases[] = {
      {"65", 65},    {"-1", -1},   {"+7", 7},       {"$10", 16},  {"$ff", 255}, {"$FFFF", -1},
      {"", 0},       {"-", 0},     {"12A", 0},      {"$", 0},     {"$G", 0},    {"32767", 32767},
      {"40000", 0},  {"-32768", -32768},
  };
  for (auto [text, value] : cases) EXPECT_EQ(wad::ScriptNumber(text), value) << text;
}

TEST(ReplaceName, Matching) {
  struct Case {
    std::string field, from;
    bool replaced;
  };
  const Case cases[] = {
      {"STARTAN3", "startan3", true},  // no case
      {"startan3", "STARTAN3", true},
      {"STAR", "STARTAN3", false},     // the field ends first
      {"STARTAN3", "STAR", false},     // all 8 of the field count
      {"-", "-", true},
      {"-", "", false},
      {"", "", true},                  // an empty from-name matches only an empty field
      {"BROWN1", "", false},
      {"BROWN1", "BROWN12", false},
  };
  for (const Case& c : cases) {
    // ReplaceName writes into the field, so each case needs a new one.
    wad::Name8 field = N(c.field);
    wad::ReplaceName(field.data(), N(c.from), N("NEWNAME"));
    EXPECT_EQ(Text(field) == "NEWNAME", c.replaced) << c.field << " / " << c.from;
  }
  // An 8-character name stored without NUL is compared in full.
  wad::Name8 full = N("BIGDOOR1");
  wad::ReplaceName(full.data(), N("BIGDOOR1"), N("X"));
  EXPECT_EQ(Text(full), "X");
  // The field now differs from BIGDOOR only in its eighth byte, '1' against NUL, which is enough
  // to prevent a match.
  full = N("BIGDOOR1");
  wad::ReplaceName(full.data(), N("BIGDOOR"), N("X"));
  EXPECT_EQ(Text(full), "BIGDOOR1");
}

TEST_F(ConvertTest, WallPairsChainInScriptOrder) {
  // Each pair is applied to the result of the pairs before it: A becomes B and then C. With the
  // lines reversed, B=C has already passed when A turns into B, so A stops at B.
  Load("A=B\r\nB=C\r\n");
  Bytes sides = Sidedefs({{"A", "B", "A"}, {"C", "-", "D"}});
  wad::TranslateSidedefs(sides.data(), 2);
  EXPECT_EQ(sides, Sidedefs({{"C", "C", "C"}, {"C", "-", "D"}}));
  Load("B=C\r\nA=B\r\n");
  sides = Sidedefs({{"A", "A", "B"}});
  wad::TranslateSidedefs(sides.data(), 1);
  EXPECT_EQ(sides, Sidedefs({{"B", "B", "C"}}));
}

// A level of more distinct names than the results table keeps still translates every one, and
// a name met again after the table filled gets the same result.
TEST_F(ConvertTest, EveryNameOfALargeLevelTranslates) {
  // N0 needs two chained pairs to reach Y, and the lower-case n9999 must still match the last name
  // of the level.
  Load("N0=X\r\nX=Y\r\nn9999=Z\r\n");
  std::vector<Side> sides, expected;
  for (int i = 0; i < 10000; ++i) {
    std::string name = "N" + std::to_string(i);
    // N0 is repeated as the third name of all 10000 records, so it is looked up both before and
    // after the distinct names have filled the results table.
    sides.push_back({name, "-", "N0"});
    expected.push_back({i == 0 ? "Y" : i == 9999 ? "Z" : name, "-", "Y"});
  }
  Bytes bytes = Sidedefs(sides);
  wad::TranslateSidedefs(bytes.data(), uint32_t(sides.size()));
  EXPECT_EQ(bytes, Sidedefs(expected));
}

TEST_F(ConvertTest, FlatsAndThingsTranslate) {
  Load("~~FLOOR_TEXTURES\r\nNUKAGE3=FWATER1\r\n~~THINGS\r\n3004=65\r\n");
  Bytes sectors = Sectors({{"NUKAGE3", "nukage3"}, {"FLOOR4_8", "CEIL3_5"}});
  wad::TranslateSectors(sectors.data(), 2);
  EXPECT_EQ(sectors, Sectors({{"FWATER1", "FWATER1"}, {"FLOOR4_8", "CEIL3_5"}}));
  // 3001 has no line in the script and -5 cannot index a table; both must pass through unchanged.
  Bytes things = Things({{3004}, {3001}, {-5}, {4000}});
  wad::TranslateThings(things.data(), 4);
  EXPECT_EQ(things, Things({{65}, {3001}, {-5}, {4000}}));
}

TEST_F(ConvertTest, ChosenMissingOrLoadedScript) {
  // The chooser is a global hook, so it is put back at the end for later tests. The checks in
  // between are EXPECTs, which do not leave the function early.
  auto picker = wad::ChooseConversionScript;
  std::string path;
  wad::ChooseConversionScript = [] { return std::string(); };
  EXPECT_EQ(wad::LoadConversionScript(path), wad::ScriptLoad::NotChosen);
  wad::ChooseConversionScript = [] { return std::string("C:\\QX\\TEST.DCS"); };
  EXPECT_EQ(wad::LoadConversionScript(path), wad::ScriptLoad::Unreadable);
  // The chosen path is reported even when the file cannot be read.
  EXPECT_EQ(path, "C:\\QX\\TEST.DCS");
  // The last line has no line end and must still count as a pair.
  WriteDosFile("C:\\QX\\TEST.DCS", Bytes{'A', '=', 'B'});
  EXPECT_EQ(wad::LoadConversionScript(path), wad::ScriptLoad::Loaded);
  EXPECT_EQ(wad::Conversion.WallCount, 1);
  wad::ChooseConversionScript = picker;
}

// The shipped script reads cleanly and maps what it promises.
TEST_F(ConvertTest, ShippedScriptLoads) {
  std::string path = std::string(QX_DATA_DIR) + "/DOOM1TO2.DCS";
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr) << path;
  Bytes bytes;
  // c is an int so that a 0xFF byte is not taken for EOF.
  for (int c; (c = fgetc(f)) != EOF;) bytes.push_back(uint8_t(c));
  fclose(f);
  WriteDosFile("C:\\QX\\DOOM1TO2.DCS", bytes);
  wad::ReadConversionScript("C:\\QX\\DOOM1TO2.DCS");
  EXPECT_GT(wad::Conversion.WallCount, 20);
  EXPECT_LE(wad::Conversion.WallCount, wad::MaxWallPairs);
  EXPECT_LE(wad::Conversion.FloorCount, wad::MaxFloorPairs);
  // An empty from-name is what a line without "=" produces, so one here would point to a malformed
  // line in the script.
  for (int i = 0; i < wad::Conversion.WallCount; ++i)
    EXPECT_NE(Text(wad::Conversion.WallFrom[size_t(i)]), "") << i;
  Bytes sides = Sidedefs({{"STARTAN1", "-", "BROWN144"}});
  wad::TranslateSidedefs(sides.data(), 1);
  EXPECT_EQ(sides, Sidedefs({{"STARTAN2", "-", "BROWN144"}}));
}
