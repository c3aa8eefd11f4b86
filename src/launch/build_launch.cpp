/*
 * Turns a player's settings into the response file and the command line that names it. Both entry
 * points clear the results of the last launch and store the current player before they go to
 * ComposeLaunch, which asks its questions first, then has the merged WAD built, and writes the
 * file and the globals last. CommandLine is thus still empty after an early return, which is how a
 * caller can tell an abandoned launch.
 */
#include "launch/build_launch.h"

#include <functional>
#include <vector>

#include "config/config_rec.h"
#include "config/doom_cfg.h"
#include "launch/saved_games.h"
#include "platform/machine.h"
#include "platform/rtl.h"
#include "players/player_files.h"
#include "program/startup_state.h"
#include "ui/strings.h"
#include "wad/merge_build.h"
#include "wad/randomizer.h"

namespace launch {

std::string CommandLine;
bool PrayToGod = false;
std::string MergedWad;

namespace {

players::PlayerRec launched;

constexpr int16_t PrayToGodSkill = 6;

// One blank between items, none before the first.
void Append(std::string& line, const std::string& item) {
  if (!line.empty()) line += ' ';
  line += item;
}

bool SeedWanted(const players::PlayerRec& p) {
  return p.RandomLevels || p.RandomLightFx || p.RandomFloors || p.RandomItems || p.RandomLights ||
         p.Skill == PrayToGodSkill;
}

void WriteResponseFile(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  rtl::SaveWholeFile(ui::JoinPath(program::ProgramDir, "QXRESP.LST"), std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ExtraParameters(const players::PlayerRec& p) {
  const config::ConfigRecord& c = config::ConfigRec;
  if (p.Game == 1) return c.DoomParams;
  return c.Doom2Params + (config::Doom2OnCd() ? " -cdrom" : "");
}

// Everything after the seed: the switches, the questions, the merged WAD and QXRESP.LST.
void ComposeLaunch(players::PlayerRec& p, const std::function<std::string()>& buildWad) {
  wad::SeedRandom(p.RandomSeed);
  // With the level forced to 1, the -episode form is used below instead of -warp.
  if (p.RandomLevels) p.StartLevel = 1;

  // Set before buildWad is called, because the builder that BuildLaunch passes reads PrayToGod
  // only when it runs.
  PrayToGod = p.Skill >= PrayToGodSkill;
  std::string skill = "-skill " + (PrayToGod ? std::string("5") : std::to_string(p.Skill));
  std::string devparm, warp;
  if (p.StartLevel > 1) {
    devparm = "-devparm";
    // Game 1 with episode 2 and level 5 gives "-warp 2 5"; the other game gives "-warp 5".
    warp = "-warp " + (p.Game == 1 ? std::to_string(p.Episode) + " " : "") + std::to_string(p.StartLevel);
  } else {
    warp = "-episode " + std::to_string(p.Episode);
  }

  std::string options;
  if (p.Turbo) Append(options, "-turbo " + std::to_string(p.TurboSpeed));
  if (p.UseTimer) Append(options, "-timer " + std::to_string(p.TimerMinutes));
  if (p.FastMonsters) Append(options, "-fast");
  if (p.Respawn) Append(options, "-respawn");
  if (p.NoMonsters) Append(options, "-nomonsters");
  if (p.Deathmatch) Append(options, "-deathmatch");
  if (p.AltDeathmatch) Append(options, "-altdeath");
  if (p.DevMode && devparm.empty()) devparm = "-devparm";

  if (p.LoadGame) {
    uint8_t slot = SaveGamePicker();
    if (slot == NoSaveGame) return;
    Append(options, "-loadgame " + std::to_string(slot));
  }
  if (p.RecordDemo) {
    std::string name = AskDemoName(false);
    if (name.empty()) return;
    Append(options, "-record " + name);
    if (config::ConfigRec.DemoBufferKB != 128) Append(options, "-maxdemo " + std::to_string(config::ConfigRec.DemoBufferKB));
  }
  if (p.ReplayDemo) {
    std::string name = AskDemoName(true);
    if (name.empty()) return;
    Append(options, "-playdemo " + name);
    // A demo carries its own skill and level, so neither line goes into the response file.
    skill.clear();
    warp.clear();
  }

  // Built after the last question, so a cancelled one costs no build. An empty result means no
  // merged WAD and the launch goes on; BadRand abandons it.
  std::string merged = buildWad();
  if (merged == wad::BadRand) return;

  std::vector<std::string> lines = {"-config " + ui::JoinPath(program::ProgramDir, "QXDOOM.CFG")};
  if (!devparm.empty()) lines.push_back(devparm);
  if (!merged.empty()) {
    lines.push_back("-file " + merged);
    platform::keyboard().StuffKey({0x0D, 0x1C});  // answers the game's "modified game" pause
  }
  if (!skill.empty()) lines.push_back(skill);
  if (!warp.empty()) lines.push_back(warp);
  lines.push_back(options);
  WriteResponseFile(lines);

  // The switches travel in the response file, so only its name and the extra parameters count
  // toward the limit of 255. The blank after QXRESP.LST parts the two.
  CommandLine = ("@" + ui::JoinPath(program::ProgramDir, "QXRESP.LST ") + ExtraParameters(p)).substr(0, MaxCommandLine);
  MergedWad = merged;
  launched = p;
}

}  // namespace

void BuildLaunch() {
  // A reference to the live record: the seed typed in and a StartLevel forced to 1 stay in
  // CurrentPlayer, after PutPlayer has already run. BuildOfferedLaunch works on a copy instead.
  players::PlayerRec& p = players::CurrentPlayer;
  CommandLine.clear();
  MergedWad.clear();
  players::PutPlayer(players::CurrentIndex);
  if (SeedWanted(p) && !SeedDialog(p.RandomSeed)) return;
  ComposeLaunch(p, [&p] { return wad::BuildMergedWad(wad::CurrentBuildInput(p.LevelSlots, p.Episode, PrayToGod)); });
}

const players::PlayerRec& LaunchedPlayer() { return launched; }

void BuildOfferedLaunch(players::PlayerRec p, const std::function<std::string()>& buildWad) {
  CommandLine.clear();
  MergedWad.clear();
  players::PutPlayer(players::CurrentIndex);
  ComposeLaunch(p, buildWad);
}

}  // namespace launch
