// Times BuildMergedWad against a plain copy of the same number of bytes through the same file
// layer, and against `cp` of the merged WAD as a process of its own.
//   merge_bench [--new-files] [--iwad PATH] --out PATH --seed N [--game 1|2]
//   merge_bench [--new-files] --convert DOOMWAD [--pairs N] --out PATH
// Every level slot takes its level from the IWAD (the slots are empty and "Randomize All
// Missions" is chosen by scripted keys), with Random Items, Lights, Light Effects and Floors on.
// Without --iwad a 32-map WAD of an IWAD's size is generated. With --convert the 27 levels of a
// DOOM WAD fill a DOOM 2 game's first slots and are converted by the shipped script, padded to
// N pairs (500 unless given) with pairs that match no texture; nothing is randomized.
// Each round replaces the files of the round before, as a launch replaces the merged WAD of the
// last one, after they were put on the disk (a file left from an earlier session); with
// --new-files every round writes new files instead.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../tests/fixtures/wad_fixture.h"
#include "config/config_rec.h"
#include "platform/sim/sim_machine.h"
#include "ui/window.h"
#include "wad/convert.h"
#include "wad/merge_build.h"
#include "wad/wad_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Args {
  std::string iwad, out, convert;
  int pairs = wad::MaxWallPairs;
  int seed = 42;
  int game = 2;
  bool newFiles = false;  // every round writes new files instead of replacing the last round's
};

bool ParseArgs(int argc, char** argv, Args& a) {
  int i = 1;
  for (; i < argc && std::string(argv[i]) == "--new-files"; ++i) a.newFiles = true;
  for (; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--iwad") a.iwad = v;
    else if (k == "--out") a.out = v;
    else if (k == "--seed") a.seed = std::atoi(v.c_str());
    else if (k == "--game") a.game = std::atoi(v.c_str());
    else if (k == "--convert") a.convert = v;
    else if (k == "--pairs") a.pairs = std::atoi(v.c_str());
    else return false;
  }
  if (!a.convert.empty()) a.game = 2;
  return !a.out.empty() && (a.game == 1 || a.game == 2) && a.pairs >= 0 && i == argc;
}

// Level lumps of a typical IWAD map's size; the other lumps fill the WAD to an IWAD's size.
fixture::Bytes GeneratedIwad(int game) {
  using namespace fixture;
  std::vector<Lump> lumps;
  for (int i = 0; i < 40; ++i) lumps.push_back({"GFX" + std::to_string(i), Filler(500000, uint8_t(i))});
  int maps = game == 1 ? 9 : 32;
  for (int m = 1; m <= maps; ++m) {
    LevelSpec spec;
    spec.seed = uint8_t(m);
    spec.things.clear();
    for (int t = 0; t < 400; ++t)
      spec.things.push_back({int16_t(t % 4 == 0 ? 2011 : t % 4 == 1 ? 3001 : t % 4 == 2 ? 1 : 2035), 0});
    spec.sides.assign(3000, Side{"STARTAN3", "-", "BROWN1"});
    spec.sectors.assign(400, Sector{});
    spec.otherSize = 30000;
    std::string name = game == 1 ? "E1M" + std::to_string(m)
                                 : std::string(m < 10 ? "MAP0" : "MAP") + std::to_string(m);
    Append(lumps, Level(name, spec));
  }
  return MakeWad(lumps, "IWAD");
}

void PlaceIwad(platform::sim::SimMachine& machine, const Args& a) {
  std::string dir = a.game == 1 ? "C:\\DOOM" : "C:\\DOOM2";
  std::string path = dir + (a.game == 1 ? "\\DOOM.WAD" : "\\DOOM2.WAD");
  if (a.iwad.empty()) {
    fixture::WriteDosFile(path, GeneratedIwad(a.game));
    return;
  }
  platform::dos().MakeDir(dir);
  fs::create_symlink(fs::absolute(a.iwad), machine.HostRoot('C') + (a.game == 1 ? "/DOOM/DOOM.WAD" : "/DOOM2/DOOM2.WAD"));
}

constexpr int kDoomLevels = 27;
const char* const kConvertedWad = "C:\\DOOM\\DOOM.WAD";
const char* const kScript = "C:\\QX\\BENCH.DCS";

