/*
 * Checks how live game data becomes one LiveGameState: who the local player is, who counts as an
 * enemy, which side took each objective, and how gold and positions are converted. Whole-state
 * tests fill an AllGameData and go through build, which also returns what the builder wrote to
 * stderr. The other tests call find_me, estimated_gold, truncate_to_i32, normalize_position and
 * count_objectives directly, mostly over case tables. Several whole-state results hang on finding
 * the local player first, since that entry supplies the team that enemies and objective sides are
 * judged against.
 */
#include "live/live_state_builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace korvane;

namespace {

// Sets only what the tests vary. Riot ids stay at their defaults, so a test that needs one must
// set it on the returned copy.
Player player(std::string name, std::string champion, std::string team, std::string position = "") {
  Player p;
  p.summonerName = std::move(name);
  p.championName = std::move(champion);
  p.team = std::move(team);
  p.position = std::move(position);
  p.level = 1;
  return p;
}

// An omitted killer or dragon type stays absent, which differs from an empty string: an event
// without a killer is not counted at all.
GameEvent event(std::string name, std::optional<std::string> killer, std::optional<std::string> dragon = {}) {
  GameEvent e;
  e.EventName = std::move(name);
  e.KillerName = std::move(killer);
  e.DragonType = std::move(dragon);
  return e;
}

// One champion may appear under two names with the same id, as MonkeyKing and Wukong do with 62.
// Kai'Sa is left out so that a failed lookup can be tested.
const ChampionIdMap kIds = {{"Ahri", 103}, {"MonkeyKing", 62}, {"Wukong", 62}, {"Jinx", 222}, {"Lux", 99}};

// Runs the builder with stderr captured.
struct Built {
  LiveGameState state;
  std::string warnings;
};
// Takes the data by value, so a test can build twice from the same AllGameData. GoogleTest allows
// one stderr capture at a time, so each start here must be paired with the read below before build
// is called again.
Built build(AllGameData d, const ChampionIdMap& ids = kIds, const std::string& version = "14.24.1") {
  testing::internal::CaptureStderr();
  // The warnings start empty because the captured text is complete only after the builder has
  // returned.
  Built b{build_live_game_state(std::move(d), ids, version), {}};
  b.warnings = testing::internal::GetCapturedStderr();
  return b;
}

// Returns the whole line with its newline, so joining several calls gives the exact stderr text,
// and a missing, extra or reordered warning fails the comparison.
std::string warning(std::string_view name) {
  return "Warning: Champion '" + std::string(name) +
         "' not found in DDragon lookup. ML recommendations may be degraded.\n";
}

}  // namespace

