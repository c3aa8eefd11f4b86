/*
 * Turns a NetOffer into a text of keyed lines and reads such a text back. EncodeOffer writes the
 * lines in one fixed order, and ParseOffer takes them in the same order through Lines, which hands
 * out a line only when its key and word count fit. The switch and randomizer words come from
 * tables that both directions share, so their order is part of the format. A parse fills a
 * NetOffer of its own and copies it out only after the END line, so a refused text leaves the
 * caller's offer as it was. A change to a line has to be made in the writer and the reader
 * together.
 */
#include "launch/net_offer.h"

#include <cstring>

namespace launch {

namespace {

// The key of the first line, followed by the version: "QXOFFER 1".
constexpr const char* Magic = "QXOFFER";
constexpr size_t HandleMax = 23;
constexpr long Int16Min = -32768, Int16Max = 32767;
// The largest int32_t, the type of OfferFile::Size.
constexpr long SizeMax = 2147483647;

// The switches that must agree and the randomizer's options, each a word in this order.
enum SwitchWord { DeathmatchWord, AltDeathWord, RespawnWord, FastWord, NoMonstersWord, TurboWord, TimerWord };
// Must stay in the order of SwitchWord, whose values index this table. The two words ending in "="
// carry a number; the others stand alone.
constexpr const char* SwitchWords[] = {"deathmatch", "altdeath", "respawn", "fast", "nomonsters", "turbo=", "timer="};
constexpr const char* RandomWords[] = {"levels", "items", "lights", "lightfx", "floors"};

// The pointers follow the order of RandomWords and point into `s`, so they may be used only while
// it lives.
std::array<bool*, 5> RandomFlags(wad::RandomizerSettings& s) {
  return {&s.RandomLevels, &s.RandomItems, &s.RandomLights, &s.RandomLightFx, &s.RandomFloors};
}

// Each word brings its own leading blank, so an empty list leaves the bare key, as in "SWITCHES",
// without a trailing blank that Take would refuse.
std::string Words(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) line += " " + w;
  return line;
}

// ParseFile reads these three words back in the same order.
std::string FileWords(const OfferFile& f) { return f.Name + " " + std::to_string(f.Size) + " " + f.Sha256; }

// Capital digits are refused, so equal hashes are equal strings and a plain comparison is enough.
bool IsHex64(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Decimal, an optional minus, no leading zeros, inside [lo, hi].
bool Number(const std::string& w, long lo, long hi, long& out) {
  // The index of the first digit: 1 after a minus, else 0.
  size_t i = w.size() > 0 && w[0] == '-' ? 1 : 0;
  // Refuses an empty word, a lone minus, "007" and "-0", so a number has only one spelling. A
  // single "0" passes, because the zero rule needs a further character.
  if (i == w.size() || w.size() > 11 || (w[i] == '0' && w.size() > i + 1) || (i == 1 && w == "-0")) return false;
  long v = 0;
  for (size_t k = i; k < w.size(); ++k) {
    if (w[k] < '0' || w[k] > '9') return false;
    v = v * 10 + (w[k] - '0');
  }
  // `out` is written even when the range test then fails, so a caller must not use it after false.
  // For "-12" the digits give 12 and `out` becomes -12.
  out = i == 1 ? -v : v;
  return out >= lo && out <= hi;
}

// The range has to fit T, because the cast comes after the only check. `out` keeps its value on a
// failure.
template <typename T>
bool NumberTo(const std::string& w, long lo, long hi, T& out) {
  long v = 0;
  if (!Number(w, lo, hi, v)) return false;
  out = T(v);
  return true;
}

// The offer's lines, each split into its words at single blanks.
class Lines {
 public:
  // Empty lines are kept, and Take refuses them later. An empty text is not broken but has no
  // lines, so the first Take fails.
  explicit Lines(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) {
        broken_ = true;  // the last line must end too
        return;
      }
      lines_.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }
  bool Broken() const { return broken_; }
  bool AtEnd() const { return at_ == lines_.size(); }

  // The next line's words after `key` (at least `min` of them, at most `max`); false, and
  // the line not taken, when it is another line.
  bool Take(const char* key, std::vector<std::string>& words, size_t min, size_t max) {
    // A refused line stays the next one. The parsers rely on this to try one key and then another
    // on the same line.
    if (at_ >= lines_.size()) return false;
    std::vector<std::string> all;
    const std::string& line = lines_[at_];
    for (size_t start = 0;;) {
      size_t end = line.find(' ', start);
      all.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
      // An empty word comes from a leading, trailing or doubled blank, or from an empty line.
      if (all.back().empty()) return false;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // all[0] is the key and always exists here, so size() - 1 cannot wrap below zero.
    if (all[0] != key || all.size() - 1 < min || all.size() - 1 > max) return false;
    words.assign(all.begin() + 1, all.end());
    ++at_;
    return true;
  }
  // The whole text after "key ".
  bool TakeRest(const char* key, std::string& rest) {
    // Used for a value that may hold blanks itself, which Take would split. An empty rest is
    // accepted when the blank after the key is there.
    const std::string prefix = std::string(key) + " ";
    if (at_ >= lines_.size() || lines_[at_].compare(0, prefix.size(), prefix) != 0) return false;
    rest = lines_[at_++].substr(prefix.size());
    return true;
  }

 private:
  std::vector<std::string> lines_;
  // The index of the next line not yet taken; it moves only on a successful Take or TakeRest.
  size_t at_ = 0;
  bool broken_ = false;
};

// Refuses control characters, 0x7F and 0xFF. The parameter is unsigned, so bytes from 0x80 up
// compare as positive values.
bool IsHandleByte(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

// Needs three words from `at` on, which the callers ensure by the word counts they ask of Take.
// `f` may be partly filled when the result is false.
bool ParseFile(const std::vector<std::string>& w, size_t at, OfferFile& f) {
  f.Name = w[at];
  f.Sha256 = w[at + 2];
  return IsDosFileName(f.Name) && NumberTo(w[at + 1], 0, SizeMax, f.Size) && IsHex64(f.Sha256);
}

// "KEY none" or "KEY NAME SIZE SHA".
bool ParseOptionalFile(Lines& in, const char* key, std::optional<OfferFile>& file) {
  std::vector<std::string> w;
  if (!in.Take(key, w, 1, 3)) return false;
  if (w.size() == 1) return w[0] == "none";
  // Take lets one to three words through, so two words are turned away here.
  if (w.size() != 3) return false;
  file.emplace();
  return ParseFile(w, 0, *file);
}

// `next` only moves forward, so the words must come in table order and none twice. After "fast"
// (index 3) the search starts at 4, and a following "respawn" (index 2) is not found.
bool ParseSwitches(const std::vector<std::string>& words, NetOffer& o) {
  size_t next = 0;
  for (const std::string& w : words) {
    // The table entry has to be the start of the word, so that "turbo=150" finds "turbo=" and
    // leaves "150" as the value.
    size_t k = next;
    while (k < std::size(SwitchWords) && w.rfind(SwitchWords[k], 0) != 0) ++k;
    if (k == std::size(SwitchWords)) return false;
    const std::string value = w.substr(std::strlen(SwitchWords[k]));
    // Catches a plain switch with text behind it: "fastest" matches "fast" and leaves "est".
    if (k < TurboWord && !value.empty()) return false;
    switch (k) {
      case DeathmatchWord: o.Deathmatch = true; break;
      case AltDeathWord: o.AltDeathmatch = true; break;
      case RespawnWord: o.Respawn = true; break;
      case FastWord: o.FastMonsters = true; break;
      case NoMonstersWord: o.NoMonsters = true; break;
      case TurboWord: o.Turbo = true; if (!NumberTo(value, 0, Int16Max, o.TurboSpeed)) return false; break;
      case TimerWord: o.UseTimer = true; if (!NumberTo(value, 0, Int16Max, o.TimerMinutes)) return false; break;
    }
    next = k + 1;
  }
  return true;
}

// The same forward search as in ParseSwitches, but with whole words, since no option carries a
// value.
bool ParseRandom(const std::vector<std::string>& words, wad::RandomizerSettings& s) {
  size_t next = 0;
  for (const std::string& w : words) {
    size_t k = next;
    while (k < std::size(RandomWords) && w != RandomWords[k]) ++k;
    if (k == std::size(RandomWords)) return false;
    *RandomFlags(s)[k] = true;
    next = k + 1;
  }
  return true;
}

bool ParseBuild(Lines& in, NetOffer& o) {
  wad::RandomizerSettings& s = o.Settings;
  std::vector<std::string> w;
  if (!in.Take("RANDOM", w, 0, std::size(RandomWords)) || !ParseRandom(w, s)) return false;
  if (!in.Take("LIGHTS", w, 2, 2) || !NumberTo(w[0], Int16Min, Int16Max, s.LightMin) ||
      !NumberTo(w[1], Int16Min, Int16Max, s.LightMax))
    return false;
  // The exact count keeps the index into RandomWeights in range below.
  if (!in.Take("WEIGHTS", w, wad::ObjectClassCount, wad::ObjectClassCount)) return false;
  for (size_t i = 0; i < w.size(); ++i)
    if (!NumberTo(w[i], Int16Min, Int16Max, s.RandomWeights[i])) return false;
  // One word with a digit for each mission, the first mission first.
  if (!in.Take("MISSIONS", w, 1, 1) || w[0].size() != wad::MissionCount) return false;
  for (size_t i = 0; i < wad::MissionCount; ++i) {
    if (w[0][i] != '0' && w[0][i] != '1') return false;
    o.Missions[i] = w[0][i] == '1';
  }
  if (!ParseOptionalFile(in, "IWAD", o.Iwad) || !ParseOptionalFile(in, "SCRIPT", o.Script)) return false;
  // Ends at the first line that is not a well-formed SLOT line. A SLOT line with a wrong word
  // count is not taken, and the WAD line expected next then fails.
  while (in.Take("SLOT", w, 6, 6)) {
    OfferSlot slot;
    // The lower limit makes slot numbers strictly ascending: after slot 7 the next must be at
    // least 8. This also rules out duplicates.
    if (!NumberTo(w[0], o.Slots.empty() ? 1 : o.Slots.back().Slot + 1, players::SlotCount, slot.Slot) ||
        !ParseFile(w, 1, slot.Source) || !NumberTo(w[4], 0, 4, slot.SrcEpisode) || !NumberTo(w[5], 0, 99, slot.SrcMap))
      return false;
    o.Slots.push_back(slot);
  }
  if (!in.Take("WAD", w, 2, 2)) return false;
  o.Wad.Sha256 = w[1];
  return NumberTo(w[0], 0, SizeMax, o.Wad.Size) && IsHex64(o.Wad.Sha256);
}

bool ParseBody(Lines& in, NetOffer& o) {
  std::vector<std::string> w;
  if (!in.TakeRest("PLAYER", o.Player) || o.Player.size() > HandleMax) return false;
  for (char c : o.Player)
    if (!IsHandleByte(static_cast<unsigned char>(c))) return false;
  wad::RandomizerSettings& s = o.Settings;
  if (!in.Take("GAME", w, 1, 1) || !NumberTo(w[0], 1, 2, s.Game)) return false;
  if (!in.Take("SKILL", w, 1, 1) || !NumberTo(w[0], 1, 6, o.Skill)) return false;
  // Derived from the skill, because the offer has no word of its own for it.
  s.PrayToGod = o.Skill == 6;
  if (!in.Take("EPISODE", w, 1, 1) || !NumberTo(w[0], 1, 4, s.Episode)) return false;
  if (!in.Take("LEVEL", w, 1, 1) || !NumberTo(w[0], 1, wad::MissionCount, o.StartLevel)) return false;
  if (!in.Take("SWITCHES", w, 0, std::size(SwitchWords)) || !ParseSwitches(w, o)) return false;
  if (!in.Take("SEED", w, 1, 1) || !NumberTo(w[0], Int16Min, Int16Max, o.Seed)) return false;
  // "WAD none" stands where the lines of a build would begin. Any other line is not taken by this
  // attempt, so ParseBuild starts with it.
  if (in.Take("WAD", w, 1, 1)) {
    if (w[0] != "none") return false;
  } else {
    o.Merged = true;
    if (!ParseBuild(in, o)) return false;
  }
  // Nothing may follow END, not even an empty line.
  return in.Take("END", w, 0, 0) && in.AtEnd();
}

}  // namespace

// Splits at the first dot. A second dot lands in the extension and is refused there, as are
// blanks, colons, backslashes and wildcards, so a name stays one word of the offer and has no
// directory part.
bool IsDosFileName(const std::string& name) {
  static const char* const extra = "!#$%&'()-@^_`{}~";
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || (dot != std::string::npos && ext.empty())) return false;
  // The test for 0 is needed because strchr also finds the terminating zero of `extra`.
  for (char c : base + ext)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != 0 && std::strchr(extra, c)))) return false;
  return true;
}

