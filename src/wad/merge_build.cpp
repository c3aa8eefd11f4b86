#include "wad/merge_build.h"

#include <algorithm>
#include <vector>

#include "config/config_rec.h"
#include "ui/input.h"
#include "config/message_box.h"
#include "wad/level_names.h"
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
  // Why the build cannot go on; empty while it can. Shown when the build is abandoned.
  std::string refusal, refusalDetail;
  std::vector<uint8_t> levelImage;  // a level edited in memory; its room serves the next
};
BuildState build;
BuildInput lastInput;

void Refuse(const std::string& line1, const std::string& line2 = "") {
  if (!build.refusal.empty()) return;  // the first reason is the one shown
  build.refusal = line1;
  build.refusalDetail = line2;
}

bool Refused() { return !build.refusal.empty(); }

// A path as a message line shows it: in capitals, its last 76 characters.
std::string ShownPath(const std::string& path) {
  std::string p = ui::UpperText(path);
  return p.size() > 76 ? p.substr(p.size() - 76) : p;
}

// What one source may give in one pass (a level, or the other lumps of a PWAD): no more
// bytes than its file holds, so a WAD whose directory lists one lump thousands of times is
// refused instead of writing gigabytes.
int64_t budgetUsed = 0;

void StartBudget() { budgetUsed = 0; }

bool Spend(const DirEntry& e) {
  budgetUsed += std::max(e.Size, 0);
  return budgetUsed <= SourceSize();
}

std::string Digits2(int n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); }
std::string Digit(int n) { return std::string(1, char('0' + n % 10)); }

bool Doom2() { return build.settings.Game != 1; }

const char* const TooManyLumps = "Too many lumps: a PWAD holds at most 4095!";
const char* const TooLarge = "Too much data: a PWAD holds at most 2 GB!";
const char* const OverBudget = "lists more data than the file holds!";

std::string TargetLevelName(int slot) {
  return Doom2() ? "MAP" + Digits2(slot) : "E" + Digit(build.currentEpisode) + "M" + Digit(slot);
}

// What the progress window shows for each chunk of the lump.
void ShowChunk(ChunkWork work) {
  if (work == ChunkWork::Things) ShowProgress(1, "Extracting THINGS...", -1);
  if (work == ChunkWork::Sectors) ShowProgress(1, "Extracting SECTORS ", -1);
}

// Whether the chunks of the lump are changed on their way, or copied as they are.
bool Edited(ChunkWork work, int slot) {
  switch (work) {
    case ChunkWork::Things:
      return build.convert || (build.randomize && RandomizesThings(build.settings, slot));
    case ChunkWork::Sidedefs:
      return build.convert;
    case ChunkWork::Sectors:
      return build.convert || (build.randomize && RandomizesSectors(build.settings, slot));
    case ChunkWork::None:
      break;
  }
  return false;
}

void EditChunk(ChunkWork work, uint8_t* data, uint32_t n, int slot) {
  switch (work) {
    case ChunkWork::Things:
      if (build.randomize) RandomizeThings(build.settings, data, n / ThingSize, slot);
      if (build.convert) TranslateThings(data, n / ThingSize);
      break;
    case ChunkWork::Sidedefs:
      if (build.convert) TranslateSidedefs(data, n / SidedefSize);
      break;
    case ChunkWork::Sectors:
      if (build.randomize) RandomizeSectors(build.settings, data, n / SectorSize, slot);
      if (build.convert) TranslateSectors(data, n / SectorSize);
      break;
    case ChunkWork::None:
      break;
  }
}

// One chunk of an edited lump, through the transfer buffer: the bytes read and written.
uint32_t EditedChunk(ChunkWork work, uint32_t n, int slot) {
  uint8_t* buffer = DataBuffer();
  n = ReadSource(buffer, n);
  if (n == 0) return 0;
  EditChunk(work, buffer, n, slot);
  WriteMerged(buffer, n);
  return n;
}

// Copies one lump and lists it. An edited lump passes chunk by chunk through the transfer
// buffer; a chunk that gives nothing ends it, and the entry records the bytes actually
// written, so the directory always describes the file. A lump that nothing changes goes
// from file to file, together with the unchanged lumps next to it.
void CopyLump(DirEntry entry, uint32_t chunk, ChunkWork work, int slot) {
  if (!Edited(work, slot)) {
    if (entry.Size > 0) ShowChunk(work);
    CopyLumpUnchanged(entry);
    return;
  }
  int32_t source = entry.Offset;
  entry.Offset = BytesWritten();
  if (entry.Size > 0) SeekSource(source);
  uint32_t remaining = uint32_t(std::max(entry.Size, 0));
  uint32_t copied = 0;
  while (remaining > 0) {
    ShowChunk(work);
    uint32_t n = EditedChunk(work, std::min(remaining, chunk), slot);
    if (n == 0) break;
    remaining -= n;
    copied += n;
  }
  entry.Size = int32_t(copied);
  AddDirEntry(entry);
}

