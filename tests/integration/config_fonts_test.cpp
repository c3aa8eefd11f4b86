// Screen fonts: the loader's checks, the switch to a loaded and to the standard font, the
// shipped fonts, and the font at start-up.
#include <filesystem>
#include <fstream>

#include "config/fonts.h"
#include "config_support.h"

namespace {

using config::ConfigRec;

// A font whose glyph bytes all differ from the standard font's.
std::string TestFont(uint8_t height, size_t size) {
  std::string font(size, '\0');
  // An empty string has no byte that may be set, so the scan-line count goes in only when there is
  // room for it.
  if (size > 0) font[0] = char(height);
  // The cast wraps at 256: bytes 1 and 2 are 10 and 17, and byte 37 is 262, stored as 6.
  for (size_t i = 1; i < size; ++i) font[i] = char(i * 7 + 3);
  return font;
}

// Leaves out byte 0, the scan-line count, because the machine reports glyph bytes alone: 4096 of a
// 4097-byte font. The string must not be empty.
std::vector<uint8_t> Glyphs(const std::string& font) { return {font.begin() + 1, font.end()}; }

// A file that can not be opened reads as an empty string, so it shows up as a wrong size or a
// mismatch in the caller.
std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Fonts : public ConfigTest {};

TEST_F(Fonts, A4097ByteFontIsTakenAndSwitchedTo) {
  const std::string font = TestFont(16, 4097);
  PutFile("C:\\QX\\TEST.DFF", font);
  ConfigRec.FontFile = "TEST.DFF";
  config::ReadFontFile(ConfigRec.FontFile);
  EXPECT_EQ(ConfigRec.FontFile, "TEST.DFF");
  EXPECT_EQ(program::FontBuffer, std::vector<uint8_t>(font.begin(), font.end()));
  // Reading fills only FontBuffer; the screen keeps its font until UseFont.
  EXPECT_TRUE(m.LoadedFont().empty());
  config::UseFont();
  EXPECT_EQ(m.LoadedFont(), Glyphs(font));
  config::UseStandardFont();
  EXPECT_EQ(m.LoadedFont(), std::vector<uint8_t>(config::StandardFont.begin() + 1, config::StandardFont.end()));
}

// Each case runs the loader twice. With no key waiting, the message box runs out of input and
// stays on the screen to be read; with Enter queued, the loader gets past the box and what it
// leaves behind can be checked.
TEST_F(Fonts, DamagedOrMissingFontsAreRefusedAndForgotten) {
  struct Case {
    const char* name;
    std::string file;  // "" for no file
  } cases[] = {{"4000 bytes", TestFont(16, 4000)},
               {"4096 bytes", TestFont(16, 4096)},
               {"no scan lines", TestFont(0, 4097)},
               {"17 scan lines", TestFont(17, 4097)},
               {"missing", ""}};
  for (const Case& c : cases) {
    // Without this the file of the case before would still be there for "missing".
    platform::dos().Delete("C:\\QX\\BAD.DFF");
    if (!c.file.empty()) PutFile("C:\\QX\\BAD.DFF", c.file);
    // A fill that no case's file holds: if it survives, the refused font never reached the buffer.
    program::FontBuffer.assign(4097, 0x55);
    ConfigRec.FontFile = "BAD.DFF";
    EXPECT_THROW(config::ReadFontFile(ConfigRec.FontFile), platform::sim::OutOfInput) << c.name;
    EXPECT_NE(m.Row(12).find("Your font was either missing, or corrupted."), std::string::npos) << c.name << m.Screen();
    CloseAll();
    m.PushKey(13, 28);
    config::ReadFontFile(ConfigRec.FontFile);
    EXPECT_EQ(ConfigRec.FontFile, "") << c.name;
    EXPECT_EQ(program::FontBuffer, std::vector<uint8_t>(4097, 0x55)) << c.name;
    // The buffer is not empty here, so it is the emptied name that keeps UseFont from loading
    // anything.
    config::UseFont();
    EXPECT_TRUE(m.LoadedFont().empty()) << c.name;
  }
  config::Save();
  const std::string saved = GetFile("C:\\QX\\QX.CFG");
  EXPECT_EQ(config::DecodeConfig({saved.begin(), saved.end()}).FontFile, "");
}

// Code page 437 order: the single horizontal line and the full block where they belong.
void ExpectCp437Glyphs(const std::string& name, const uint8_t* font) {
  EXPECT_EQ(font[0], 16) << name;
  // Glyph c starts at 1 + c * 16, after the scan-line count; for 0xC4 that is byte 3137.
  const uint8_t* line = font + 1 + 0xC4 * 16;
  int full = 0, empty = 0;
  for (int r = 0; r < 16; ++r) {
    full += line[r] == 0xFF;
    empty += line[r] == 0;
  }
  // Every row of the line glyph is either solid or blank, and the solid ones make a line one or
  // two rows thick. A glyph of another shape in this place has partly set rows and fails.
  EXPECT_EQ(full + empty, 16) << name;
  EXPECT_GE(full, 1) << name;
  EXPECT_LE(full, 2) << name;
  const uint8_t* block = font + 1 + 0xDB * 16;
  for (int r = 0; r < 16; ++r) EXPECT_EQ(block[r], 0xFF) << name << " row " << r;
}

TEST(FontFiles, StandardAndShippedFontsAreCodePage437Fonts) {
  ExpectCp437Glyphs("standard", config::StandardFont.data());
  int shipped = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QX_DATA_DIR)) {
    if (entry.path().extension() != ".DFF") continue;
    const std::string font = ReadHost(entry.path());
    // The size has to be right before the glyph check, which reads through a bare pointer as far
    // as byte 3520.
    ASSERT_EQ(font.size(), 4097u) << entry.path();
    ExpectCp437Glyphs(entry.path().filename(), reinterpret_cast<const uint8_t*>(font.data()));
    EXPECT_NE(font, std::string(config::StandardFont.begin(), config::StandardFont.end())) << entry.path();
    ++shipped;
  }
  // Without a least count, a directory with no fonts would pass.
  EXPECT_GE(shipped, 2);
}

