/*
 * Runs a table of path strings through ParseDosPath and compares the error, drive index and
 * directory parts, then checks that DosDir turns such parts back into text. Relative paths start
 * from the directory recorded for their drive, and parts come out in capitals, cut to 8.3.
 */
#include "platform/emu/dos_paths.h"

#include <gtest/gtest.h>

#include "platform/dos.h"

namespace {

using platform::emu::DosPath;
using platform::emu::ParseDosPath;
namespace doserr = platform::doserr;

// Paths read against C: (current, in \QX\DATA) and D: (at its root); no other drive exists.
TEST(DosPaths, ReadAsDosReadsThem) {
  const std::vector<std::string> cDir{"QX", "DATA"}, dDir;
  // Indexed from A: as 0; entries left null are drives that do not exist.
  platform::emu::DriveDirs dirs{};
  dirs[2] = &cDir;
  dirs[3] = &dDir;
  const struct {
    // A std::string, not a char pointer, so that the case with an embedded zero byte keeps its
    // full length of 3.
    std::string path;
    bool pattern;
    int error;
    int drive;
    std::vector<std::string> parts;
  } cases[] = {
      {"FILE.TXT", false, doserr::None, 2, {"QX", "DATA", "FILE.TXT"}},
      {"\\DOOM\\DOOM.WAD", false, doserr::None, 2, {"DOOM", "DOOM.WAD"}},
      {"d:wads/e1.wad", false, doserr::None, 3, {"WADS", "E1.WAD"}},
      {"..\\..\\..\\..\\X", false, doserr::None, 2, {"X"}},  // ".." stops at the root
      {"C:.\\A\\.\\B", false, doserr::None, 2, {"QX", "DATA", "A", "B"}},
      {"C:\\\\GAMES\\\\", false, doserr::None, 2, {"GAMES"}},
      {"LONGFILENAME.WADS", false, doserr::None, 2, {"QX", "DATA", "LONGFILE.WAD"}},
      {"C:\\WADS\\*.WAD", true, doserr::None, 2, {"WADS", "*.WAD"}},
      {"C:\\*\\X.WAD", true, doserr::PathNotFound, 0, {}},  // only the last part is a mask
      {"E:\\X", false, doserr::PathNotFound, 0, {}},       // no such drive
      {"1:\\X", false, doserr::PathNotFound, 0, {}},
      {"", false, doserr::PathNotFound, 0, {}},
      {std::string("A\0B", 3), false, doserr::PathNotFound, 0, {}},
  };
  for (const auto& c : cases) {
    DosPath p;
    ASSERT_EQ(ParseDosPath(c.path, c.pattern, 2, dirs, p), c.error) << c.path;
    // After an error the drive and parts columns are only fillers, so they are not compared.
    if (c.error != doserr::None) continue;
    EXPECT_EQ(p.drive, c.drive) << c.path;
    EXPECT_EQ(p.parts, c.parts) << c.path;
  }
  EXPECT_EQ(platform::emu::DosDir(2, {"GAMES", "DOOM"}), "C:\\GAMES\\DOOM");
  EXPECT_EQ(platform::emu::DosDir(3, {}), "D:\\");
}

}  // namespace