// One ordinary game checked field by field, with an ally, the local player and one enemy, so that
// each part of the state has a value that differs from its default.
TEST(live_state_builder, fills_me_enemies_and_objectives) {
  AllGameData d;
  d.activePlayer.summonerName = "Me";
  d.activePlayer.currentGold = 1234.99;
  d.gameData.gameMode = "CLASSIC";
  d.gameData.gameTime = 600;
  // Mid must come out as MIDDLE for the local player, while the enemy's Bottom below must stay
  // unchanged.
  Player me = player("Me", "Ahri", "ORDER", "Mid");
  me.items = {PlayerItem{3020, "Boots", 0, 1, 300}, PlayerItem{1056, "Ring", 1, 1, 400}};
  // The first four scores are kills, deaths, assists and creep score, as the checks on myKda and
  // myCs show.
  me.scores = {4, 1, 7, 88, 0};
  me.level = 9;
  Player foe = player("Foe", "Jinx", "CHAOS", "Bottom");
  foe.scores = {3, 2, 5, 100, 0};
  foe.level = 8;
  // The price of 0 does not lower the expected estimate of 4650, which comes from scores and game
  // time alone.
  foe.items = {PlayerItem{6672, "Kraken", 0, 1, 0}};
  // The ally stands first, so taking the first entry as the local player would fail. Lux shares
  // the team ORDER and must not show up among the enemies.
  d.allPlayers = {player("Mate", "Lux", "ORDER", "UTILITY"), me, foe};
  // For ORDER, T100 in a killer's name marks the own side and T200 the other, whatever the rest of
  // the name says. The dragon and baron therefore go to the ally side and the herald to the enemy.
  d.events.events = {event("DragonKill", "Mate_T100", "Fire"), event("HeraldKill", "Minion_T200"),
                     event("BaronKill", "Turret_T100")};

  auto b = build(d);
  const LiveGameState& s = b.state;
  EXPECT_EQ(b.warnings, "");
  EXPECT_EQ(s.pollingState, LivePollingState::Connected);
  EXPECT_EQ(s.gameMode, "CLASSIC");
  EXPECT_EQ(s.gameTime, 600);
  EXPECT_EQ(s.myChampionName, "Ahri");
  EXPECT_EQ(s.myChampionId, 103);
  EXPECT_EQ(s.myPosition, "MIDDLE");
  EXPECT_EQ(s.myItems, (std::vector<int32_t>{3020, 1056}));
  EXPECT_EQ(s.myGold, 1234);
  EXPECT_EQ(s.myLevel, 9);
  EXPECT_EQ(s.myKda.kills, 4);
  EXPECT_EQ(s.myKda.deaths, 1);
  EXPECT_EQ(s.myKda.assists, 7);
  EXPECT_EQ(s.myCs, 88);
  EXPECT_EQ(s.ddragonVersion, "14.24.1");
  // An assertion rather than an expectation, because reading enemies[0] from an empty vector would
  // be undefined behaviour.
  ASSERT_EQ(s.enemies.size(), 1u);
  const EnemyState& e = s.enemies[0];
  EXPECT_EQ(e.championName, "Jinx");
  EXPECT_EQ(e.championId, 222);
  EXPECT_EQ(e.items, std::vector<int32_t>{6672});
  EXPECT_EQ(e.kda.kills, 3);
  EXPECT_EQ(e.kda.deaths, 2);
  EXPECT_EQ(e.kda.assists, 5);
  EXPECT_EQ(e.cs, 100);
  EXPECT_EQ(e.level, 8);
  EXPECT_EQ(e.estimatedGold, 4650);  // 900 + 750 + 2000 + 1000; deaths do not count
  EXPECT_EQ(e.position, "Bottom");   // an enemy's position as the game writes it
  EXPECT_EQ(s.objectives.allyDragons, 1);
  EXPECT_EQ(s.objectives.allyDragonTypes, std::vector<std::string>{"Fire"});
  EXPECT_EQ(s.objectives.enemyHeralds, 1);
  EXPECT_TRUE(s.objectives.allyHasBaron);
  EXPECT_FALSE(s.objectives.enemyHasBaron);
}

// When no entry matches the active player, the fields taken from a player entry keep their
// defaults (level 1, the rest empty or 0). Gold, mode, time and version do not depend on that
// entry and are still filled. Without a team to compare with, nobody is an enemy.
TEST(live_state_builder, no_player_found) {
  AllGameData d;
  d.activePlayer.summonerName = "Nobody";
  d.activePlayer.currentGold = 500;
  d.gameData.gameMode = "ARAM";
  d.gameData.gameTime = 90.5;
  d.allPlayers = {player("A", "Ahri", "ORDER"), player("B", "Jinx", "CHAOS")};
  d.events.events = {event("DragonKill", "X_T200", "Air")};
  auto b = build(d);
  EXPECT_EQ(b.state.myChampionName, "");
  EXPECT_EQ(b.state.myPosition, "");
  EXPECT_TRUE(b.state.myItems.empty());
  EXPECT_TRUE(b.state.enemies.empty());
  EXPECT_EQ(b.state.myLevel, 1);
  EXPECT_EQ(b.state.myCs, 0);
  EXPECT_EQ(b.state.myChampionId, 0);
  EXPECT_EQ(b.state.myGold, 500);
  EXPECT_EQ(b.state.gameMode, "ARAM");
  EXPECT_EQ(b.state.gameTime, 90.5);
  EXPECT_EQ(b.state.ddragonVersion, "14.24.1");
  // The empty champion name is still looked up, so exactly one warning appears, with nothing
  // between its quotes.
  EXPECT_EQ(b.warnings, warning(""));
  // Without a team the ally marker is T200.
  EXPECT_EQ(b.state.objectives.allyDragons, 1);
}