// Writes the values unchecked. A handle over 23 bytes or a file name outside IsDosFileName gives a
// text that ParseOffer refuses.
std::string EncodeOffer(const NetOffer& o) {
  const wad::RandomizerSettings& s = o.Settings;
  std::vector<std::string> switches;
  // In the order of SwitchWords, because the loop uses one index for both.
  const bool on[] = {o.Deathmatch, o.AltDeathmatch, o.Respawn, o.FastMonsters, o.NoMonsters, o.Turbo, o.UseTimer};
  for (size_t k = 0; k < std::size(SwitchWords); ++k) {
    if (!on[k]) continue;
    std::string w = SwitchWords[k];
    if (k == TurboWord) w += std::to_string(o.TurboSpeed);
    if (k == TimerWord) w += std::to_string(o.TimerMinutes);
    switches.push_back(w);
  }
  std::string t = std::string(Magic) + " " + std::to_string(OfferVersion) + "\n";
  t += "PLAYER " + o.Player + "\n";
  t += "GAME " + std::to_string(s.Game) + "\nSKILL " + std::to_string(o.Skill) + "\n";
  t += "EPISODE " + std::to_string(s.Episode) + "\nLEVEL " + std::to_string(o.StartLevel) + "\n";
  t += "SWITCHES" + Words(switches) + "\nSEED " + std::to_string(o.Seed) + "\n";
  if (!o.Merged) return t + "WAD none\nEND\n";

  std::vector<std::string> random, weights;
  // RandomFlags hands out pointers to changeable fields, so it gets a copy of the const settings.
  wad::RandomizerSettings flags = s;
  for (size_t k = 0; k < std::size(RandomWords); ++k)
    if (*RandomFlags(flags)[k]) random.push_back(RandomWords[k]);
  for (int16_t w : s.RandomWeights) weights.push_back(std::to_string(w));
  std::string missions;
  for (bool m : o.Missions) missions += m ? '1' : '0';
  t += "RANDOM" + Words(random) + "\nLIGHTS " + std::to_string(s.LightMin) + " " + std::to_string(s.LightMax) + "\n";
  t += "WEIGHTS" + Words(weights) + "\nMISSIONS " + missions + "\n";
  t += "IWAD " + (o.Iwad ? FileWords(*o.Iwad) : "none") + "\n";
  t += "SCRIPT " + (o.Script ? FileWords(*o.Script) : "none") + "\n";
  for (const OfferSlot& slot : o.Slots)
    t += "SLOT " + std::to_string(slot.Slot) + " " + FileWords(slot.Source) + " " + std::to_string(slot.SrcEpisode) + " " +
         std::to_string(slot.SrcMap) + "\n";
  // The merged WAD goes without its name, so its line has two words where the other files have
  // three.
  return t + "WAD " + std::to_string(o.Wad.Size) + " " + o.Wad.Sha256 + "\nEND\n";
}

OfferParse ParseOffer(const std::string& text, NetOffer& offer) {
  // Checked before the text is split, so an overlong text costs no further work.
  if (text.size() > MaxOfferSize) return {OfferStatus::TooLong};
  Lines in(text);
  std::vector<std::string> w;
  if (in.Broken() || !in.Take(Magic, w, 1, 1)) return {OfferStatus::Unreadable};
  long version = 0;
  if (!Number(w[0], 1, 999999, version)) return {OfferStatus::Unreadable};
  // Decided before the body is read, so another version's offer is reported by its number and not
  // as unreadable.
  if (version != OfferVersion) return {OfferStatus::Version, version};
  NetOffer parsed;
  if (!ParseBody(in, parsed)) return {OfferStatus::Unreadable};
  offer = parsed;
  return {OfferStatus::Ok};
}

}  // namespace launch