// A level with an edited lump comes into memory in a few reads, is edited there chunk by
// chunk as the transfer buffer would have passed it, and goes out in one write: a level is
// ten lumps, most of them small, and one large transfer costs far less than twenty. A level
// larger than this is passed lump by lump.
constexpr int64_t LevelImageMax = 8 << 20;

bool EditsLevel(int slot) {
  return std::any_of(std::begin(LumpRules), std::end(LumpRules),
                     [&](const LumpRule& r) { return Edited(r.work, slot); });
}

void CopyLevelInMemory(const std::array<DirEntry, 10>& lumps, int64_t size, int slot) {
  std::vector<uint8_t>& image = build.levelImage;
  image.resize(size_t(size));
  std::array<uint32_t, 10> got{};
  ReadSourceLumps(lumps.data(), 10, image.data(), got.data());
  uint32_t at = 0;
  for (size_t k = 0; k < lumps.size(); ++k) {
    const LumpRule& rule = LumpRules[k];
    ShowProgress(1, rule.caption, ProgressValue());
    if (!Edited(rule.work, slot)) {
      if (got[k] > 0) ShowChunk(rule.work);
    } else {
      for (uint32_t done = 0; done < got[k]; done += rule.chunk) {
        ShowChunk(rule.work);
        EditChunk(rule.work, image.data() + at + done, std::min(rule.chunk, got[k] - done), slot);
      }
    }
    AddDirEntry(DirEntry{BytesWritten() + int32_t(at), int32_t(got[k]), lumps[k].Name});
    at += got[k];
  }
  WriteMerged(image.data(), at);
}

// The level's ten lumps as the source lists them; false when the directory or the file
// cannot hold them (a damaged WAD), so the level counts as absent.
bool ReadLevelEntries(int32_t marker, std::array<DirEntry, 10>& lumps) {
  if (!ReadSourceEntries(marker + int32_t(DirEntrySize), lumps.data(), 10)) return false;
  return std::all_of(lumps.begin(), lumps.end(), LumpInSource);
}

bool ExtractLevel(const std::string& path, int srcEpisode, int srcMap, int slot) {
  std::string source = srcEpisode >= 4 ? "MAP" + Digits2(srcMap)
                                       : "E" + Digit(srcEpisode) + "M" + Digit(srcMap);
  int32_t marker = FindLump(source);
  if (marker == 0) return false;
  std::array<DirEntry, 10> lumps;
  if (!ReadLevelEntries(marker, lumps)) return false;
  if (MergedEntryCount() + 11 > MaxDirEntries) {
    Refuse(TooManyLumps);
    return false;
  }
  StartBudget();
  if (!std::all_of(lumps.begin(), lumps.end(), Spend)) {
    Refuse(ShownPath(path), OverBudget);
    return false;
  }
  if (!MergedRoomFor(budgetUsed, 11)) {
    Refuse(TooLarge);
    return false;
  }
  ReserveMerged(budgetUsed);
  ShowProgress(1, "Extracting DESC...", ProgressValue());
  AddDirEntry(DirEntry{BytesWritten(), 0, LumpName(TargetLevelName(slot))});
  if (EditsLevel(slot) && budgetUsed <= LevelImageMax) {
    CopyLevelInMemory(lumps, budgetUsed, slot);
    return true;
  }
  for (size_t k = 0; k < lumps.size(); ++k) {
    ShowProgress(1, LumpRules[k].caption, ProgressValue());
    CopyLump(lumps[k], LumpRules[k].chunk, LumpRules[k].work, slot);
  }
  return true;
}

void ExtractMusGfx(const std::string& path, int slot) {
  ShowProgress(2, "Extracting MUS/GFX...", ProgressValue());
  StartBudget();
  int32_t count = SourceEntryCount();
  for (int32_t i = 0; i < count; ++i) {
    DirEntry e;
    if (!ReadSourceEntry(SourceDirOffset() + int32_t(DirEntrySize) * i, e)) return;
    if (IsLevelLumpName(e.Name) || !LumpInSource(e)) continue;
    if (DirectoryFull()) return Refuse(TooManyLumps);
    if (!Spend(e)) return Refuse(ShownPath(path), OverBudget);
    if (!MergedRoomFor(e.Size, 1)) return Refuse(TooLarge);
    ReserveMerged(e.Size);
    CopyLump(e, 65000, ChunkWork::None, slot);
  }
}

// Opens the source (or keeps it open from the slot before) and runs the pass on it; a source
// that cannot be opened or read stops the build (a PWAD moved since its slot was filled, a
// game without its IWAD). The pass's last source is closed after it.
template <typename Pass>
void FromSource(const std::string& path, Pass pass) {
  if (!openwad(path)) {
    Refuse(ShownPath(path), "could not be found!");
  } else {
    pass();
    FlushLumpCopies();
    if (SourceFailed()) Refuse(ShownPath(path), "could not be read!");
  }
}

std::string LevelLabel(int slot) {
  return Doom2() ? "Replacing MAP" + Digits2(slot)
                 : "Replacing E" + Digit(build.currentEpisode) + "M" + Digit(slot);
}

bool SameDosName(const std::string& a, const std::string& b) {
  return ui::UpperText(a) == ui::UpperText(b);
}