// Fixes the precedence between ways of matching. An exact summoner name anywhere in the list beats
// a match on the part before the tag, even if the looser match comes earlier. Among equally exact
// matches the earlier entry wins. An absent riot id or an empty name part never matches.
TEST(live_state_builder, finding_the_player) {
  // Works on its own copy of the player, so the riot fields can be added inside the case table's
  // initializers.
  auto with_riot = [](Player p, std::optional<std::string> riot, std::optional<std::string> game_name = {}) {
    p.riotId = std::move(riot);
    p.riotIdGameName = std::move(game_name);
    return p;
  };
  struct Case {
    const char* what;
    std::string active_name;
    std::optional<std::string> active_riot;
    std::vector<Player> players;
    std::string expected_champion;  // empty: nobody
  };
  const Case cases[] = {
      {"summoner name, byte for byte", "Me", {}, {player("me", "Lux", "ORDER"), player("Me", "Ahri", "ORDER")}, "Ahri"},
      {"two absent riot ids are not a match", "Me", {}, {player("Other", "Lux", "ORDER")}, ""},
      {"riot ids equal", "x", "Me#EUW", {with_riot(player("y", "Lux", "ORDER"), "Me#EUW")}, "Lux"},
      {"name tried on every entry before riot ids' name parts",
       "Me#EUW",
       "Me#EUW",
       {with_riot(player("Me", "Lux", "ORDER"), {}), with_riot(player("Me#EUW", "Ahri", "ORDER"), "Me#EUW")},
       "Ahri"},
      {"active name with a tag, entry without",
       "c4ldas#EU10",
       {},
       {player("Bot", "Lux", "CHAOS"), player("c4ldas", "Ahri", "ORDER")},
       "Ahri"},
      {"entry's game name", "Me#TAG", {}, {with_riot(player("zz", "Lux", "ORDER"), {}, "Me")}, "Lux"},
      {"entry's riot id name part", "Me", "Me#TAG", {with_riot(player("zz", "Lux", "ORDER"), "Me#OTHER")}, "Lux"},
      {"first exact match wins over an earlier loose one",
       "Me#TAG",
       {},
       {player("Me", "Lux", "ORDER"), player("Me#TAG", "Ahri", "ORDER")},
       "Ahri"},
      {"two exact matches: the earlier",
       "Me",
       {},
       {player("Me", "Lux", "ORDER"), player("Me", "Ahri", "CHAOS")},
       "Lux"},
      {"an empty name part matches nobody", "#TAG", {}, {player("", "Lux", "ORDER")}, ""},
  };
  for (const auto& c : cases) {
    ActivePlayer a;
    a.summonerName = c.active_name;
    a.riotId = c.active_riot;
    // A null result is read as the empty champion name, which is how a case says that nobody
    // matches.
    const Player* me = find_me(a, c.players);
    EXPECT_EQ(me ? me->championName : "", c.expected_champion) << c.what;
  }
}

// Enemies are picked by team, not by name: a second entry called Me on CHAOS is still an enemy,
// because only the first one was taken as the local player.
TEST(live_state_builder, later_duplicate_of_me_is_an_enemy) {
  AllGameData d;
  d.activePlayer.summonerName = "Me";
  d.allPlayers = {player("Me", "Lux", "ORDER"), player("Me", "Ahri", "CHAOS")};
  auto b = build(d);
  EXPECT_EQ(b.state.myChampionName, "Lux");
  ASSERT_EQ(b.state.enemies.size(), 1u);
  EXPECT_EQ(b.state.enemies[0].championName, "Ahri");
}

// An empty team is treated differently on each side. If the local player's team is empty there are
// no enemies, although CHAOS differs from it; if another player's team is empty, that player
// counts as an enemy.
TEST(live_state_builder, enemies_need_my_team) {
  AllGameData d;
  d.activePlayer.summonerName = "Me";
  d.allPlayers = {player("Me", "Lux", ""), player("B", "Ahri", "CHAOS")};
  EXPECT_TRUE(build(d).state.enemies.empty());
  d.allPlayers = {player("Me", "Lux", "ORDER"), player("B", "Ahri", ""), player("C", "Jinx", "ORDER")};
  auto b = build(d);
  ASSERT_EQ(b.state.enemies.size(), 1u);  // an empty team differs from mine
  EXPECT_EQ(b.state.enemies[0].championName, "Ahri");
}