TEST(FontFiles, ShippedFontsAreWhatTheConverterMakes) {
  const std::string tool = std::string(QX_BUILD_DIR) + "/tools/psf2dff";
  const std::pair<const char*, const char*> fonts[] = {
      {"DEF2.DFF", "def2_8x16"}, {"NORDIC.DFF", "cp865-8x16"}, {"CYRILLIC.DFF", "alt-8x16"}};
  for (auto [dff, psf] : fonts) {
    const std::string source = std::string("/usr/share/consolefonts/") + psf + ".psf.gz";
    // The skip leaves the whole test, so one missing source also passes over the fonts after it.
    if (!std::filesystem::exists(source)) GTEST_SKIP() << source << " is missing (console-data)";
    const std::string out = testing::TempDir() + dff;
    ASSERT_EQ(std::system((tool + " --dff " + source + " " + out).c_str()), 0);
    EXPECT_EQ(ReadHost(out), ReadHost(std::string(QX_DATA_DIR) + "/" + dff)) << dff;
  }
}

TEST(FontFiles, TheConverterPutsAUnicodeFontInCodePage437Order) {
  // A PSF 2 font: glyph g is 16 bytes of g; its Unicode table maps glyph 5 to 'A', glyph 65
  // to 'B', glyph 7 to U+2500 (the single line), and glyph 6 only in a sequence.
  std::string psf;
  // Lowest byte first: 0x864AB572 is stored as 72 B5 4A 86.
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) psf.push_back(char(v >> (8 * i)));
  };
  // The header's eight words make 32 bytes, the header size given in the third; the 1 after it
  // announces the Unicode table, then come 256 glyphs of 16 bytes, 16 rows high and 8 wide.
  for (uint32_t v : {0x864AB572u, 0u, 32u, 1u, 256u, 16u, 16u, 8u}) le32(v);
  for (int g = 0; g < 256; ++g) psf += std::string(16, char(g));
  for (int g = 0; g < 256; ++g) {
    if (g == 5) psf += "A";
    if (g == 65) psf += "B";
    if (g == 7) psf += "\xE2\x94\x80";
    // The literal is in two parts because C is a hex digit and would otherwise be read into the
    // escape.
    if (g == 6) psf += "\xFE" "C";
    psf += "\xFF";
  }
  const std::string in = testing::TempDir() + "test.psf", out = testing::TempDir() + "test.dff";
  std::ofstream(in, std::ios::binary) << psf;
  ASSERT_EQ(std::system((std::string(QX_BUILD_DIR) + "/tools/psf2dff --dff " + in + " " + out).c_str()), 0);
  const std::string dff = ReadHost(out);
  ASSERT_EQ(dff.size(), 4097u);
  // All 16 rows of glyph g hold g, so its first row is enough to tell which glyph landed at a
  // code.
  auto glyphAt = [&](int c) { return uint8_t(dff[size_t(1 + c * 16)]); };
  EXPECT_EQ(dff[0], 16);
  EXPECT_EQ(glyphAt('A'), 5);
  EXPECT_EQ(glyphAt('B'), 65);
  EXPECT_EQ(glyphAt(0xC4), 7);
  // A sequence does not count as a mapping for C, so code 67 keeps the glyph of its own number, as
  // the unmapped code 200 does.
  EXPECT_EQ(glyphAt('C'), 'C');
  EXPECT_EQ(glyphAt(200), 200);
}

}  // namespace