// The slot path is merged for its non-level lumps: not an IWAD, not met in an earlier slot.
bool MusGfxSource(const SlotTable& slots, int i) {
  const std::string& path = slots[size_t(i - 1)].PwadPath;
  if (path.empty()) return false;
  std::string name = ui::FileNameOf(path);
  if (SameDosName(name, "DOOM.WAD") || SameDosName(name, "DOOM2.WAD")) return false;
  for (int j = 1; j < i; ++j)
    if (SameDosName(slots[size_t(j - 1)].PwadPath, path)) return false;
  return true;
}

// Ends a build that cannot go on: the message, the window closed, the half-written file
// removed so that no damaged PWAD is left behind.
std::string Abandon(const std::string& line1, const std::string& line2 = "") {
  if (line2.empty()) config::MessageBox(line1);
  else config::TwoLineMessageBox(line1, line2);
  CloseProgressWindow();
  DiscardMergedWad();
  CloseSourceWad();
  return BadRand;
}

bool RefusedStop(std::string& result) {
  if (!Refused()) return false;
  result = Abandon(build.refusal, build.refusalDetail);
  return true;
}

// Checked before each slot of both passes.
bool Stop(std::string& result) {
  if (RefusedStop(result)) return true;
  if (ui::EscPressed()) {
    result = Abandon("Aborted!");
    return true;
  }
  return false;
}

// A source of this build that is the target itself: creating the target would destroy it.
std::string SourceIsTarget(const SlotTable& slots, const std::string& target) {
  std::string resolved = platform::dos().FullPath(target);
  auto same = [&](const std::string& path) {
    return !path.empty() && !resolved.empty() && SameDosName(platform::dos().FullPath(path), resolved);
  };
  for (const players::SlotRec& slot : slots)
    if (same(slot.PwadPath)) return slot.PwadPath;
  if (build.randomize && same(IwadPath(build.settings.Game))) return IwadPath(build.settings.Game);
  return "";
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

  build.randomize = Randomizes(s);
  SelectAllMissions();
  if (input.Missions) MissionSelected = *input.Missions;
  else if (build.randomize && !s.RandomLevels && !s.PrayToGod && !SelectMissions(s.Game, slots, input.MissionNames))
    return BadRand;
  BuildInput used = input;
  used.Missions = MissionSelected;

  bool doBuild = false;
  int filled = 0;
  for (int i = 1; i <= players::SlotCount; ++i) {
    const players::SlotRec& slot = slots[size_t(i - 1)];
    if (slot.PwadPath.empty()) continue;
    doBuild = true;
    ++filled;
    if (i <= levelSlots && s.Game == 2 && slot.SrcEpisode < 4) build.convert = true;
  }
  if (build.convert) {
    std::string& script = used.Script;
    switch (script.empty() ? LoadConversionScript(script) : ReadConversionScript(script) ? ScriptLoad::Loaded : ScriptLoad::Unreadable) {
      case ScriptLoad::NotChosen:
        return "";
      case ScriptLoad::Unreadable:
        config::TwoLineMessageBox(ShownPath(script), "could not be read!");
        return BadRand;
      case ScriptLoad::Loaded:
        break;
    }
  }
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
  if (std::string self = SourceIsTarget(slots, target); !self.empty()) {
    config::TwoLineMessageBox(ShownPath(self), "is the PWAD that this launch writes!");
    return BadRand;
  }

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
      FromSource(slot.PwadPath, [&] { ExtractLevel(slot.PwadPath, slot.SrcEpisode, slot.SrcMap, i); });
    } else if (build.randomize && MissionSelected[size_t(i - 1)]) {
      ShowLevelLabel(LevelLabel(i));
      std::string iwad = IwadPath(s.Game);
      FromSource(iwad, [&] { ExtractLevel(iwad, build.currentEpisode, i, i); });
    } else if (build.randomize) {
      for (int k = 0; k < 11; ++k) ShowProgress(1, "Skipping Levels...", ProgressValue());
    }
  }
  CloseSourceWad();
  if (RefusedStop(result)) return result;
  ShowLevelStatus("Done...");
  ShowProgress(1, "Done!", 100);

  ResetProgress(2);
  for (int i = 1; i <= players::SlotCount; ++i) {
    if (Stop(result)) return result;
    if (!MusGfxSource(slots, i)) continue;
    const std::string& path = slots[size_t(i - 1)].PwadPath;
    FromSource(path, [&] { ExtractMusGfx(path, i); });
  }
  CloseSourceWad();
  if (RefusedStop(result)) return result;
  ShowProgress(2, "Done!", 100);
  ShowLevelStatus("Writing WAD file...");
  platform::Delay(100);
  FinishMergedWad();
  CloseProgressWindow();
  if (!build.convert) used.Script.clear();
  lastInput = used;
  return target;
}

const BuildInput& LastBuildInput() { return lastInput; }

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
    in.MissionNames[size_t(m - 1)] = p.Game == 1 ? DoomLevelName(episode, m) : Doom2LevelName(m);
  return in;
}

}  // namespace wad
