/*
 * Compares the JSON text of a recommendation with hand-written strings. Rows build their record in
 * a lambda on top of `base`, and the loop at the end serializes it and compares the whole text.
 * Whole-text comparison fixes key order, number format and escaping, and also the difference
 * between an optional written as null and one whose key is left out.
 */
#include "records/model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace korvane;

namespace {

// Sets just the two fields that appear in the expected texts; the lists and optional sections keep
// their defaults, which must serialize as `[]` and null.
MlRecommendation base() {
  MlRecommendation r;
  r.championId = 86;
  r.role = "TOP";
  return r;
}

// The six optional sections as null, plus the closing brace of the record. Rows that fill a
// section spell out their own tail instead.
const std::string kEmptyTail =
    "\"boots\":null,\"antiHeal\":null,\"situational\":null,\"counterBuild\":null,\"summonerSpells\":null,"
    "\"runes\":null}";

}  // namespace

TEST(ml_records, json_texts) {
  struct Row {
    const char* name;
    // Called in the loop, so a record is built when its row is checked.
    std::function<MlRecommendation()> make;
    std::string expected;
  };
  const Row rows[] = {
      {"no data, duplicate current items echoed",
       [] {
         auto r = base();
         // The repeated id must appear twice: the list is written as it stands, without merging.
         r.currentItems = {3006, 3006};
         return r;
       },
       "{\"championId\":86,\"role\":\"TOP\",\"enemies\":[],\"recommendations\":[],\"currentItems\":[3006,3006]," +
           kEmptyTail},
      {"fill-up item without adjustments, win rate 1",
       [] {
         auto r = base();
         r.championId = -7;
         // The two empty optionals are written differently: `slot` appears as null, while the
         // `matchupAdjustments` key is absent. A rate of 1.0 keeps its `.0`, while the count 20
         // stays an integer.
         r.recommendations.push_back({3071, 1.0, 20, 1.0, 0.7, std::nullopt, std::nullopt});
         return r;
       },
       "{\"championId\":-7,\"role\":\"TOP\",\"enemies\":[],\"recommendations\":[{\"itemId\":3071,\"winRate\":1.0,"
       "\"games\":20,\"adjustedWinRate\":1.0,\"confidenceScore\":0.7,\"slot\":null}],\"currentItems\":[]," +
           kEmptyTail},
      {"slot pick with one adjustment, escaped enemy text",
       [] {
         auto r = base();
         // The quote and the line break must be escaped in the enemy list and again in `enemyName`
         // below.
         r.enemies = {"Le\"e\nSin"};
         // With both optionals filled, `slot` is written as the number 2 and the adjustments
         // follow as the last key of the item.
         r.recommendations.push_back(
             {6630, 0.6, 25, 0.6, 0.45, 2u, std::vector<MatchupAdjustment>{{"Le\"e\nSin", 0, 0.5, 5, -0.1}}});
         return r;
       },
       "{\"championId\":86,\"role\":\"TOP\",\"enemies\":[\"Le\\\"e\\nSin\"],\"recommendations\":[{\"itemId\":6630,"
       "\"winRate\":0.6,\"games\":25,\"adjustedWinRate\":0.6,\"confidenceScore\":0.45,\"slot\":2,"
       "\"matchupAdjustments\":[{\"enemyName\":\"Le\\\"e\\nSin\",\"enemyChampionId\":0,\"winRateVsEnemy\":0.5,"
       "\"gamesVsEnemy\":5,\"delta\":-0.1}]}],\"currentItems\":[]," +
           kEmptyTail},
      {"not-a-number rates are null",
       [] {
         auto r = base();
         // JSON has no spelling for not-a-number or infinity, so all three doubles become null
         // while the integer `games` stays 0.
         r.recommendations.push_back({1001, std::nan(""), 0, std::nan(""), INFINITY, std::nullopt, std::nullopt});
         return r;
       },
       "{\"championId\":86,\"role\":\"TOP\",\"enemies\":[],\"recommendations\":[{\"itemId\":1001,\"winRate\":null,"
       "\"games\":0,\"adjustedWinRate\":null,\"confidenceScore\":null,\"slot\":null}],\"currentItems\":[]," +
           kEmptyTail},
      {"side sections, boots without upgrade",
       [] {
         auto r = base();
         // Here the empty optional is kept as `"upgradeId":null`, unlike the adjustments of an
         // item.
         r.boots = BootsRecommendation{1.5, std::nullopt, 1.0};
         r.antiHeal = AntiHealRecommendation{3.0, 3123, 0.3};
         // 4294967295 is the largest 32-bit unsigned value; passing it through a signed 32-bit
         // type would print -1.
         r.summonerSpells = SummonerSpellRecommendation{{4, 4294967295u}, 0.52, 100, 1.0, 0.51};
         // The shard 5008 is given twice and must be written twice, in the given order.
         r.runes = RuneRecommendation{8000, 8400, {8010, 9111}, {5008, 5008, 5011}, 0.5, 30, 0.3, true};
         return r;
       },
       "{\"championId\":86,\"role\":\"TOP\",\"enemies\":[],\"recommendations\":[],\"currentItems\":[],"
       "\"boots\":{\"componentSlot\":1.5,\"upgradeId\":null,\"confidence\":1.0},"
       "\"antiHeal\":{\"componentSlot\":3.0,\"componentId\":3123,\"confidence\":0.3},"
       "\"situational\":null,\"counterBuild\":null,"
       "\"summonerSpells\":{\"spells\":[4,4294967295],\"winRate\":0.52,\"games\":100,\"confidence\":1.0,"
       "\"baseline\":0.51},"
       "\"runes\":{\"primaryStyle\":8000,\"secondaryStyle\":8400,\"selections\":[8010,9111],"
       "\"statShards\":[5008,5008,5011],\"winRate\":0.5,\"games\":30,\"confidence\":0.3,\"isFallback\":true}}"},
      {"boots with upgrade",
       [] {
         auto r = base();
         r.boots = BootsRecommendation{2.0, 3047, 0.5};
         return r;
       },
       "{\"championId\":86,\"role\":\"TOP\",\"enemies\":[],\"recommendations\":[],\"currentItems\":[],"
       "\"boots\":{\"componentSlot\":2.0,\"upgradeId\":3047,\"confidence\":0.5},\"antiHeal\":null,"
       "\"situational\":null,\"counterBuild\":null,\"summonerSpells\":null,\"runes\":null}"},
  };
  // A mismatch does not end the loop, so the remaining rows are still checked and `name` tells
  // which one differed.
  for (const auto& row : rows) EXPECT_EQ(to_json(row.make()), row.expected) << row.name;
}
