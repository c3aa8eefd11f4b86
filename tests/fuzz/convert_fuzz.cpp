// Conversion scripts: any text reads into tables within their limits, and the translations
// run on records with whatever names and types.
#include <string>

#include "fixtures/wad_fixture.h"
#include "fuzz_support.h"
#include "wad/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Machine();
  fixture::WriteDosFile("C:\\QX\\F.DCS", fuzz::Bytes(data, data + size));
  fuzz::Check(wad::ReadConversionScript("C:\\QX\\F.DCS"), "an existing script reads");
  const wad::ConversionTables& t = wad::Conversion;
  fuzz::Check(t.WallCount >= 0 && t.WallCount <= wad::MaxWallPairs, "wall pairs within the table");
  fuzz::Check(t.FloorCount >= 0 && t.FloorCount <= wad::MaxFloorPairs, "floor pairs within the table");
  fixture::Bytes things = fixture::Things({{1}, {3004}, {-1}, {3050}, {3051}, {int16_t(0x8000)}});
  wad::TranslateThings(things.data(), 6);
  fixture::Bytes sides = fixture::Sidedefs({{"STARTAN3", "-", ""}, {"ABCDEFGH", "", "x"}});
  wad::TranslateSidedefs(sides.data(), 2);
  fixture::Bytes sectors = fixture::Sectors({fixture::Sector{}, {"", "ABCDEFGH"}});
  wad::TranslateSectors(sectors.data(), 2);
  // A number reads back as itself.
  std::string text(reinterpret_cast<const char*>(data), size);
  int16_t n = wad::ScriptNumber(text);
  fuzz::Check(wad::ScriptNumber(std::to_string(n)) == n, "a number reads back");
  return 0;
}
