#include "wad/convert.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "config/file_picker.h"
#include "platform/record.h"
#include "platform/rtl.h"
#include "wad/progress.h"
#include "wad/randomizer.h"

namespace wad {

ConversionTables Conversion;

namespace {

std::string PickScript() {
  return config::PickFile("Select a DOOM CONVERSION SCRIPT", "", "DCS", true, false);
}

constexpr uint32_t SidedefSize = 30;

enum class Section { Walls, Floors, Things };

uint8_t Upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }

std::string Normalise(const std::string& line) {
  std::string out;
  for (char c : line)
    if (c != ' ') out.push_back(char(Upper(uint8_t(c))));
  return out;
}

Name8 ToName8(const std::string& text) {
  Name8 n{};
  for (size_t i = 0; i < 8 && i < text.size(); ++i) n[i] = uint8_t(text[i]);
  return n;
}

void AddPair(Name8* from, Name8* to, int16_t& count, int limit, const std::string& left,
             const std::string& right) {
  if (count >= limit) return;  // the tables are full: later pairs are ignored
  from[count] = ToName8(left);
  to[count] = ToName8(right);
  ++count;
}

void AddThing(const std::string& left, const std::string& right) {
  int16_t type = ScriptNumber(left);
  if (type < 1 || type > MaxThingType) return;
  Conversion.ThingMap[type] = ScriptNumber(right);
}

void ResetTables() {
  Conversion.ThingMap.fill(-1);
  Conversion.WallCount = 0;
  Conversion.FloorCount = 0;
  Conversion.WallResults.clear();
  Conversion.FloorResults.clear();
}

// Names a level may add to a table; past it the pairs run for each further name as they come,
// so a level of distinct names cannot make the table as large as the level.
constexpr size_t MaxNameResults = 8192;

// Whether the field holds the from-name up to the field's first NUL, without regard to case.
bool Matches(const uint8_t* field, const Name8& from) {
  for (int k = 0; k < 8; ++k) {
    if (Upper(from[k]) != Upper(field[k])) return false;
    if (field[k] == 0) break;
  }
  return true;
}

// Runs the pairs over one field in script order, each seeing what the pairs before it made of
// the name, as every field was always translated; what they make of a name is kept.
void TranslateName(uint8_t* field, const Name8* from, const Name8* to, int16_t count, NameResults& results) {
  uint64_t key;
  std::memcpy(&key, field, sizeof key);
  int16_t last = -1;
  if (auto found = results.find(key); found != results.end()) {
    last = found->second;
  } else {
    for (int16_t p = 0; p < count; ++p)
      if (Matches(last < 0 ? field : to[last].data(), from[p])) last = p;
    if (results.size() < MaxNameResults) results.emplace(key, last);
  }
  if (last >= 0) std::copy(to[last].begin(), to[last].end(), field);
}

using record::GetI16;

}  // namespace

std::string (*ChooseConversionScript)() = PickScript;

int16_t ScriptNumber(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    int c = std::toupper(uint8_t(text[i]));
    int digit = std::isdigit(c) ? c - '0' : (base == 16 && c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (digit < 0) return 0;
    value = value * base + digit;
    if (value > 65535) return 0;
  }
  if (negative) value = -value;
  // Hexadecimal numbers cover the whole 16-bit word, as $FFFF for -1.
  if (base == 16 && value > 32767) value -= 65536;
  if (value < -32768 || value > 32767) return 0;
  return int16_t(value);
}

bool ReadConversionScript(const std::string& path) {
  rtl::TextFile f;
  ResetTables();
  {
    // A script moved or locked since it was picked ends the build, not the program.
    rtl::IoCheckOff check;
    rtl::Reset(f, path);
    if (rtl::IoResult() != 0) return false;
  }
  Section section = Section::Walls;
  std::string raw;
  while (!rtl::Eof(f)) {
    rtl::ReadLn(f, raw);
    std::string line = Normalise(raw);
    if (line.starts_with("~~WALL_TEXTURES")) section = Section::Walls;
    else if (line.starts_with("~~FLOOR_TEXTURES")) section = Section::Floors;
    else if (line.starts_with("~~THINGS")) section = Section::Things;
    else if (line.empty() || line.starts_with("::")) continue;
    else {
      size_t eq = line.find('=');
      std::string left = eq == std::string::npos ? std::string() : line.substr(0, eq);
      std::string right = eq == std::string::npos ? line : line.substr(eq + 1);
      if (section == Section::Things) AddThing(left, right);
      else if (section == Section::Walls)
        AddPair(Conversion.WallFrom.data(), Conversion.WallTo.data(), Conversion.WallCount,
                MaxWallPairs, left, right);
      else
        AddPair(Conversion.FloorFrom.data(), Conversion.FloorTo.data(), Conversion.FloorCount,
                MaxFloorPairs, left, right);
    }
  }
  rtl::Close(f);
  return true;
}

ScriptLoad LoadConversionScript(std::string& path) {
  path = ChooseConversionScript();
  if (path.empty()) return ScriptLoad::NotChosen;
  return ReadConversionScript(path) ? ScriptLoad::Loaded : ScriptLoad::Unreadable;
}

void ReplaceName(uint8_t* field, const Name8& from, const Name8& to) {
  if (Matches(field, from)) std::copy(to.begin(), to.end(), field);
}

void TranslateThings(uint8_t* things, uint32_t n) {
  ShowProgress(1, "Translating Items...", -1);
  for (uint32_t r = 0; r < n; ++r) {
    uint8_t* type = things + r * ThingSize + 6;
    int16_t t = GetI16(type);
    if (t < 1 || t > MaxThingType || Conversion.ThingMap[t] == -1) continue;
    record::Put16(type, uint16_t(Conversion.ThingMap[t]));
  }
}

void TranslateSidedefs(uint8_t* sidedefs, uint32_t n) {
  ShowProgress(1, "Translating SideDefs...", -1);
  for (uint32_t r = 0; r < n; ++r) {
    uint8_t* side = sidedefs + r * SidedefSize;
    for (uint32_t field : {4, 20, 12})  // upper, middle, lower
      TranslateName(side + field, Conversion.WallFrom.data(), Conversion.WallTo.data(), Conversion.WallCount,
                    Conversion.WallResults);
  }
}

void TranslateSectors(uint8_t* sectors, uint32_t n) {
  ShowProgress(1, "Translating Sectors...", -1);
  for (uint32_t r = 0; r < n; ++r) {
    uint8_t* sector = sectors + r * SectorSize;
    for (uint32_t field : {4, 12})  // floor, ceiling
      TranslateName(sector + field, Conversion.FloorFrom.data(), Conversion.FloorTo.data(), Conversion.FloorCount,
                    Conversion.FloorResults);
  }
}

}  // namespace wad
