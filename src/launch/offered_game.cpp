/*
 * Carries a net game's settings from the hosting shell to the joining one. The host's side turns
 * the launched player and the input of the last WAD build into an offer, with a hash for each file
 * named in it. The joining side fetches and parses an offer, asks the user, looks for the same
 * files by content and builds its own merged WAD, whose hash must equal the host's before a
 * command line results. The host's side reads state left by the finished launch (MergedWad,
 * LastBuildInput, LaunchedPlayer), so it must run after that launch was built. On the joining side
 * CommandLine tells whether the build succeeded.
 */
#include "launch/offered_game.h"

#include <algorithm>
#include <map>
#include <vector>

#include "config/config_rec.h"
#include "config/message_box.h"
#include "launch/build_launch.h"
#include "launch/launch_run.h"
#include "launch/net_offer.h"
#include "launch/sha256.h"
#include "platform/machine.h"
#include "players/player_files.h"
#include "screens/net_offer.h"
#include "program/startup_state.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/strings.h"
#include "ui/window.h"
#include "wad/merge_build.h"

namespace launch {

namespace {

constexpr int ValueColumn = 34;
constexpr uint8_t ValueAttr = 0x1E;
constexpr uint32_t HashBlock = 65536;

// Any number but 1 gives "DOOM 2"; a parsed offer holds only 1 or 2.
std::string GameName(int game) { return game == 1 ? "DOOM" : "DOOM 2"; }

// A file's name, size and SHA-256 through the DOS layer, in blocks of a fixed size; false when
// it cannot be read or is 2 GB or more.
bool HashFile(const std::string& path, OfferFile& file) {
  platform::Dos& dos = platform::dos();
  int handle = -1;
  if (dos.Open(path, platform::OpenMode::Read, handle) != platform::doserr::None) return false;
  // Static, so the block is allocated once and shared by all calls.
  static std::vector<uint8_t> buffer(HashBlock);
  Sha256 hash;
  int64_t size = 0;
  uint32_t done = 0;
  int e = platform::doserr::None;
  // A successful read of 0 bytes is the end of the file. A DOS error also ends the loop and stays
  // in `e` for the test below.
  while ((e = dos.Read(handle, buffer.data(), HashBlock, done)) == platform::doserr::None && done > 0) {
    hash.Update(buffer.data(), done);
    size += done;
  }
  // Closed before the result is judged, so the handle is given back after a read error too.
  dos.Close(handle);
  if (e != platform::doserr::None || size > INT32_MAX) return false;
  // The name is put in capitals because IsDosFileName on the joining side accepts no small
  // letters.
  file = {ui::UpperText(ui::FileNameOf(path)), int32_t(size), hash.HexDigest()};
  return true;
}

// Reads the whole file, so FindFile compares the size in the directory entry first.
bool SameContent(const std::string& path, const OfferFile& want) {
  OfferFile got;
  return HashFile(path, got) && got.Size == want.Size && got.Sha256 == want.Sha256;
}

// DOOM levels in a DOOM 2 game: the build converts them and reads a script.
bool Converts(const NetOffer& o) {
  if (o.Settings.Game != 2) return false;
  return std::any_of(o.Slots.begin(), o.Slots.end(),
                     [](const OfferSlot& s) { return s.Slot <= wad::MissionCount && s.SrcEpisode < 4; });
}

// --- The hosting side ----------------------------------------------------------------------

bool FillBuild(NetOffer& o) {
  const wad::BuildInput& in = wad::LastBuildInput();
  // The key is the full path in capitals, so different spellings of one path share an entry.
  std::map<std::string, OfferFile> hashed;  // one PWAD in several slots is read once
  auto record = [&hashed](const std::string& path, OfferFile& file) {
    const std::string key = ui::UpperText(platform::dos().FullPath(path));
    if (auto known = hashed.find(key); known != hashed.end()) {
      file = known->second;
      return true;
    }
    // A failed file is not remembered, and the failure makes FillBuild give up the whole offer.
    if (!HashFile(path, file)) return false;
    hashed[key] = file;
    return true;
  };
  o.Merged = true;
  // Replaces the whole Settings, including the game, episode and PrayToGod that HostOffer has set.
  o.Settings = in.Settings;
  // A build without a mission list is sent as all false.
  o.Missions = in.Missions.value_or(std::array<bool, wad::MissionCount>{});
  // The IWAD goes into the offer only when the randomizer is at work. emplace creates the record
  // first, so that its fields can be filled in place.
  if (wad::Randomizes(in.Settings) && !record(wad::IwadPath(in.Settings.Game), o.Iwad.emplace())) return false;
  if (!in.Script.empty() && !record(in.Script, o.Script.emplace())) return false;
  // Slots are numbered from 1 but stored from 0. Going upwards gives the ascending order that the
  // parser demands.
  for (int i = 1; i <= players::SlotCount; ++i) {
    const players::SlotRec& slot = in.Slots[size_t(i - 1)];
    if (slot.PwadPath.empty()) continue;
    OfferSlot s{i, {}, slot.SrcEpisode, slot.SrcMap};
    if (!record(slot.PwadPath, s.Source)) return false;
    o.Slots.push_back(s);
  }
  // The finished WAD is hashed as well, as the figure the joiner's own build is measured against.
  return HashFile(MergedWad, o.Wad);
}

// --- The joining side ----------------------------------------------------------------------

void Refuse(const std::string& line1, const std::string& line2) { config::TwoLineMessageBox(line1, line2); }

// Expects a failed parse; a status other than TooLong and Version gets the general message.
void RefuseOffer(const OfferParse& parsed) {
  if (parsed.status == OfferStatus::TooLong)
    Refuse("The host's offer of its game is too long:", "more than " + std::to_string(MaxOfferSize) + " bytes!");
  else if (parsed.status == OfferStatus::Version)
    Refuse("The host offers its game in version " + std::to_string(parsed.version) + ",",
           "this QX reads version " + std::to_string(OfferVersion) + "!");
  else
    Refuse("The host's offer of its game", "could not be read!");
}

// The order of the calls is the order of the search. A directory already listed in other letter
// case keeps its earlier place and is not searched twice.
void AddDir(std::vector<std::string>& dirs, const std::string& dir) {
  if (dir.empty()) return;
  for (const std::string& d : dirs)
    if (ui::UpperText(d) == ui::UpperText(dir)) return;
  dirs.push_back(dir);
}

std::string DirOf(const std::string& path) {
  std::string dir, name, ext;
  ui::SplitPath(path, dir, name, ext);
  return dir;
}

// Where this machine keeps what the host's build read: the game's own PWAD directory, then the
// other game's; an IWAD's name in its game's directory first, a script in QX's own.
std::vector<std::string> SearchDirs(const OfferFile& file, bool script) {
  std::vector<std::string> dirs;
  if (script) AddDir(dirs, program::ProgramDir);
  // A slot may take its levels from an IWAD, which lies in a game's own directory and not among
  // the PWADs.
  for (int game : {1, 2})
    if (file.Name == ui::UpperText(ui::FileNameOf(wad::IwadPath(game)))) AddDir(dirs, DirOf(wad::IwadPath(game)));
  const config::ConfigRecord& c = config::ConfigRec;
  // TakeOffer has already made sure that the current player's game is the offered one.
  const bool doom = players::CurrentPlayer.Game == 1;
  AddDir(dirs, doom ? c.DoomPwadDir : c.Doom2PwadDir);
  AddDir(dirs, doom ? c.Doom2PwadDir : c.DoomPwadDir);
  return dirs;
}

// Differs means that the name was there but with other content. It serves only to choose the
// message.
enum class Lookup { Found, Missing, Differs };

// The file by its name, else any file of its extension with its size and hash.
Lookup FindFile(const OfferFile& want, const std::vector<std::string>& dirs, std::string& path) {
  // Set when the name turns up in some directory. The search still goes on, since a later
  // directory may hold the right content.
  bool named = false;
  platform::SearchRec s;
  for (const std::string& dir : dirs) {
    const std::string candidate = ui::JoinPath(dir, want.Name);
    if (platform::dos().FindFirst(candidate, platform::fattr::AnyFile, s) != 0 ||
        (s.Attr() & platform::fattr::Directory) != 0)
      continue;
    named = true;
    // The size from the directory entry is compared first, to spare hashing a file that cannot
    // match.
    if (s.Size() == uint32_t(want.Size) && SameContent(candidate, want)) {
      path = candidate;
      return Lookup::Found;
    }
  }
  const size_t dot = want.Name.find('.');
  // The pattern for renamed copies: "LEVEL.WAD" gives "*.WAD", a name without an extension gives
  // "*.".
  const std::string any = "*" + (dot == std::string::npos ? std::string(".") : want.Name.substr(dot));
  // The second pass takes a file under another name when size and hash agree. Files with the
  // wanted name are skipped, as the first pass has tried them.
  for (const std::string& dir : dirs) {
    for (int e = platform::dos().FindFirst(ui::JoinPath(dir, any), platform::fattr::AnyFile, s); e == 0;
         e = platform::dos().FindNext(s)) {
      const std::string candidate = ui::JoinPath(dir, s.Name());
      if ((s.Attr() & platform::fattr::Directory) == 0 && s.Size() == uint32_t(want.Size) && s.Name() != want.Name &&
          SameContent(candidate, want)) {
        path = candidate;
        return Lookup::Found;
      }
    }
  }
  return named ? Lookup::Differs : Lookup::Missing;
}

// Shows the refusal itself, so callers just pass the false on. `path` is set only when the file
// was found.
bool Find(const OfferFile& want, bool script, std::string& path) {
  switch (FindFile(want, SearchDirs(want, script), path)) {
    case Lookup::Found:
      return true;
    case Lookup::Differs:
      Refuse("The host's game needs " + want.Name + ",", "and yours differs from the host's!");
      return false;
    case Lookup::Missing:
      Refuse("The host's game needs " + want.Name + ",",
             script ? "which is not in your QX or PWAD directories!" : "which is not in your PWAD directories!");
      return false;
  }
  return false;
}

// Every file the host's build read, found here: the slots with this machine's paths, the script.
bool FindOfferedFiles(const NetOffer& o, wad::SlotTable& slots, std::string& script) {
  if (!o.Merged) return true;
  // The conversion needs a script, so an offer that converts levels but names none contradicts
  // itself and is treated as unreadable.
  if (Converts(o) && !o.Script) {
    Refuse("The host's offer of its game", "could not be read!");
    return false;
  }
  // The build reads the IWAD of the game's directory itself.
  if (o.Iwad && !SameContent(wad::IwadPath(o.Settings.Game), *o.Iwad)) {
    Refuse("The host's game needs " + o.Iwad->Name + ",", "and yours differs from the host's!");
    return false;
  }
  // Without a conversion `script` stays empty, even if the offer names one.
  if (Converts(o) && !Find(*o.Script, true, script)) return false;
  std::map<std::string, std::string> found;  // by the host's name and hash
  for (const OfferSlot& s : o.Slots) {
    // The map creates an empty path for a new source. Once found, the path is reused, so three
    // slots from one PWAD cause a single search.
    std::string& path = found[s.Source.Name + s.Source.Sha256];
    if (path.empty() && !Find(s.Source, false, path)) return false;
    // The parser has limited Slot to 1..SlotCount, so the index is in range.
    slots[size_t(s.Slot - 1)] = {path, s.SrcEpisode, s.SrcMap};
  }
  return true;
}

// Returns "" when the offer has no merged WAD, the path of the built one, or BadRand when the
// launch must stop.
std::string BuildOfferedWad(const NetOffer& o, const wad::SlotTable& slots, const std::string& script) {
  if (!o.Merged) return "";
  wad::BuildInput in;
  in.Settings = o.Settings;
  in.Slots = slots;
  in.Missions = o.Missions;
  in.Script = script;
  const std::string merged = wad::BuildMergedWad(in);
  // Passed on as it is, without the message about a differing WAD.
  if (merged == wad::BadRand) return merged;
  OfferFile built;
  // Equal sources do not prove an equal result, so the finished file is compared too. An empty
  // path counts as a difference here, because the offer promised a merged WAD.
  if (merged.empty() || !HashFile(merged, built) || built.Size != o.Wad.Size || built.Sha256 != o.Wad.Sha256) {
    Refuse("The merged PWAD built here differs from the host's:", "the game is not started!");
    return wad::BadRand;
  }
  return merged;
}

// The current player given the host's game: its skill, levels, switches and seed.
players::PlayerRec OfferedPlayer(const NetOffer& o) {
  // Works on a copy, so the stored player keeps its own settings. Fields not set below stay the
  // joiner's.
  players::PlayerRec p = players::CurrentPlayer;
  p.Skill = o.Skill;
  p.Episode = o.Settings.Episode;
  p.StartLevel = o.StartLevel;
  p.Deathmatch = o.Deathmatch;
  p.AltDeathmatch = o.AltDeathmatch;
  p.Respawn = o.Respawn;
  p.FastMonsters = o.FastMonsters;
  p.NoMonsters = o.NoMonsters;
  p.Turbo = o.Turbo;
  p.TurboSpeed = o.TurboSpeed;
  p.UseTimer = o.UseTimer;
  p.TimerMinutes = o.TimerMinutes;
  p.RandomSeed = o.Seed;
  // The other randomizer options reach the build through BuildInput::Settings.
  p.RandomLevels = o.Settings.RandomLevels;
  return p;
}

// Returns "" when a file of the build could not be hashed, so no offer with gaps is encoded.
std::string HostOffer() {
  const players::PlayerRec& p = LaunchedPlayer();
  NetOffer o;
  o.Player = players::CurrentKey.Handle;
  o.Skill = p.Skill;
  // The parser accepts start levels from 1, so a stored 0 is raised to 1.
  o.StartLevel = std::max<uint8_t>(p.StartLevel, 1);
  o.Deathmatch = p.Deathmatch;
  o.AltDeathmatch = p.AltDeathmatch;
  o.Respawn = p.Respawn;
  o.FastMonsters = p.FastMonsters;
  o.NoMonsters = p.NoMonsters;
  o.Turbo = p.Turbo;
  o.TurboSpeed = p.TurboSpeed;
  o.UseTimer = p.UseTimer;
  o.TimerMinutes = p.TimerMinutes;
  o.Seed = p.RandomSeed;
  // These three fields stand only when no WAD was merged; FillBuild brings the settings of the
  // build instead.
  o.Settings.Game = p.Game;
  o.Settings.Episode = p.Episode;
  o.Settings.PrayToGod = PrayToGod;
  if (!MergedWad.empty() && !FillBuild(o)) return "";
  return EncodeOffer(o);
}

// "A Net Game Is Offered": true for Yes.
bool AskToJoin(const NetOffer& o) {
  const ui::ButtonColours colours(0x10, 0x1F);
  ui::OpenImageAt(screens::NetOffer, screens::NetOfferLength, screens::NetOfferCol, screens::NetOfferRow,
                  screens::NetOfferWidth, screens::NetOfferHeight);
  const std::string slots = o.Merged ? std::to_string(o.Slots.size()) + " filled" : "none, no merged PWAD";
  const std::string values[] = {o.Player, GameName(o.Settings.Game), std::to_string(o.Seed), slots};
  // The four values go to rows 9 to 12, in the order of the array.
  for (size_t i = 0; i < std::size(values); ++i) ui::WriteAt(values[i], 9 + int(i), ValueColumn, ValueAttr);
  const int chosen = config::ChooseOfTwo(1, true);
  ui::CloseWindow();
  return chosen == 0;
}

}  // namespace

// Only a port gets an offer. The text is made from the launch just built, so this call belongs
// after it.
void OfferHostedGame() {
  if (GameIsPort()) platform::Current().exec().OfferNetGame(HostOffer());
}

// None means that there was no offer or the user declined, Refused that the game cannot be joined,
// and Built that CommandLine is ready to run.
OfferTaken TakeOffer(const std::string& address) {
  std::string text;
  const platform::OfferFetch fetched = platform::Current().exec().FetchNetOffer(address, MaxOfferSize, text);
  if (fetched == platform::OfferFetch::None) return OfferTaken::None;
  NetOffer o;
  // An overlong offer is turned into the parser's own status, so both ways of being too long end
  // in the same message.
  const OfferParse parsed = fetched == platform::OfferFetch::TooLong ? OfferParse{OfferStatus::TooLong} : ParseOffer(text, o);
  if (parsed.status != OfferStatus::Ok) {
    RefuseOffer(parsed);
    return OfferTaken::Refused;
  }
  // Checked before the question is put, since the search for files and the build go by the current
  // player's game.
  if (o.Settings.Game != players::CurrentPlayer.Game) {
    Refuse("The host plays " + GameName(o.Settings.Game) + ", your player " + GameName(players::CurrentPlayer.Game) + ":",
           "choose a player of " + GameName(o.Settings.Game) + " to join the game!");
    return OfferTaken::Refused;
  }
  if (!AskToJoin(o)) return OfferTaken::None;
  wad::SlotTable slots{};
  std::string script;
  // The files are looked up before the launch is built, so a missing one stops the join before any
  // WAD is merged.
  if (!FindOfferedFiles(o, slots, script)) return OfferTaken::Refused;
  // The callback refers to local variables of this function, so it may be called only while
  // BuildOfferedLaunch runs.
  BuildOfferedLaunch(OfferedPlayer(o), [&] { return BuildOfferedWad(o, slots, script); });
  return CommandLine.empty() ? OfferTaken::Refused : OfferTaken::Built;
}

}  // namespace launch
