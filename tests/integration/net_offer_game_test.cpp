// A net game through a source port on the host's merged WAD: Answer offers the game it hosts,
// Dial takes an offer, builds the same merged WAD from its own PWADs, checks it by its hash and
// plays it with the host's switches; what cannot be played here is refused by name and nothing
// is started.
#include <gtest/gtest.h>

#include "integration/launch_support.h"
#include "launch/multiplayer.h"
#include "launch/net_offer.h"
#include "launch/sha256.h"
#include "platform/host/child.h"
#include "players/player_rec.h"
#include "wad/convert.h"
#include "wad/wad_file.h"

using players::CurrentPlayer;

namespace {

const std::string Address = "127.0.0.1:23456";

platform::sim::SimOptions WithPort() {
  platform::sim::SimOptions o;
  o.programs = {platform::host::ParseProgramMap("DOOM2.EXE", "engine /usr/games/chocolate-doom")};
  return o;
}

std::string Sha(const fixture::Bytes& b) { return launch::Sha256Hex(std::string(b.begin(), b.end())); }

fixture::Bytes Levels(const std::vector<std::string>& markers, uint8_t seed) {
  std::vector<fixture::Lump> lumps;
  for (const std::string& marker : markers) {
    fixture::LevelSpec spec;
    spec.seed = seed++;
    spec.things = {{1}, {3004}, {2001, 8}, {3001}, {2011}};
    fixture::Append(lumps, fixture::Level(marker, spec));
  }
  lumps.push_back({"D_RUNNIN", fixture::Filler(64, seed)});
  return fixture::MakeWad(lumps);
}

class NetOfferGameTest : public LaunchTest {
 protected:
  NetOfferGameTest() : LaunchTest(WithPort()) {
    config::ConfigRec.Doom2PwadDir = "C:\\DOOM2\\PWADS";
    config::ConfigRec.DoomPwadDir = "C:\\DOOM\\PWADS";
    fixture::WriteDosFile("C:\\DOOM2\\DOOM2.WAD", Levels({"MAP01", "MAP02", "MAP03", "MAP04"}, 10));
    fixture::WriteDosFile("C:\\DOOM2\\PWADS\\MAPS.WAD", Levels({"MAP01", "MAP02"}, 20));
    fixture::WriteDosFile("C:\\DOOM\\PWADS\\OLD.WAD", Levels({"E1M1"}, 30));
    MakeFile("C:\\QX\\T.DCS", "STARTAN3=STARTAN2\r\n~~THINGS\r\n3004=65\r\n");
    script_ = wad::ChooseConversionScript;
    wad::ChooseConversionScript = [] { return std::string("C:\\QX\\T.DCS"); };
  }
  ~NetOfferGameTest() override { wad::ChooseConversionScript = script_; }

  // The host's player: three slots from two PWADs, one of them a DOOM level, Random Items and
  // Random Lights from seed 77; Answer hosts it and its offer is taken from the run.
  std::string HostOffer() {
    players::CurrentKey.Handle = "Hoster";
    CurrentPlayer.Game = 2, CurrentPlayer.Skill = 4, CurrentPlayer.StartLevel = 2;
    CurrentPlayer.Deathmatch = CurrentPlayer.FastMonsters = true;
    CurrentPlayer.RandomItems = CurrentPlayer.RandomLights = true;
    CurrentPlayer.LightMin = 90, CurrentPlayer.LightMax = 200;
    CurrentPlayer.RandomSeed = 77;
    CurrentPlayer.LevelSlots[0] = {"C:\\DOOM2\\PWADS\\MAPS.WAD", 4, 2};
    CurrentPlayer.LevelSlots[1] = {"C:\\DOOM\\PWADS\\OLD.WAD", 1, 1};
    CurrentPlayer.LevelSlots[2] = {"C:\\DOOM2\\PWADS\\MAPS.WAD", 4, 1};
    m.PushKey(13, 28), m.PushKey(13, 28);  // the seed: Use
    m.PushKey(9, 15), m.PushKey(13, 28);   // "Randomize All Missions"
    launch::AnswerGame();
    EXPECT_EQ(m.execCalls.size(), 1u);
    hostWad_ = fixture::ReadDosFile("C:\\QX\\RANDOM.WAD");
    return m.execCalls.empty() ? "" : m.execCalls.back().offer;
  }

