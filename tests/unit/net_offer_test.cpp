// SHA-256 against the standard vectors, and the net game's offer: every field through the
// encoder and back, and the forms the parser refuses.
#include <gtest/gtest.h>

#include <functional>

#include "launch/net_offer.h"
#include "launch/sha256.h"

using launch::NetOffer;
using launch::OfferStatus;

namespace {

// A hash in an offer is 64 small hexadecimal digits. Two different ones are used so that fields
// swapped with each other would show.
const std::string HashA(64, 'a');
const std::string HashB = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// An offer that uses all the optional parts, so that its text holds a line of each kind for the
// refusal table to replace. Slot numbers must rise but may leave gaps, as 1, 3 and 50 do. The
// merged WAD carries only a size and a hash, so its name stays empty.
NetOffer FullOffer() {
  NetOffer o;
  o.Player = "Host Player";
  o.Skill = 6;
  o.StartLevel = 7;
  o.Deathmatch = o.AltDeathmatch = o.Respawn = o.FastMonsters = o.NoMonsters = true;
  o.Turbo = o.UseTimer = true;
  o.TurboSpeed = 150;
  o.TimerMinutes = 20;
  o.Seed = -1234;
  wad::RandomizerSettings& s = o.Settings;
  s.Game = 2;
  s.Episode = 3;
  s.PrayToGod = true;
  s.RandomLevels = s.RandomItems = s.RandomLights = s.RandomLightFx = s.RandomFloors = true;
  s.LightMin = 96;
  s.LightMax = 240;
  // Weights run from -1 to 5 and around again, so a negative one is included and a shift by one
  // place would be noticed.
  for (size_t i = 0; i < s.RandomWeights.size(); ++i) s.RandomWeights[i] = int16_t(i % 7 - 1);
  o.Merged = true;
  for (size_t i = 0; i < o.Missions.size(); ++i) o.Missions[i] = i % 3 == 0;
  o.Iwad = launch::OfferFile{"DOOM2.WAD", 28592816, HashA};
  o.Script = launch::OfferFile{"DOOM1TO2.DCS", 4242, HashB};
  o.Slots = {{1, {"AV.WAD", 1000, HashB}, 4, 1}, {3, {"E1.WAD", 2000, HashA}, 1, 9}, {50, {"MUS~1.WAD", 0, HashA}, 0, 0}};
  o.Wad = {"", 2147483647, HashB};
  return o;
}

// Compares field by field, so a failure names the group that differs. A field added to NetOffer
// has to be added here too, or its loss in the text would pass unseen.
void ExpectSame(const NetOffer& a, const NetOffer& b) {
  EXPECT_EQ(a.Player, b.Player);
  EXPECT_EQ(a.Skill, b.Skill);
  EXPECT_EQ(a.StartLevel, b.StartLevel);
  EXPECT_EQ(std::tie(a.Deathmatch, a.AltDeathmatch, a.Respawn, a.FastMonsters, a.NoMonsters, a.Turbo, a.UseTimer),
            std::tie(b.Deathmatch, b.AltDeathmatch, b.Respawn, b.FastMonsters, b.NoMonsters, b.Turbo, b.UseTimer));
  EXPECT_EQ(std::tie(a.TurboSpeed, a.TimerMinutes, a.Seed), std::tie(b.TurboSpeed, b.TimerMinutes, b.Seed));
  const wad::RandomizerSettings &s = a.Settings, &t = b.Settings;
  EXPECT_EQ(std::tie(s.Game, s.Episode, s.PrayToGod, s.RandomLevels, s.RandomItems, s.RandomLights, s.RandomLightFx,
                     s.RandomFloors, s.LightMin, s.LightMax),
            std::tie(t.Game, t.Episode, t.PrayToGod, t.RandomLevels, t.RandomItems, t.RandomLights, t.RandomLightFx,
                     t.RandomFloors, t.LightMin, t.LightMax));
  EXPECT_EQ(s.RandomWeights, t.RandomWeights);
  EXPECT_EQ(a.Merged, b.Merged);
  EXPECT_EQ(a.Missions, b.Missions);
  EXPECT_EQ(a.Iwad, b.Iwad);
  EXPECT_EQ(a.Script, b.Script);
  EXPECT_EQ(a.Slots, b.Slots);
  EXPECT_EQ(a.Wad, b.Wad);
}

// The text with the line that begins with `key` replaced.
std::string WithLine(const std::string& text, const std::string& key, const std::string& line) {
  // The newline before the key ties it to the start of a line, and the blank after it keeps a key
  // from matching a longer word or number, so "SLOT 3" does not find "SLOT 30". The second search
  // is for a key that stands alone on its line. The first line of the text has no newline before
  // it and cannot be replaced this way.
  size_t at = text.find("\n" + key + " ");
  if (at == std::string::npos) at = text.find("\n" + key + "\n");
  EXPECT_NE(at, std::string::npos) << key;
  size_t end = text.find('\n', at + 1);
  // Both newlines around the old line are kept, so `line` is given without one.
  return text.substr(0, at + 1) + line + text.substr(end);
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

}  // namespace

TEST(Sha256Test, StandardVectors) {
  EXPECT_EQ(launch::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(launch::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(launch::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(launch::Sha256Hex("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
                              "lmnopqrsmnopqrstnopqrstu"),
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
  // A million 'a', given in pieces that do not fall on block boundaries.
  launch::Sha256 h;
  const std::string piece(1001, 'a');
  // 500 pieces of 1001 and 500 of 999 make exactly 1,000,000 bytes.
  for (int i = 0; i < 1000; ++i) h.Update(piece.data(), i % 2 ? 999 : 1001);
  EXPECT_EQ(h.HexDigest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // 55, 56 and 64 bytes: the padding spills into a second block or not.
  EXPECT_EQ(launch::Sha256Hex(std::string(55, 'a')), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
  // Padding needs one marker byte and eight for the length. 55 + 9 = 64 just fills a block, while
  // 56 + 9 = 65 needs a second.
  EXPECT_EQ(launch::Sha256Hex(std::string(56, 'a')), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
  EXPECT_EQ(launch::Sha256Hex(std::string(64, 'a')), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

// Goes through the encoder and the parser and compares both ways: the record read back must equal
// the one sent, and encoding it again must give the same text.
TEST(NetOfferTest, EveryFieldComesBack) {
  const NetOffer full = FullOffer();
  const std::string text = launch::EncodeOffer(full);
  NetOffer back;
  ASSERT_EQ(launch::ParseOffer(text, back).status, OfferStatus::Ok) << text;
  ExpectSame(full, back);
  EXPECT_EQ(launch::EncodeOffer(back), text);
  EXPECT_LT(text.size(), launch::MaxOfferSize);

  // The least: no merged WAD, no switches, no randomizing, no script or IWAD read.
  NetOffer plain;
  plain.Player = "";
  plain.Settings.Game = 1;
  ASSERT_EQ(launch::ParseOffer(launch::EncodeOffer(plain), back).status, OfferStatus::Ok);
  // `back` still held the full offer when this text was parsed, so the match also shows that parts
  // absent from the text are cleared and not left over.
  ExpectSame(plain, back);
  // Optional lines are left out altogether, yet SWITCHES stays when it has nothing to list, and
  // without a trailing blank. PLAYER keeps its blank even when the name is empty.
  EXPECT_EQ(launch::EncodeOffer(plain),
            "QXOFFER 1\nPLAYER \nGAME 1\nSKILL 3\nEPISODE 1\nLEVEL 1\nSWITCHES\nSEED 0\nWAD none\nEND\n");
  // A merged WAD without IWAD, script or slots is still a valid offer, so these parts do not
  // depend on one another.
  NetOffer merged = full;
  merged.Iwad.reset();
  merged.Script.reset();
  merged.Slots.clear();
  ASSERT_EQ(launch::ParseOffer(launch::EncodeOffer(merged), back).status, OfferStatus::Ok);
  ExpectSame(merged, back);

  // The biggest offer there can be fits its bound.
  NetOffer biggest = full;
  // 23 characters is the longest player name, as the refusal table turns down 24.
  biggest.Player = std::string(23, 'W');
  biggest.Slots.clear();
  // Each slot takes its longest form: a name of 8 and 3 characters, the largest size, and the
  // highest episode and map accepted.
  for (int i = 1; i <= players::SlotCount; ++i) biggest.Slots.push_back({i, {"ABCDEFGH.WAD", 2147483647, HashA}, 4, 99});
  // -32768 is the longest 16-bit value in writing, at six characters.
  biggest.Settings.RandomWeights.fill(-32768);
  EXPECT_LE(launch::EncodeOffer(biggest).size(), launch::MaxOfferSize);
}

// Nearly all the cases change one thing in a text that parses, so that a refusal can be laid to
// that change. To add a case, keep the rest of the line valid: the weight beyond 16 bits, for one,
// is followed by 52 others to make up the 53 required.
TEST(NetOfferTest, RefusedForms) {
  const std::string good = launch::EncodeOffer(FullOffer());
  struct Case {
    const char* what;
    std::string text;
    OfferStatus status = OfferStatus::Unreadable;
  };
  // Version is only for a later number; version 0 is plainly unreadable. The long text is valid up
  // to END, and TooLong shows that its size counts before what trails it. Numbers have a single
  // spelling, so 07, -0 and +5 are refused though their values would be in range. In the case of
  // slots out of order, slot 3 becomes a second slot 1, so numbers must strictly rise.
  const Case cases[] = {
      {"empty", ""},
      {"another protocol", "HTTP/1.1 200 OK\n"},
      {"a later version", "QXOFFER 2\n" + good.substr(good.find('\n') + 1), OfferStatus::Version},
      {"version 0", "QXOFFER 0\n" + good.substr(good.find('\n') + 1)},
      {"too long", good + std::string(launch::MaxOfferSize, '\n'), OfferStatus::TooLong},
      {"the last line not ended", good.substr(0, good.size() - 1)},
      {"nothing after END", good + "SLOT 1 A.WAD 1 " + HashA + " 4 1\n"},
      {"no END", good.substr(0, good.rfind("END"))},
      {"CR LF lines", WithLine(good, "GAME", "GAME 2\r")},
      {"two blanks", WithLine(good, "GAME", "GAME  2")},
      {"a third game", WithLine(good, "GAME", "GAME 3")},
      {"skill 0", WithLine(good, "SKILL", "SKILL 0")},
      {"a leading zero", WithLine(good, "LEVEL", "LEVEL 07")},
      {"level 33", WithLine(good, "LEVEL", "LEVEL 33")},
      {"a seed beyond 16 bits", WithLine(good, "SEED", "SEED 32768")},
      {"minus zero", WithLine(good, "SEED", "SEED -0")},
      {"a plus sign", WithLine(good, "SEED", "SEED +5")},
      {"a switch not in the list", WithLine(good, "SWITCHES", "SWITCHES deathmatch -warp")},
      {"a switch with a value it has not", WithLine(good, "SWITCHES", "SWITCHES fast=1")},
      {"switches out of order", WithLine(good, "SWITCHES", "SWITCHES fast deathmatch")},
      {"a switch twice", WithLine(good, "SWITCHES", "SWITCHES fast fast")},
      {"turbo without its number", WithLine(good, "SWITCHES", "SWITCHES turbo=")},
      {"a control character in the player", WithLine(good, "PLAYER", "PLAYER Ho\033[2Jst")},
      {"a player longer than a handle", WithLine(good, "PLAYER", "PLAYER " + std::string(24, 'x'))},
      {"an unknown randomizer option", WithLine(good, "RANDOM", "RANDOM items monsters")},
      {"52 weights", WithLine(good, "WEIGHTS", "WEIGHTS" + Repeat(" 1", 52))},
      {"a weight beyond 16 bits", WithLine(good, "WEIGHTS", "WEIGHTS 40000" + Repeat(" 1", 52))},
      {"31 missions", WithLine(good, "MISSIONS", "MISSIONS " + std::string(31, '1'))},
      {"a mission that is no flag", WithLine(good, "MISSIONS", "MISSIONS 2" + std::string(31, '1'))},
      {"a path for a name", WithLine(good, "SCRIPT", "SCRIPT ..\\..\\X.DCS 1 " + HashA)},
      {"a drive in a name", WithLine(good, "IWAD", "IWAD C:DOOM2.WAD 1 " + HashA)},
      {"a host path for a name", WithLine(good, "IWAD", "IWAD /etc/passwd 1 " + HashA)},
      {"small letters in a name", WithLine(good, "IWAD", "IWAD doom2.wad 1 " + HashA)},
      {"a name too long", WithLine(good, "IWAD", "IWAD ABCDEFGHI.WAD 1 " + HashA)},
      {"a hash in capitals", WithLine(good, "IWAD", "IWAD DOOM2.WAD 1 " + std::string(64, 'A'))},
      {"a short hash", WithLine(good, "IWAD", "IWAD DOOM2.WAD 1 " + HashA.substr(1))},
      {"a negative size", WithLine(good, "IWAD", "IWAD DOOM2.WAD -1 " + HashA)},
      {"a size of 2 GB", WithLine(good, "IWAD", "IWAD DOOM2.WAD 2147483648 " + HashA)},
      {"slot 51", WithLine(good, "SLOT 50", "SLOT 51 MUS~1.WAD 0 " + HashA + " 0 0")},
      {"slots out of order", WithLine(good, "SLOT 3", "SLOT 1 E1.WAD 2000 " + HashA + " 1 9")},
      {"episode 5", WithLine(good, "SLOT 3", "SLOT 3 E1.WAD 2000 " + HashA + " 5 9")},
      {"map 100", WithLine(good, "SLOT 3", "SLOT 3 E1.WAD 2000 " + HashA + " 4 100")},
      {"no merged WAD's hash", WithLine(good, "WAD", "WAD 5")},
      {"a line in the wrong place", WithLine(good, "SEED", "LEVEL 7")},
  };
  for (const Case& c : cases) {
    // Filled and marked anew for each case, so that a parser writing into the record before it had
    // accepted the whole text would be caught.
    NetOffer offer = FullOffer();
    offer.Player = "untouched";
    const launch::OfferParse parsed = launch::ParseOffer(c.text, offer);
    EXPECT_EQ(parsed.status, c.status) << c.what;
    EXPECT_EQ(offer.Player, "untouched") << c.what << ": a refused offer leaves the record alone";
  }
  NetOffer offer;
  // The version is reported even when the rest cannot be read, so a caller can name it.
  EXPECT_EQ(launch::ParseOffer("QXOFFER 7\nwhatever follows\n", offer).version, 7);
}

TEST(NetOfferTest, DosFileNames) {
  // One to eight characters, then optionally one dot and one to three more. LON~BC88.WAD fills all
  // eight.
  for (const char* name : {"A", "DOOM2.WAD", "ABCDEFGH.WAD", "LON~BC88.WAD", "X.D", "A_B-C$!.{}~"})
    EXPECT_TRUE(launch::IsDosFileName(name)) << name;
  // A dot needs something on both sides, and small letters, blanks, path separators, drive colons
  // and wildcards are refused.
  for (const char* name : {"", ".WAD", "A.", "A.B.C", "ABCDEFGHI", "A.WADS", "a.wad", "A\\B.WAD", "A/B", "C:A",
                           "A B.WAD", "A*.WAD", "A?.WAD", "A\"B", "A<B", "A|B"})
    EXPECT_FALSE(launch::IsDosFileName(name)) << name;
}
