#include "wad/merge_build.h"

#include <algorithm>

#include "config/config_rec.h"
#include "ui/input.h"
#include "config/message_box.h"
#include "launch/level_names.h"
#include "platform/machine.h"
#include "players/player_files.h"

#include "ui/strings.h"
#include "wad/convert.h"
#include "wad/mission_select.h"
#include "wad/progress.h"
#include "wad/wad_file.h"

namespace wad {

namespace {

constexpr uint32_t SidedefSize = 30;

enum class ChunkWork { None, Things, Sidedefs, Sectors };

struct LumpRule {
  const char* caption;
  uint32_t chunk;
  ChunkWork work;
};

// Per level lump k = 1..10: caption, chunk size (whole records of the edited lumps) and work.
constexpr LumpRule LumpRules[10] = {
    {"Extracting THINGS...", 54000, ChunkWork::Things},
    {"Extracting LINEDEFS...", 65000, ChunkWork::None},
    {"Extracting SIDEDEFS...", 63000, ChunkWork::Sidedefs},
    {"Extracting VERTEXES...", 65000, ChunkWork::None},
    {"Extracting SEGS...", 65000, ChunkWork::None},
    {"Extracting SSECTORS...", 65000, ChunkWork::None},
    {"Extracting NODES...", 65000, ChunkWork::None},
    {"Extracting SECTORS...", 65000, ChunkWork::Sectors},
    {"Extracting REJECT...", 65000, ChunkWork::None},
    {"Extracting BLOCKMAP...", 65000, ChunkWork::None},
};

// State of the one build in progress.
struct BuildState {
  RandomizerSettings settings;
  bool convert = false;
  bool randomize = false;
  int currentEpisode = 1;
  bool directoryFull = false;  // the merged directory could not take another lump
};
BuildState build;

std::string Digits2(int n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); }
std::string Digit(int n) { return std::string(1, char('0' + n % 10)); }

bool Doom2() { return build.settings.Game != 1; }

std::string TargetLevelName(int slot) {
  return Doom2() ? "MAP" + Digits2(slot) : "E" + Digit(build.currentEpisode) + "M" + Digit(slot);
}

void DoChunkWork(ChunkWork work, uint8_t* data, uint32_t n, int slot) {
  switch (work) {
    case ChunkWork::Things:
      ShowProgress(1, "Extracting THINGS...", -1);
      if (build.randomize) RandomizeThings(build.settings, data, n / ThingSize, slot);
      if (build.convert) TranslateThings(data, n / ThingSize);
      break;
    case ChunkWork::Sidedefs:
      if (build.convert) TranslateSidedefs(data, n / SidedefSize);
      break;
    case ChunkWork::Sectors:
      ShowProgress(1, "Extracting SECTORS ", -1);
      if (build.randomize) RandomizeSectors(build.settings, data, n / SectorSize, slot);
      if (build.convert) TranslateSectors(data, n / SectorSize);
      break;
    case ChunkWork::None:
      break;
  }
}

// Copies one lump through the transfer buffer and lists it. A read that returns nothing
// ends the copy; the entry records the bytes actually written, so the directory always
// describes the file.
void CopyLump(DirEntry entry, uint32_t chunk, ChunkWork work, int slot) {
  uint8_t* buffer = DataBuffer();
  int32_t source = entry.Offset;
  entry.Offset = BytesWritten();
  SeekSource(source);
  uint32_t remaining = uint32_t(std::max(entry.Size, 0));
  uint32_t copied = 0;
  while (remaining > 0) {
    uint32_t n = ReadSource(buffer, std::min(remaining, chunk));
    if (n == 0) break;
    DoChunkWork(work, buffer, n, slot);
    WriteMerged(buffer, n);
    remaining -= n;
    copied += n;
  }
  entry.Size = int32_t(copied);
  AddDirEntry(entry);
}

// The level's ten lumps as the source lists them; false when the directory or the file
// cannot hold them (a damaged WAD), so the level counts as absent.
bool ReadLevelEntries(int32_t marker, std::array<DirEntry, 10>& lumps) {
  if (!ReadSourceEntries(marker + int32_t(DirEntrySize), lumps.data(), 10)) return false;
  return std::all_of(lumps.begin(), lumps.end(), LumpInSource);
}

bool ExtractLevel(int srcEpisode, int srcMap, int slot) {
  std::string source = srcEpisode >= 4 ? "MAP" + Digits2(srcMap)
                                       : "E" + Digit(srcEpisode) + "M" + Digit(srcMap);
  int32_t marker = FindLump(source);
  if (marker == 0) return false;
  std::array<DirEntry, 10> lumps;
  if (!ReadLevelEntries(marker, lumps)) return false;
  if (MergedEntryCount() + 11 > MaxDirEntries) {
    build.directoryFull = true;
    return false;
  }
  ShowProgress(1, "Extracting DESC...", ProgressValue());
  AddDirEntry(DirEntry{BytesWritten(), 0, LumpName(TargetLevelName(slot))});
  for (size_t k = 0; k < lumps.size(); ++k) {
    ShowProgress(1, LumpRules[k].caption, ProgressValue());
    CopyLump(lumps[k], LumpRules[k].chunk, LumpRules[k].work, slot);
  }
  return true;
}

void ExtractMusGfx(int slot) {
  ShowProgress(2, "Extracting MUS/GFX...", ProgressValue());
  int32_t count = SourceEntryCount();
  for (int32_t i = 0; i < count; ++i) {
    DirEntry e;
    ReadSourceEntry(SourceDirOffset() + int32_t(DirEntrySize) * i, e);
    if (IsLevelLumpName(e.Name) || !LumpInSource(e)) continue;
    if (DirectoryFull()) {
      build.directoryFull = true;
      return;
    }
    CopyLump(e, 65000, ChunkWork::None, slot);
  }
}

std::string LevelLabel(int slot) {
  return Doom2() ? "Replacing MAP" + Digits2(slot)
                 : "Replacing E" + Digit(build.currentEpisode) + "M" + Digit(slot);
}

// The slot path is merged for its non-level lumps: not an IWAD, not met in an earlier slot.
bool MusGfxSource(const SlotTable& slots, int i) {
  const std::string& path = slots[size_t(i - 1)].PwadPath;
  if (path.empty()) return false;
  if (path.size() >= 8 && path.compare(path.size() - 8, 8, "DOOM.WAD") == 0) return false;
  if (path.size() >= 9 && path.compare(path.size() - 9, 9, "DOOM2.WAD") == 0) return false;
  for (int j = 1; j < i; ++j)
    if (slots[size_t(j - 1)].PwadPath == path) return false;
  return true;
}

// Ends a build that cannot go on: the message, the window closed, the half-written file
// removed so that no damaged PWAD is left behind.
std::string Abandon(const std::string& message) {
  config::MessageBox(message);
  CloseProgressWindow();
  DiscardMergedWad();
  return BadRand;
}

bool DirectoryOverflow(std::string& result) {
  if (!build.directoryFull) return false;
  result = Abandon("Too many lumps: a PWAD holds at most 4095!");
  return true;
}

// Checked before each slot of both passes.
bool Stop(std::string& result) {
  if (DirectoryOverflow(result)) return true;
  if (ui::EscPressed()) {
    result = Abandon("Aborted!");
    return true;
  }
  return false;
}

std::string ProgramDirFile(const std::string& name) {
  std::string dir, base, ext;
  ui::SplitPath(platform::dos().ProgramPath(), dir, base, ext);
  return ui::JoinPath(dir, name);
}

}  // namespace