  // The joiner: another player, other slots and weights, no randomizing, who dials the host.
  void BecomeJoiner(const std::string& offer) {
    m.execCalls.clear();
    m.farOffers[Address] = offer;
    rtl::Erase("C:\\QX\\RANDOM.WAD");
    players::CurrentIndex = 2;
    players::CurrentKey.Handle = "Joiner";
    players::CurrentKey.DataPhone = Address;
    CurrentPlayer = players::NewPlayerRec();
    CurrentPlayer.Game = 2;
    CurrentPlayer.Skill = 2;
    CurrentPlayer.RandomWeights.fill(1);
    CurrentPlayer.LevelSlots[4] = {"C:\\DOOM2\\PWADS\\MAPS.WAD", 4, 1};
    joinerRecord_ = players::EncodePlayer(CurrentPlayer);
  }

  // Dial until it waits for a key that the script does not hold: the screen then.
  std::string DialUntilIdle() {
    EXPECT_THROW(launch::DialGame(), platform::sim::OutOfInput);
    std::string screen = m.Screen();
    ForgetWindows();
    return screen;
  }
  void ExpectRefused(const std::string& line1, const std::string& line2) {
    const std::string screen = DialUntilIdle();
    EXPECT_NE(screen.find(line1), std::string::npos) << screen;
    EXPECT_NE(screen.find(line2), std::string::npos) << screen;
    EXPECT_TRUE(m.execCalls.empty()) << "a refused offer starts nothing";
    EXPECT_EQ(players::EncodePlayer(CurrentPlayer), joinerRecord_);
  }

  fixture::Bytes hostWad_;
  std::vector<uint8_t> joinerRecord_;

 private:
  std::string (*script_)();
};

}  // namespace

TEST_F(NetOfferGameTest, AnswerOffersWhatItsBuildRead) {
  const std::string text = HostOffer();
  launch::NetOffer o;
  ASSERT_EQ(launch::ParseOffer(text, o).status, launch::OfferStatus::Ok) << text;
  EXPECT_EQ(o.Player, "Hoster");
  EXPECT_EQ(std::tie(o.Settings.Game, o.Skill, o.StartLevel, o.Seed), std::make_tuple(int16_t(2), int16_t(4), uint8_t(2), int16_t(77)));
  EXPECT_TRUE(o.Deathmatch && o.FastMonsters && !o.Respawn && !o.AltDeathmatch && !o.Turbo);
  EXPECT_TRUE(o.Settings.RandomItems && o.Settings.RandomLights && !o.Settings.RandomLevels);
  EXPECT_EQ(std::tie(o.Settings.LightMin, o.Settings.LightMax), std::make_tuple(int16_t(90), int16_t(200)));
  EXPECT_EQ(o.Settings.RandomWeights, CurrentPlayer.RandomWeights);
  EXPECT_TRUE(std::all_of(o.Missions.begin(), o.Missions.end(), [](bool m) { return m; })) << "all missions chosen";
  const fixture::Bytes maps = fixture::ReadDosFile("C:\\DOOM2\\PWADS\\MAPS.WAD"), old = fixture::ReadDosFile("C:\\DOOM\\PWADS\\OLD.WAD");
  ASSERT_EQ(o.Slots.size(), 3u);
  EXPECT_EQ(o.Slots[0], (launch::OfferSlot{1, {"MAPS.WAD", int32_t(maps.size()), Sha(maps)}, 4, 2}));
  EXPECT_EQ(o.Slots[1], (launch::OfferSlot{2, {"OLD.WAD", int32_t(old.size()), Sha(old)}, 1, 1}));
  EXPECT_EQ(o.Slots[2].Source.Name, "MAPS.WAD");
  EXPECT_EQ(o.Script->Name, "T.DCS");
  EXPECT_EQ(o.Script->Sha256, Sha(fixture::ReadDosFile("C:\\QX\\T.DCS")));
  EXPECT_EQ(o.Iwad->Sha256, Sha(fixture::ReadDosFile("C:\\DOOM2\\DOOM2.WAD")));
  EXPECT_EQ(o.Wad.Sha256, Sha(hostWad_));
  EXPECT_EQ(o.Wad.Size, int32_t(hostWad_.size()));

  // Only a run that may host the game gets the offer: Already joins a game.
  m.execCalls.clear();
  m.PushKey(13, 28), m.PushKey(13, 28);
  m.PushKey(9, 15), m.PushKey(13, 28);
  launch::NullModemGame();
  ASSERT_EQ(m.execCalls.size(), 1u);
  EXPECT_EQ(m.execCalls[0].offer, "");
}