// The estimate is 300 per kill, 150 per assist, 20 per creep score and 100 per minute. The time
// term is truncated and clamped to the int32 range before it is added, while the products and sums
// wrap in 32 bits.
TEST(live_state_builder, estimated_gold_arithmetic) {
  struct Case {
    PlayerScores scores;
    double game_time;
    int32_t expected;
  };
  // Ten million kills give 3,000,000,000, which wraps by 4,294,967,296 to -1,294,967,296. With
  // three scores at the int32 maximum, the factor 300 + 150 + 20 = 470 leaves -470. One kill on
  // top of the clamped time term gives 2,147,483,647 + 300, which wraps to the minimum plus 299.
  const Case cases[] = {
      {{3, 2, 5, 100, 0}, 600, 4650},
      {{0, 0, 0, 0, 0}, 16.2, 26},  // 16.2 / 60 * 100 is just below 27
      {{0, 0, 0, 0, 0}, 10.2, 17},
      {{10'000'000, 0, 0, 0, 0}, 0, -1'294'967'296},  // the product wraps
      {{std::numeric_limits<int32_t>::max(), 0, std::numeric_limits<int32_t>::max(),
        std::numeric_limits<int32_t>::max(), 0},
       0,
       static_cast<int32_t>(uint32_t(0x7fffffff) * 470u)},
      {{0, 0, 0, 0, 0}, 1e12, std::numeric_limits<int32_t>::max()},  // only the time term is clamped
      {{1, 0, 0, 0, 0}, 1e12, std::numeric_limits<int32_t>::min() + 299},
      {{0, 0, 0, 0, 0}, -1e12, std::numeric_limits<int32_t>::min()},
      {{0, 0, 0, 0, 0}, std::nan(""), 0},
  };
  // The table holds seconds, while estimated_gold takes minutes.
  for (const auto& c : cases)
    EXPECT_EQ(estimated_gold(c.scores, c.game_time / 60.0), c.expected) << c.scores.kills << " " << c.game_time;
}

// Truncation goes toward zero, so -1234.99 gives -1234 and not -1235. Values beyond int32 stop at
// its limits and NaN becomes 0; a plain cast would be undefined for those.
TEST(live_state_builder, gold_truncation) {
  const std::pair<double, int32_t> cases[] = {
      {1234.99, 1234},   {-0.5, 0},
      {3e9, 2147483647}, {-3e9, std::numeric_limits<int32_t>::min()},
      {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 2147483647},
      {-1234.99, -1234},
  };
  for (auto [v, expected] : cases) EXPECT_EQ(truncate_to_i32(v), expected) << v;
}

TEST(live_state_builder, positions) {
  // Letter case is ignored, but surrounding spaces are not, and an unknown word gives the empty
  // position. The literal with the dotless i is split because a hex escape would otherwise swallow
  // the following d as another digit.
  const std::pair<const char*, const char*> cases[] = {
      {"Mid", "MIDDLE"},
      {"mid", "MIDDLE"},
      {"MIDDLE", "MIDDLE"},
      {"Support", "UTILITY"},
      {"sup", "UTILITY"},
      {"utility", "UTILITY"},
      {"adc", "BOTTOM"},
      {"Bot", "BOTTOM"},
      {"bottom", "BOTTOM"},
      {"top", "TOP"},
      {"Jungle", "JUNGLE"},
      {"NONE", ""},
      {"", ""},
      {" TOP", ""},
      {"TOP ", ""},
      {"m\xC4\xB1"
       "d",
       "MIDDLE"},  // dotless i upper-cases to I
      {"\xEF\xAC\x85"
       "op",
       ""},  // the ligature "st" is not "TOP"
  };
  for (auto [in, out] : cases) EXPECT_EQ(normalize_position(in), out) << in;
}

// Warnings come out for the local player first and then for the enemies in list order. A failed
// lookup leaves the id at 0 and keeps the enemy in the state.
TEST(live_state_builder, champion_lookup_and_warnings) {
  AllGameData d;
  d.activePlayer.summonerName = "Me";
  d.allPlayers = {player("Me", "Wukong", "ORDER"), player("A", "Kai'Sa", "CHAOS"), player("B", "ahri", "CHAOS"),
                  player("C", "Jinx", "CHAOS")};
  auto b = build(d);
  EXPECT_EQ(b.state.myChampionId, 62);  // the display name is in the map beside the static id
  ASSERT_EQ(b.state.enemies.size(), 3u);
  EXPECT_EQ(b.state.enemies[0].championId, 0);
  EXPECT_EQ(b.state.enemies[1].championId, 0);  // case counts
  EXPECT_EQ(b.state.enemies[2].championId, 222);
  EXPECT_EQ(b.warnings, warning("Kai'Sa") + warning("ahri"));

  // With no ids at all, Wukong and Jinx miss as well, which shows that the local player's champion
  // is warned about too.
  auto empty = build(d, {});
  EXPECT_EQ(empty.warnings, warning("Wukong") + warning("Kai'Sa") + warning("ahri") + warning("Jinx"));
}

TEST(live_state_builder, objective_sides) {
  // The third player carries a tag in both name and riot id, so the killer name Tagged can match
  // only on the part before the tag.
  const std::vector<Player> players = {player("Ally", "Lux", "ORDER"), player("Foe", "Jinx", "CHAOS"), [] {
                                         Player p = player("Tagged#EUW", "Ahri", "CHAOS");
                                         p.riotId = "Tagged#EUW";
                                         return p;
                                       }()};
  struct Case {
    const char* what;
    std::string my_team;
    std::vector<GameEvent> events;
    ObjectiveState expected;
  };
  // The parameters are uint8_t because brace initialization would reject narrowing from int.
  auto obj = [](uint8_t ad, uint8_t ed, std::vector<std::string> at, std::vector<std::string> et, bool ab, bool eb,
                uint8_t ah,
                uint8_t eh) { return ObjectiveState{ad, ed, std::move(at), std::move(et), ab, eb, ah, eh}; };
  // A side is decided in steps: the own team's marker, then the other team's, then the team of a
  // player with the killer's name, and finally the ally side. T200T100 therefore counts for ORDER,
  // and an unknown killer such as Monster counts as ally.
  const Case cases[] = {
      {"markers on ORDER",
       "ORDER",
       {event("DragonKill", "SRU_T100", "Fire"), event("DragonKill", "SRU_T200", "Air"), event("BaronKill", "x_T200")},
       obj(1, 1, {"Fire"}, {"Air"}, false, true, 0, 0)},
      {"markers on CHAOS",
       "CHAOS",
       {event("DragonKill", "SRU_T100", "Fire"), event("HeraldKill", "SRU_T200")},
       obj(0, 1, {}, {"Fire"}, false, false, 1, 0)},
      {"both markers: ally", "ORDER", {event("HeraldKill", "T200T100")}, obj(0, 0, {}, {}, false, false, 1, 0)},
      {"player names decide without a marker",
       "ORDER",
       {event("DragonKill", "Foe", "Earth"), event("DragonKill", "Ally", "Water"), event("BaronKill", "Tagged")},
       obj(1, 1, {"Water"}, {"Earth"}, false, true, 0, 0)},
      {"unknown killer: ally",
       "CHAOS",
       {event("DragonKill", "Monster", "Elder")},
       obj(1, 0, {"Elder"}, {}, false, false, 0, 0)},
      {"no killer, other names and case: not counted",
       "ORDER",
       {event("DragonKill", {}, "Fire"), event("dragonkill", "x_T100"), event("DragonKill ", "x_T100"),
        event("HordeKill", "x_T100")},
       obj(0, 0, {}, {}, false, false, 0, 0)},
      {"a dragon without a type adds the empty text",
       "ORDER",
       {event("DragonKill", "x_T100")},
       obj(1, 0, {""}, {}, false, false, 0, 0)},
      {"two barons keep the flag",
       "ORDER",
       {event("BaronKill", "x_T100"), event("BaronKill", "x_T100")},
       obj(0, 0, {}, {}, true, false, 0, 0)},
  };
  for (const auto& c : cases) {
    ObjectiveState o = count_objectives(c.events, c.my_team, players);
    EXPECT_EQ(o.allyDragons, c.expected.allyDragons) << c.what;
    EXPECT_EQ(o.enemyDragons, c.expected.enemyDragons) << c.what;
    EXPECT_EQ(o.allyDragonTypes, c.expected.allyDragonTypes) << c.what;
    EXPECT_EQ(o.enemyDragonTypes, c.expected.enemyDragonTypes) << c.what;
    EXPECT_EQ(o.allyHasBaron, c.expected.allyHasBaron) << c.what;
    EXPECT_EQ(o.enemyHasBaron, c.expected.enemyHasBaron) << c.what;
    EXPECT_EQ(o.allyHeralds, c.expected.allyHeralds) << c.what;
    EXPECT_EQ(o.enemyHeralds, c.expected.enemyHeralds) << c.what;
  }
}

// The counters are eight bits wide: 257 heralds leave 257 - 256 = 1. The player list can be empty
// because the T100 marker settles the side.
TEST(live_state_builder, objective_counts_wrap_at_256) {
  std::vector<GameEvent> events(257, event("HeraldKill", "x_T100"));
  EXPECT_EQ(count_objectives(events, "ORDER", {}).allyHeralds, 1);
}