// DOOM's levels in the first 27 slots of a DOOM 2 game, and the script that converts them. The
// WAD sits where DOOM's own does, so only its levels are merged.
void PlaceConversion(platform::sim::SimMachine& machine, wad::BuildInput& in, const Args& a) {
  platform::dos().MakeDir("C:\\DOOM");
  fs::create_symlink(fs::absolute(a.convert), machine.HostFile(kConvertedWad));
  for (int i = 0; i < kDoomLevels; ++i)
    in.Slots[size_t(i)] = {kConvertedWad, uint8_t(1 + i / 9), uint8_t(1 + i % 9)};
  std::ifstream shipped(std::string(QX_DATA_DIR) + "/DOOM1TO2.DCS", std::ios::binary);
  fixture::Bytes script((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  fixture::WriteDosFile(kScript, script);
  wad::ReadConversionScript(kScript);
  std::string padding = "\r\n~~WALL_TEXTURES\r\n";
  for (int p = wad::Conversion.WallCount; p < a.pairs; ++p) padding += "QX" + std::to_string(p) + "=STARTAN3\r\n";
  script.insert(script.end(), padding.begin(), padding.end());
  fixture::WriteDosFile(kScript, script);
  wad::ChooseConversionScript = [] { return std::string(kScript); };
}

// A file as one left from an earlier session: its bytes on the disk.
void Settle(const std::string& hostPath) {
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The same bytes through the same file layer, in the build's chunk size.
void PlainCopy(const std::string& from, const std::string& to, uint32_t bytes) {
  rtl::File in, out;
  rtl::Reset(in, from, 1, platform::OpenMode::Read);
  rtl::Rewrite(out, to, 1);
  uint8_t* buffer = wad::DataBuffer();
  while (bytes > 0) {
    uint32_t n = std::min<uint32_t>(bytes, 65000);
    rtl::Read(in, buffer, n);
    rtl::Write(out, buffer, n);
    bytes -= n;
  }
  rtl::Close(in);
  rtl::Close(out);
}

extern "C" char** environ;

// `cp` as a user runs it: a process of its own, started, copying and ended.
bool ProcessCopy(const std::string& from, const std::string& to) {
  std::vector<std::string> args = {"cp", from, to};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Milliseconds of each round of one measurement.
struct Rounds {
  std::vector<double> ms;
  double Best() const { return *std::min_element(ms.begin(), ms.end()); }
  double Median() const {
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    size_t n = s.size();
    return n % 2 == 1 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
  }
};

void Report(const char* name, const Rounds& r) {
  std::printf("%s_ms: median %.2f best %.2f\n", name, r.Median(), r.Best());
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!ParseArgs(argc, argv, a)) {
    std::fprintf(stderr,
                 "usage: merge_bench [--new-files] [--iwad PATH] --out PATH --seed N [--game 1|2]\n"
                 "       merge_bench [--new-files] --convert DOOMWAD [--pairs N] --out PATH\n");
    return 2;
  }
  platform::sim::SimMachine machine;
  ui::WindowInit();
  config::SetDefaults();
  config::ConfigRec.DoomDir = "C:\\DOOM";
  config::ConfigRec.Doom2Dir = "C:\\DOOM2";
  wad::BuildInput in;
  wad::RandomizerSettings& s = in.Settings;
  s.Game = int16_t(a.game);
  s.Episode = 1;
  const bool randomize = a.convert.empty();
  if (randomize) {
    PlaceIwad(machine, a);
    s.RandomItems = s.RandomLights = s.RandomLightFx = s.RandomFloors = true;
  } else {
    PlaceConversion(machine, in, a);
  }
  for (size_t i = 0; i < s.RandomWeights.size(); ++i)
    s.RandomWeights[i] = a.game == 1 ? wad::ObjectClasses[i].PrayDoom : wad::ObjectClasses[i].Default;
  std::string iwad = randomize ? wad::IwadPath(s.Game) : kConvertedWad;
  // Warm the file cache so that neither timing pays for the first read.
  fixture::ReadDosFile(iwad);
  // A real game directory has not changed for a while: let the fresh one settle so that the
  // drive layer's name cache treats it the same way.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));

  // A first round that is not counted leaves the files the next one replaces; then several
  // rounds: the median shows the usual case, the best what the machine's other work did not
  // add to.
  constexpr int kRounds = 15;
  std::string target;
  uint32_t bytes = 0;
  Rounds build, copy, cp;
  const std::string copyTarget = "C:\\QX\\COPY.BIN";
  const std::string cpTarget = machine.HostFile("C:\\QX") + "/CP.BIN";
  for (int round = 0; round <= kRounds; ++round) {
    const bool counted = round > 0;
    if (a.newFiles) {
      rtl::IoCheckOff absentIsFine;
      rtl::Erase(copyTarget);
      if (!target.empty()) rtl::Erase(target);
      rtl::IoResult();
      fs::remove(cpTarget);
    } else if (counted) {
      for (const std::string& host : {machine.HostFile(target), machine.HostFile(copyTarget), cpTarget})
        Settle(host);
    }
    // The copy runs after the build in odd rounds and before it in even ones, so that neither
    // always meets the other's dirty pages.
    auto timeCopy = [&] {
      Clock::time_point t0 = Clock::now();
      PlainCopy(iwad, copyTarget, bytes);
      if (counted) copy.ms.push_back(Ms(t0, Clock::now()));
    };
    if (counted && round % 2 == 0) timeCopy();
    if (randomize) {  // "What to Randomize??": Tab to "Randomize All Missions" and Enter
      machine.PushKey(9, 15);
      machine.PushKey(13, 28);
    }
    wad::SeedRandom(int16_t(a.seed));
    Clock::time_point t0 = Clock::now();
    target = wad::BuildMergedWad(in);
    Clock::time_point t1 = Clock::now();
    if (target.empty() || target == wad::BadRand) {
      std::fprintf(stderr, "merge_bench: the build gave no merged WAD\n");
      return 1;
    }
    if (counted) build.ms.push_back(Ms(t0, t1));
    bytes = uint32_t(fs::file_size(machine.HostFile(target)));
    if (!counted || round % 2 == 1) timeCopy();
    Clock::time_point t2 = Clock::now();
    if (!ProcessCopy(machine.HostFile(target), cpTarget)) {
      std::fprintf(stderr, "merge_bench: cp failed\n");
      return 1;
    }
    if (counted) cp.ms.push_back(Ms(t2, Clock::now()));
  }

  fs::copy_file(machine.HostFile(target), a.out, fs::copy_options::overwrite_existing);
  Report("build", build);
  Report("copy", copy);
  Report("cp", cp);
  std::printf("ratio_to_copy: median %.2f best %.2f\n", build.Median() / copy.Median(),
              build.Best() / copy.Best());
  std::printf("ratio_to_cp: median %.2f best %.2f\nbytes: %u\n", build.Median() / cp.Median(),
              build.Best() / cp.Best(), bytes);
  return 0;
}