TEST_F(NetOfferGameTest, DialBuildsTheHostsWadAndPlaysTheHostsGame) {
  BecomeJoiner(HostOffer());
  // Found by name in another directory, and under another name by its size and hash.
  fixture::WriteDosFile("C:\\MINE\\MAPS.WAD", fixture::ReadDosFile("C:\\DOOM2\\PWADS\\MAPS.WAD"));
  fixture::WriteDosFile("C:\\MINE\\OLDER.WAD", fixture::ReadDosFile("C:\\DOOM\\PWADS\\OLD.WAD"));
  fixture::WriteDosFile("C:\\MINE\\OLD.WAD", fixture::Bytes{'P', 'W', 'A', 'D'});
  config::ConfigRec.Doom2PwadDir = "C:\\MINE";
  config::ConfigRec.DoomPwadDir = "C:\\NOWHERE";
  wad::ChooseConversionScript = [] { return std::string(); };  // no question is asked
  m.PushKey(13, 28);                                         // Yes
  launch::DialGame();

  ASSERT_EQ(m.execCalls.size(), 1u);
  EXPECT_EQ(m.execCalls[0].program, "C:\\DOOM2\\DOOM2.EXE");
  EXPECT_NE(m.execCalls[0].tail.find(" -dial " + Address), std::string::npos) << m.execCalls[0].tail;
  EXPECT_EQ(fixture::ReadDosFile("C:\\QX\\RANDOM.WAD"), hostWad_);
  EXPECT_EQ(ResponseLines(), (std::vector<std::string>{"-config C:\\QX\\QXDOOM.CFG", "-devparm", "-file C:\\QX\\RANDOM.WAD",
                                                       "-skill 4", "-warp 2", "-fast -deathmatch"}));
  EXPECT_EQ(players::EncodePlayer(CurrentPlayer), joinerRecord_) << "the joiner's own settings stay as they were";
}

TEST_F(NetOfferGameTest, TheBoxAndItsNo) {
  BecomeJoiner(HostOffer());
  const std::string screen = DialUntilIdle();
  for (const char* shown : {"A Net Game Is Offered", "Host's player :  Hoster", "Game          :  DOOM 2",
                            "Seed          :  77", "PWAD slots    :  3 filled", "Yes, play that game!"})
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  EXPECT_TRUE(m.execCalls.empty());

  // No: the player's own launch, as without an offer.
  m.PushKey(9, 15), m.PushKey(13, 28);
  launch::DialGame();
  ASSERT_EQ(m.execCalls.size(), 1u);
  EXPECT_EQ(ResponseLines()[1], "-file C:\\QX\\TEMP.WAD");
  EXPECT_EQ(ResponseLines()[2], "-skill 2");

  // No offer at all (an older QX, a plain port): straight on.
  m.execCalls.clear();
  m.farOffers.clear();
  launch::DialGame();
  EXPECT_EQ(m.execCalls.size(), 1u);
  EXPECT_EQ(m.offerAddresses.back(), Address);
}