std::string BuildMergedWad(const BuildInput& input) {
  build = BuildState{};
  build.settings = input.Settings;
  RandomizerSettings& s = build.settings;
  SlotTable slots = input.Slots;
  if (s.Game != 1) s.Episode = 4;
  int levelSlots = LevelSlotCount(s.Game);

  build.randomize = s.RandomLevels || s.RandomItems || s.RandomLights || s.RandomLightFx ||
                    s.RandomFloors || s.PrayToGod;
  SelectAllMissions();
  if (build.randomize && !s.RandomLevels && !s.PrayToGod &&
      !SelectMissions(s.Game, slots, input.MissionNames))
    return BadRand;

  bool doBuild = false;
  int filled = 0;
  for (int i = 1; i <= players::SlotCount; ++i) {
    const players::SlotRec& slot = slots[size_t(i - 1)];
    if (slot.PwadPath.empty()) continue;
    doBuild = true;
    ++filled;
    if (i <= levelSlots && s.Game == 2 && slot.SrcEpisode < 4) build.convert = true;
  }
  if (build.convert && !LoadConversionScript()) return "";
  if (build.randomize || build.convert) doBuild = true;
  if (!doBuild) return "";

  std::string target;
  if (build.randomize) {
    if (!BuildItemLottery(s)) return BadRand;
    filled = levelSlots;
    target = ProgramDirFile(config::ConfigRec.RandomWadName);
  } else {
    target = ProgramDirFile(config::ConfigRec.TempWadName);
  }
  if (s.RandomLevels) ShuffleLevels(s, slots);

  OpenProgressWindow();
  CreateMergedWad(target);
  ShowTargetField(target);
  build.currentEpisode = s.Episode;
  ResetProgress(filled == 0 ? 100.0 : 100.0 / (filled * 11));

  std::string result;
  for (int i = 1; i <= levelSlots; ++i) {
    if (Stop(result)) return result;
    const players::SlotRec& slot = slots[size_t(i - 1)];
    if (!slot.PwadPath.empty()) {
      ShowLevelLabel(LevelLabel(i));
      openwad(slot.PwadPath);
      ExtractLevel(slot.SrcEpisode, slot.SrcMap, i);
    } else if (build.randomize && MissionSelected[size_t(i - 1)]) {
      ShowLevelLabel(LevelLabel(i));
      openwad(IwadPath(s.Game));
      ExtractLevel(build.currentEpisode, i, i);
    } else if (build.randomize) {
      for (int k = 0; k < 11; ++k) ShowProgress(1, "Skipping Levels...", ProgressValue());
    }
    CloseSourceWad();
  }
  ShowLevelStatus("Done...");
  ShowProgress(1, "Done!", 100);

  ResetProgress(2);
  for (int i = 1; i <= players::SlotCount; ++i) {
    if (Stop(result)) return result;
    if (!MusGfxSource(slots, i)) continue;
    openwad(slots[size_t(i - 1)].PwadPath);
    ExtractMusGfx(i);
    CloseSourceWad();
  }
  if (DirectoryOverflow(result)) return result;
  ShowProgress(2, "Done!", 100);
  ShowLevelStatus("Writing WAD file...");
  platform::Delay(100);
  FinishMergedWad();
  CloseProgressWindow();
  return target;
}

BuildInput CurrentBuildInput(const SlotTable& slots, int16_t episode, bool prayToGod) {
  const players::PlayerRec& p = players::CurrentPlayer;
  BuildInput in;
  RandomizerSettings& s = in.Settings;
  s.Game = p.Game;
  s.Episode = episode;
  s.RandomLevels = p.RandomLevels;
  s.RandomItems = p.RandomItems;
  s.RandomLights = p.RandomLights;
  s.RandomLightFx = p.RandomLightFx;
  s.RandomFloors = p.RandomFloors;
  s.LightMin = p.LightMin;
  s.LightMax = p.LightMax;
  s.RandomWeights = p.RandomWeights;
  s.PrayToGod = prayToGod;
  in.Slots = slots;
  for (int m = 1; m <= MissionCount; ++m)
    in.MissionNames[size_t(m - 1)] = p.Game == 1 ? launch::DoomLevelName(episode, m) : launch::Doom2LevelName(m);
  return in;
}

}  // namespace wad
