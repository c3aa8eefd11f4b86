/*
 * Keeps a directory's WAD names as fixed records in the shared directory buffer, and reads one WAD
 * at a time to learn its levels, type and size. ReadWadList must run first, and its names last
 * only until something else writes to that buffer. InspectWad probes the file, opens it as the
 * source WAD, passes its directory entries through Classify and closes it again. The level markers
 * it collects are the input LevelOfEntry expects.
 */
#include "wad/pwad_list.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "platform/rtl.h"
#include "ui/draw.h"
#include "ui/strings.h"
#include "ui/window.h"
#include "wad/wad_file.h"

namespace wad {

namespace {

// A name in the shared buffer: a string[12], one length byte and 12 characters.
struct NameRec {
  uint8_t bytes[13];
  // The stored length is capped at 12, so reading never runs past the record.
  std::string Text() const { return std::string(reinterpret_cast<const char*>(bytes + 1), std::min<size_t>(bytes[0], 12)); }
  bool operator<(const NameRec& other) const { return Text() < other.Text(); }
};
// Records are 13 bytes without padding, so 2047 of them need 26611 bytes of the buffer.
static_assert(sizeof(NameRec) * (MaxWadNames + 1) <= WadBufferSize);

NameRec* Names() { return reinterpret_cast<NameRec*>(DirectoryBuffer()); }
int nameCount = 0;

// Does not check for room; the loop in ReadWadList stops at MaxWadNames.
void StoreName(const std::string& name) {
  NameRec& r = Names()[nameCount++];
  std::memset(r.bytes, 0, sizeof r.bytes);
  r.bytes[0] = uint8_t(std::min<size_t>(name.size(), 12));
  std::memcpy(r.bytes + 1, name.data(), r.bytes[0]);
}

void SortNames() {
  ui::OpenWindow(27, 12, 53, 12, ui::SingleFrame, 0x1F, true, "", 0, ui::AlignLeft, true);
  ui::WriteAt("Sorting PWAD filenames...", 12, 28, 0x1F);
  std::sort(Names(), Names() + nameCount);
  platform::Delay(500);
  ui::CloseWindow();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A marker a slot can take: ExMy of episodes 1..3, or MAPxx. Other names that merely begin
// like a level (MAPINFO, E4M1, E1M10) classify the WAD but are not levels to choose.
std::string LevelEntry(const std::string& name8) {
  // A name that fills all 8 bytes has no NUL, and substr then takes it whole.
  std::string n = name8.substr(0, name8.find('\0'));
  bool exmy = n.size() == 4 && n[0] == 'E' && n[1] >= '1' && n[1] <= '3' && n[2] == 'M' && n[3] >= '1' &&
              n[3] <= '9';
  // Any two digits pass, MAP00 and MAP99 included, so whoever uses the number must check its
  // range.
  bool mapxx = n.size() == 5 && n.starts_with("MAP") && IsDigit(n[3]) && IsDigit(n[4]);
  return exmy || mapxx ? n : "";
}

void Classify(const std::string& name8, WadSpecs& specs) {
  if (IsLevelLumpName(name8)) specs.HasLevels = true;
  std::string entry = LevelEntry(name8);
  if (entry.empty()) return;
  if (int(specs.Levels.size()) < MaxLevelEntries) specs.Levels.push_back(entry);
  // E2M3 puts '3' at index 4 of row 1. The row must already hold the 17 blanks from EmptySpecs.
  // Levels beyond the list's limit are still marked here.
  if (entry[0] == 'E') specs.Missions[size_t(entry[1] - '1')][size_t(2 * (entry[3] - '0') - 2)] = entry[3];
}

// Opens the file only to learn whether it can be read and how long it is: a WAD that cannot
// be opened must not reach openwad, which is the builder's and ends the program then.
int ProbeFile(const std::string& path, uint32_t& size) {
  rtl::IoCheckOff check;
  rtl::File f;
  rtl::Reset(f, path, 1, platform::OpenMode::Read);
  int error = rtl::IoResult();
  if (error != 0) return error;
  rtl::FileSize(f, size);
  rtl::Close(f);
  return rtl::IoResult();
}

std::string Failure(const std::string& what, int error) { return what + ": #" + ui::IntToText(int16_t(error)); }

std::string ReadDirectory(WadSpecs& specs) {
  const int32_t count = SourceEntryCount();
  // A local block, because DirectoryBuffer() holds the name list. Forty entries are read as 16, 16
  // and 8.
  DirEntry block[16];
  for (int32_t first = 0; first < count; first += 16) {
    int n = int(std::min<int32_t>(16, count - first));
    if (!ReadSourceEntries(SourceDirOffset() + first * int32_t(DirEntrySize), block, n))
      return Failure("Error Occured Reading Directory", rtl::DiskReadError);
    for (int i = 0; i < n; ++i) Classify(block[i].Name, specs);
  }
  return "";
}

}  // namespace

bool DirectoryExists(const std::string& path) {
  auto& dos = platform::dos();
  std::string full = dos.FullPath(path);
  if (full.empty()) return false;
  if (full.size() == 3) return true;  // a drive's root: FullPath only gives it for a drive that is there
  platform::SearchRec s;
  // The search also matches ordinary files, hence the attribute test.
  return dos.FindFirst(full, platform::fattr::AnyFile, s) == 0 && (s.Attr() & platform::fattr::Directory) != 0;
}

void ReadWadList(const std::string& directory) {
  nameCount = 0;
  std::string pattern = directory + (directory.ends_with("\\") ? "*.WAD" : "\\*.WAD");
  platform::SearchRec s;
  for (int error = platform::dos().FindFirst(pattern, platform::fattr::AnyFile, s);
       error == 0 && nameCount < MaxWadNames; error = platform::dos().FindNext(s)) {
    // Skipped entries do not count towards MaxWadNames.
    if ((s.Attr() & (platform::fattr::Directory | platform::fattr::VolumeId)) == 0) StoreName(s.Name());
  }
  if (nameCount >= 2) SortNames();
}

int WadNameCount() { return nameCount; }

// An index outside the list gives "", which the menu relies on to blank the lines below the last
// name.
std::string WadName(int index) { return index >= 1 && index <= nameCount ? Names()[index - 1].Text() : ""; }

void RemoveWadName(int index) {
  if (index < 1 || index > nameCount) return;
  // The ranges overlap, so memmove is needed. Removing name 2 of 5 moves three records; removing
  // the last moves none.
  std::memmove(Names() + index - 1, Names() + index, sizeof(NameRec) * size_t(nameCount - index));
  --nameCount;
}

WadSpecs EmptySpecs() {
  WadSpecs specs;
  specs.TypeText = specs.SizeText = ui::Spaces(9);
  // Nine map digits with a blank between neighbours make 17 characters.
  specs.Missions.fill(ui::Spaces(17));
  return specs;
}

std::string InspectWad(const std::string& path, WadSpecs& specs) {
  specs = EmptySpecs();
  uint32_t size = 0;
  if (int error = ProbeFile(path, size)) return Failure("Error Occured assigning filename", error);
  if (!openwad(path)) return Failure("Error Occured assigning filename", platform::doserr::FileNotFound);
  std::string failure;
  if (size < HeaderSize) failure = Failure("Error Occured Reading ROOT or WAD IS Empty", rtl::DiskReadError);
  else if (SourceEntryCount() == 0) failure = Failure("Error Occured Reading ROOT or WAD IS Empty", 0);
  else failure = ReadDirectory(specs);
  // Closed before the failure is looked at, so every path after a successful open releases the
  // source WAD.
  CloseSourceWad();
  if (!failure.empty()) {
    // A read that failed midway has already filled in some levels; these are wiped.
    specs = EmptySpecs();
    return failure;
  }
  specs.TypeText = specs.HasLevels ? "Levels   " : "Music/GFX";
  // Whole kilobytes, rounded down: 2500 bytes show as "2k".
  specs.SizeText = std::to_string(size / 1024) + "k";
  return "";
}

// The entry must have the form LevelEntry returns, as its characters are used unchecked. MAP07
// gives episode 4, map 7; E2M5 gives 2 and 5.
void LevelOfEntry(const std::string& entry, uint8_t& episode, uint8_t& map) {
  if (entry.starts_with("MAP")) {
    episode = 4;
    map = uint8_t((entry[3] - '0') * 10 + (entry[4] - '0'));
  } else {
    episode = uint8_t(entry[1] - '0');
    map = uint8_t(entry[3] - '0');
  }
}

}  // namespace wad
