// The merged build on a fuzzed source: the first byte picks the game and the randomizer, the
// rest is the PWAD of a level slot, a DOOM level slot and a MUS/GFX slot (and the IWAD when
// randomizing). A build either is refused or writes a WAD whose directory describes it.
#include "fixtures/wad_fixture.h"
#include "fuzz_support.h"
#include "wad/convert.h"
#include "wad/merge_build.h"
#include "wad/progress.h"
#include "wad/wad_file.h"

namespace {

void CheckMergedWad(const fuzz::Bytes& b) {
  fuzz::Check(b.size() >= 12 && std::equal(b.begin(), b.begin() + 4, "PWAD"), "a PWAD header");
  int32_t count = fixture::GetI32(b, 4), dir = fixture::GetI32(b, 8);
  fuzz::Check(count >= 0 && count <= wad::MaxDirEntries, "an entry count the directory holds");
  fuzz::Check(dir >= 12 && int64_t(dir) + 16 * int64_t(count) == int64_t(b.size()),
              "the directory ends the file");
  for (int32_t i = 0; i < count; ++i) {
    size_t at = size_t(dir) + 16 * size_t(i);
    int32_t offset = fixture::GetI32(b, at), lumpSize = fixture::GetI32(b, at + 4);
    fuzz::Check(offset >= 12 && lumpSize >= 0 && int64_t(offset) + lumpSize <= dir,
                "every lump lies before the directory");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::Machine();
  uint8_t flags = data[0];
  fuzz::Bytes pwad(data + 1, data + size);
  static bool once = [] {
    fixture::WriteDosFile("C:\\QX\\T.DCS", {'A', '=', 'B', '\r', '\n', '~', '~', 'T', 'H', 'I',
                                            'N', 'G', 'S', '\r', '\n', '9', '=', '6', '5'});
    wad::ChooseConversionScript = [] { return std::string("C:\\QX\\T.DCS"); };
    return true;
  }();
  (void)once;
  config::SetDefaults();
  config::ConfigRec.DoomDir = "C:\\DOOM";
  config::ConfigRec.Doom2Dir = "C:\\DOOM2";
  fixture::WriteDosFile("C:\\PWADS\\F.WAD", pwad);
  wad::BuildInput in;
  wad::RandomizerSettings& s = in.Settings;
  s.Game = (flags & 1) ? 1 : 2;
  s.Episode = 1;
  s.PrayToGod = flags & 2;  // randomizes without asking which missions
  s.RandomLights = s.PrayToGod && (flags & 4);
  s.RandomLightFx = s.PrayToGod && (flags & 8);
  s.RandomFloors = s.PrayToGod && (flags & 16);
  s.LightMin = 100;
  s.LightMax = 255;
  if (s.PrayToGod) {
    fixture::WriteDosFile(s.Game == 1 ? "C:\\DOOM\\DOOM.WAD" : "C:\\DOOM2\\DOOM2.WAD", pwad);
  }
  in.Slots[0] = {"C:\\PWADS\\F.WAD", 4, 1};
  if (flags & 32) in.Slots[1] = {"C:\\PWADS\\F.WAD", 1, 1};
  in.Slots[40] = {"C:\\PWADS\\F.WAD", 0, 0};
  wad::SeedRandom(int16_t(flags));
  std::string result;
  int code = -1;
  fuzz::Run([&] { code = platform::sim::RunProgram([&] { result = wad::BuildMergedWad(in); }); },
            [] {
              if (wad::ProgressWindowOpen()) wad::CloseProgressWindow();
              wad::CloseSourceWad();
              wad::DiscardMergedWad();
            });
  fuzz::Check(code == -1, "a build never ends the program");
  if (!result.empty() && result != wad::BadRand) {
    CheckMergedWad(fixture::ReadDosFile(result));
    rtl::Erase(result);
  }
  return 0;
}