// Network: a game found on the local network is asked for its offer; with none found the
// player's own game goes on, and either way the run offers what it may host.
TEST_F(NetOfferGameTest, NetworkJoinsTheOfferOfTheGameItFinds) {
  BecomeJoiner(HostOffer());
  config::ConfigRec.NetSocket = "23456";
  m.farOffers["10.0.0.7:23456"] = m.farOffers[Address];
  m.lanHost = "10.0.0.7:23456";
  m.PushKey(13, 28);  // Two Players
  m.PushKey(13, 28);  // Yes
  launch::NetworkGame();
  ASSERT_EQ(m.execCalls.size(), 1u);
  EXPECT_EQ(m.lanSearches, std::vector<std::string>{"23456"});
  EXPECT_EQ(m.offerAddresses.back(), "10.0.0.7:23456");
  EXPECT_EQ(fixture::ReadDosFile("C:\\QX\\RANDOM.WAD"), hostWad_);
  EXPECT_NE(m.execCalls[0].tail.find(" -nodes 2 -port 23456"), std::string::npos) << m.execCalls[0].tail;
  // Should this machine host after all, it offers the host's game, not its player's.
  launch::NetOffer again;
  ASSERT_EQ(launch::ParseOffer(m.execCalls[0].offer, again).status, launch::OfferStatus::Ok);
  EXPECT_EQ(std::tie(again.Player, again.Seed, again.Skill), std::make_tuple(std::string("Joiner"), int16_t(77), int16_t(4)));
  EXPECT_EQ(again.Wad.Sha256, Sha(hostWad_));
  EXPECT_EQ(players::EncodePlayer(CurrentPlayer), joinerRecord_);

  m.execCalls.clear();
  m.lanHost.clear();
  m.PushKey(13, 28);
  launch::NetworkGame();
  ASSERT_EQ(m.execCalls.size(), 1u);
  EXPECT_EQ(ResponseLines()[2], "-skill 2");
  launch::ParseOffer(m.execCalls[0].offer, again);
  EXPECT_EQ(again.Skill, 2);
}

TEST_F(NetOfferGameTest, WhatCannotBePlayedHereIsNamed) {
  const std::string offer = HostOffer();
  launch::NetOffer o;
  launch::ParseOffer(offer, o);
  auto edited = [&](const std::function<void(launch::NetOffer&)>& edit) {
    launch::NetOffer e = o;
    edit(e);
    return launch::EncodeOffer(e);
  };
  BecomeJoiner(offer);

  rtl::Rename("C:\\DOOM\\PWADS\\OLD.WAD", "C:\\QX\\OLD.BAK");
  m.PushKey(13, 28);
  ExpectRefused("The host's game needs OLD.WAD,", "which is not in your PWAD directories!");
  fixture::WriteDosFile("C:\\DOOM\\PWADS\\OLD.WAD", Levels({"E1M1"}, 31));
  m.PushKey(13, 28);
  ExpectRefused("The host's game needs OLD.WAD,", "and yours differs from the host's!");
  rtl::Erase("C:\\DOOM\\PWADS\\OLD.WAD");
  rtl::Rename("C:\\QX\\OLD.BAK", "C:\\DOOM\\PWADS\\OLD.WAD");

  rtl::Rename("C:\\QX\\T.DCS", "C:\\QX\\T.BAK");
  m.PushKey(13, 28);
  ExpectRefused("The host's game needs T.DCS,", "which is not in your QX or PWAD directories!");
  rtl::Rename("C:\\QX\\T.BAK", "C:\\QX\\T.DCS");

  m.farOffers[Address] = edited([](launch::NetOffer& e) { e.Wad.Sha256 = std::string(64, '0'); });
  m.PushKey(13, 28);
  ExpectRefused("The merged PWAD built here differs from the host's:", "the game is not started!");

  m.farOffers[Address] = edited([](launch::NetOffer& e) { e.Iwad->Sha256 = std::string(64, '0'); });
  m.PushKey(13, 28);
  ExpectRefused("The host's game needs DOOM2.WAD,", "and yours differs from the host's!");

  m.farOffers[Address] = edited([](launch::NetOffer& e) { e.Settings.Game = 1; });
  ExpectRefused("The host plays DOOM, your player DOOM 2:", "choose a player of DOOM to join the game!");

  m.farOffers[Address] = "QXOFFER 2\nPLAYER x\n";
  ExpectRefused("The host offers its game in version 2,", "this QX reads version 1!");
  m.farOffers[Address] = offer.substr(0, offer.size() / 2);
  ExpectRefused("The host's offer of its game", "could not be read!");
  m.farOffers[Address] = offer + std::string(launch::MaxOfferSize, 'x');
  ExpectRefused("The host's offer of its game is too long:", "more than 8192 bytes!");
}
