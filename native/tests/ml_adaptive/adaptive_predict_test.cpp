/*
 * Follows a live game state through the whole prediction: state to feature row, row through a
 * model to a probability, then ranking, explanation texts and JSON. The feature tests compare
 * whole rows, so a value in the wrong column fails as surely as a missing one. The ranking tests
 * use models with a known formula, which lets the expected order be derived from item costs or
 * list order. Confidence, damage lean and game context are also checked alone, because the ranked
 * items build on the same state.
 */
#include "ml_adaptive/adaptive_predict.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "support/test_models.hpp"

using namespace korvane;

namespace {

EnemyState enemy(int32_t id, int32_t gold, std::string position) {
  EnemyState e;
  e.championId = id;
  e.championName = std::to_string(id);
  e.estimatedGold = gold;
  e.position = std::move(position);
  return e;
}

// Three enemies, ten minutes in, playing "middle" with duplicate non-candidate items.
LiveGameState three_enemy_state() {
  // At 600 seconds with 4000 gold this state counts as early and even, which the reasoning text
  // further down relies on. None of its items is a candidate, so nothing is filtered out of a
  // ranking unless a test replaces myItems.
  LiveGameState s;
  s.gameTime = 600;
  s.myChampionId = 103;
  s.myPosition = "middle";
  s.myItems = {3340, 2003, 2003, 1055};
  s.myGold = 4000;
  s.myKda = {5, 2, 7};
  s.myCs = 80;
  s.enemies = {enemy(5, 9000, "JUNGLE"), enemy(1, 6000, "MIDDLE"), enemy(22, 10000, "BOTTOM")};
  return s;
}

AdaptiveModel load(const char* name) {
  auto m = load_adaptive_model(test::test_model(name));
  // ASSERT macros need a function returning void, so a failed load is reported by throwing, which
  // fails the calling test.
  if (!m) throw std::runtime_error(m.error().message());
  return std::move(*m);
}

std::vector<int32_t> ids(const std::vector<AdaptiveItemRecommendation>& items) {
  std::vector<int32_t> v;
  for (const auto& i : items) v.push_back(i.itemId);
  return v;
}

}  // namespace

// Columns 12 to 51 hold five blocks of eight, one block per threat rank, with a single 1 marking
// the archetype. Columns 52 to 56 hold the matching weights, heaviest first.
TEST(adaptive_predict, feature_rows) {
  const auto& info = adaptive_item_table();
  struct Case {
    const char* name;
    LiveGameState state;
    const AdaptiveItemInfo* item;
    std::map<size_t, float> nonzero;  // every other column is 0
  };
  std::vector<Case> cases;

  // The enemies hold 9000 + 6000 + 10000 = 25000 gold, so column 3 is my gold minus their average.
  // Column 9 is 80 creeps over 10 minutes, 8. Threat weight is gold in thousands times a role
  // factor: 10 * 1.2 = 12.0 puts champion 22 first, although it is last in the list.
  cases.push_back({"three enemies",
                   three_enemy_state(),
                   &info.at(3157),
                   {{0, 103},
                    {1, 10},
                    {2, 5},  // four entries, duplicates counted
                    {3, 4000.0f - 25000.0f / 3},
                    {4, (4000.0f - 25000.0f / 3) / 1000 * 2},
                    {5, 5},
                    {6, 2},
                    {7, 7},
                    {8, 3},
                    {9, 8},
                    {10, 1.85f / 3},
                    {11, 1.15f / 3},
                    {12 + 5, 1},  // rank 1: 22, adc, 12.0
                    {20 + 2, 1},  // rank 2: 5, ad_bruiser, 9.9
                    {28 + 6, 1},  // rank 3: 1, mage, 6.9
                    {52, 12.0f},
                    {53, 9.0f * 1.1f},
                    {54, 6.0f * 1.15f},
                    {58, 1},  // 3157: AP and armor
                    {59, 1},
                    {62, 3250},
                    {65, 1}}});  // "middle" is MIDDLE

  // Below one minute the creep rate in column 9 stays 0 despite 50 creeps, and with no enemies the
  // damage split is an even half each. The null item leaves its columns at 0.
  LiveGameState empty;
  empty.gameTime = 59;
  empty.myChampionId = 7;
  empty.myCs = 50;
  cases.push_back({"no enemies, 59 s", empty, nullptr, {{0, 7}, {1, 59.0f / 60}, {2, 1}, {10, 0.5f}, {11, 0.5f}}});

  // More enemies than the five ranks can hold. Gold average and damage split still use all seven:
  // 39000 / 7 includes the two that get no rank.
  LiveGameState seven;
  seven.gameTime = 1500;
  seven.myPosition = "utility";
  seven.myGold = 6000;
  // Kills minus deaths is 2147483647 + 1, which overflows 32 bits and must be computed in a wider
  // type. The largest int32 itself also rounds to 2147483648 as a float, so columns 5 and 8 agree.
  seven.myKda = {std::numeric_limits<int32_t>::max(), -1, 0};
  seven.myCs = 200;
  seven.enemies = {enemy(3, 5000, "TOP"), enemy(7, 5000, "TOP"), enemy(91, 12000, ""),  enemy(16, 2000, "UTILITY"),
                   enemy(8, 8000, "TOP"), enemy(0, 3000, "TOP"), enemy(15, 4000, "TOP")};
  // Terms follow the order of the enemies list: 3, 7, 91, 16, 8, 0, 15. The same order keeps float
  // rounding close to that of the code under test.
  const float phys = 0.5f + 0.15f + 0.85f + 0.15f + 0.15f + 0.5f + 0.5f;
  const float magic = 0.5f + 0.85f + 0.15f + 0.85f + 0.85f + 0.5f + 0.5f;
  cases.push_back({"seven enemies",
                   seven,
                   &info.at(3075),
                   {{1, 25},
                    {2, 1},
                    {3, 6000.0f - 39000.0f / 7},
                    {4, (6000.0f - 39000.0f / 7) / 1000 * 2},
                    {5, 2147483648.0f},
                    {6, -1},
                    {8, 2147483648.0f},  // kills - deaths taken wide
                    {9, 8},
                    {10, phys / (phys + magic)},
                    {11, magic / (phys + magic)},
                    {12 + 0, 1},  // 91 ad_assassin 12
                    {20 + 3, 1},  // 8 ap_bruiser 8
                    {28 + 4, 1},  // 3 tank 5 (before 7: equal weight, earlier enemy)
                    {36 + 1, 1},  // 7 ap_assassin 5
                    {44 + 5, 1},  // 15 adc 4; 0 and 16 are past rank five
                    {52, 12},
                    {53, 8},
                    {54, 5},
                    {55, 5},
                    {56, 4},
                    {59, 1},  // 3075: armor and anti-heal
                    {61, 1},
                    {62, 2700},
                    {67, 1}}});

  for (const auto& c : cases) {
    const AdaptiveFeatures row = adaptive_feature_row(c.state, c.item);
    // Walks every column rather than just the listed ones, so a stray nonzero value is caught too.
    for (size_t i = 0; i < kAdaptiveFeatureCount; ++i) {
      auto it = c.nonzero.find(i);
      EXPECT_FLOAT_EQ(row[i], it == c.nonzero.end() ? 0.0f : it->second) << c.name << ", column " << i;
    }
  }
}

TEST(adaptive_predict, role_columns) {
  struct Row {
    const char* position;
    int column;  // -1: none set
  };
  // Case is ignored, even for a dotless i, but spaces are not trimmed and the short form MID is
  // not accepted. The literal is split because the d after \xB1 would otherwise be read as another
  // hex digit.
  const Row rows[] = {{"", -1},
                      {"TOP", 63},
                      {"jungle", 64},
                      {"Middle", 65},
                      {"m\xC4\xB1"
                       "ddle",
                       65},
                      {"bottom", 66},
                      {"UTILITY", 67},
                      {"NONE", -1},
                      {"top ", -1},
                      {"MID", -1}};
  for (const auto& r : rows) {
    LiveGameState s;
    s.myPosition = r.position;
    const AdaptiveFeatures row = adaptive_feature_row(s, nullptr);
    for (int c = 63; c < 68; ++c)
      EXPECT_EQ(row[static_cast<size_t>(c)], c == r.column ? 1.0f : 0.0f) << r.position << ", column " << c;
  }
}

// Ids 0 and 2 have no lean of their own and come out even, although their archetype falls back to
// ad_bruiser. Lean therefore can't be derived from the archetype.
TEST(adaptive_predict, damage_lean) {
  struct Row {
    int32_t id;
    float physical, magic;
  };
  // 15 is an adc and 68 an ap_bruiser, yet both lean even.
  for (const auto& r : {Row{5, 0.85f, 0.15f}, Row{950, 0.85f, 0.15f}, Row{1, 0.15f, 0.85f}, Row{910, 0.15f, 0.85f},
                        Row{15, 0.5f, 0.5f}, Row{68, 0.5f, 0.5f}, Row{0, 0.5f, 0.5f}, Row{2, 0.5f, 0.5f}}) {
    const DamageLean l = champion_damage_lean(r.id);
    EXPECT_EQ(l.physical, r.physical) << r.id;
    EXPECT_EQ(l.magic, r.magic) << r.id;
  }
}

TEST(adaptive_predict, confidence_and_context) {
  struct Row {
    double minute;
    int32_t gold;
    float confidence;
  };
  // With 5000 gold the rows show the time part alone: 0.7 at minute 5 rising to 1.0 at minute 40,
  // then a drop. Minute 20 is 15/35 of the way up, 0.82857. Gold 0 halves that to 0.41429, and
  // gold outside -1000 to 11000 takes 0.4 of it, 0.33143. The smallest int32 has no positive
  // counterpart, so it guards against overflow in the gold arithmetic.
  const Row rows[] = {
      {0, 5000, 0.3f},
      {5, 5000, 0.7f},
      {40, 5000, 1.0f},
      {40.5, 5000, 0.675f},
      {46, 5000, 0.4f},
      {50, 5000, 0.4f},
      {20, 0, 0.41428572f},
      {20, 11001, 0.33142856f},
      {20, -1001, 0.33142856f},
      {0, 0, 0.3f},  // 0.15 raised to the floor
      {20, std::numeric_limits<int32_t>::min(), 0.33142856f},
  };
  for (const auto& r : rows)
    EXPECT_NEAR(adaptive_confidence(r.minute * 60, r.gold), r.confidence, 1e-6) << r.minute << " " << r.gold;

  struct Ctx {
    double t;
    int32_t gold;
    GameContext expected;
  };
  // A phase starts exactly at its bound, 900 or 1800 seconds, while both gold bounds, 3000 and
  // 6000, still count as even.
  for (const auto& r : {Ctx{899.9, 2999, {"early", "behind"}}, Ctx{900, 3000, {"mid", "even"}},
                        Ctx{1799, 6001, {"mid", "ahead"}}, Ctx{1800, 6000, {"late", "even"}}})
    EXPECT_EQ(game_context(r.t, r.gold), r.expected) << r.t;
}

TEST(adaptive_predict, ranking_through_closed_form_models) {
  LiveGameState s = three_enemy_state();
  // Two distinct candidates are owned, one of them twice, and 2003 is no candidate. The full
  // ranking therefore has 36 - 2 = 34 entries.
  s.myItems = {3031, 3089, 3031, 2003};

  const AdaptiveModel cost = load("item_cost");  // p = cost / 10000
  auto all = predict_adaptive_items(cost, s, 36);
  ASSERT_EQ(all.size(), 34u);
  auto top = predict_adaptive_items(cost, s, 6);
  EXPECT_EQ(ids(top), (std::vector<int32_t>{3072, 3074, 3748, 3157, 3153, 6333}));  // ties keep list order
  EXPECT_EQ(top[0].winProbability, 0.34f);
  EXPECT_EQ(top[0].deltaVsBaseline, 0.34f - 0.5f);
  const auto all_ids = ids(all);
  EXPECT_EQ(std::vector<int32_t>(all_ids.end() - 6, all_ids.end()),
            (std::vector<int32_t>{3083, 6665, 3107, 3504, 3222, 6616}));  // no facts: cost 0, still scored
  EXPECT_EQ(all.back().winProbability, 0.0f);

  // Two of three enemies are physical, 0.67, hence heavy_ad, yet a health item keeps its own
  // reason. The confidence is the minute 10 value 0.742857 times 0.9 for 4000 gold.
  const auto& health = top[2];  // 3748 against ad_bruiser, mage, adc
  EXPECT_NEAR(health.confidence, 0.66857141f, 1e-6);
  EXPECT_EQ(health.reasoning, "Standard damage choice for this situation");
  EXPECT_EQ(health.counteredThreats.size(), 3u);
  EXPECT_EQ(health.recommendationReason, "Health effective vs mixed damage");
  EXPECT_EQ(health.compositionSummary.dominantPattern, "heavy_ad");

  // Equal probabilities: the first six candidates in list order.
  auto flat = predict_adaptive_items(load("label_only"), s, 6);
  EXPECT_EQ(ids(flat), (std::vector<int32_t>{3072, 3153, 3074, 3748, 3071, 6333}));
  for (const auto& r : flat) {
    EXPECT_EQ(r.deltaVsBaseline, 0.0f);
    EXPECT_EQ(r.reasoning, "Standard damage choice for this situation");
  }

  // The delta is 1.2 - 0.5 = 0.7, shown as +70.0%. A probability above 1 passes through ranking
  // and text without being clamped.
  auto high = predict_adaptive_items(load("over_one"), s, 1);
  ASSERT_EQ(high.size(), 1u);
  EXPECT_EQ(high[0].winProbability, 1.2f);
  EXPECT_EQ(high[0].reasoning, "In early game when you're even, this damage item shows +70.0% win rate");

  EXPECT_EQ(predict_adaptive_items(load("echo"), s, 1).at(0).winProbability, 10.0f);  // column 1 reached the model
  // A model that yields no number for an item drops that item, so here the list ends up empty.
  EXPECT_TRUE(predict_adaptive_items(load("int64_second"), s, 6).empty());

  // With every candidate owned there is nothing left to score, and the result is an empty list
  // rather than an error.
  LiveGameState owns_all = s;
  owns_all.myItems.assign(cost.candidate_items.begin(), cost.candidate_items.end());
  EXPECT_TRUE(predict_adaptive_items(cost, owns_all, 6).empty());
}

// NaN compares false with everything, so sorting on a plain greater-than would have no consistent
// order. The rule checked here is that numbers come first in descending order and NaN entries
// follow as one block.
TEST(adaptive_predict, not_a_number_never_breaks_the_order) {
  // p = sqrt(cost - 3000) / 100: candidates under 3000 gold get NaN.
  auto all = predict_adaptive_items(load("nan_when_cheap"), three_enemy_state(), 36);
  ASSERT_EQ(all.size(), 36u);
  EXPECT_EQ(all[0].itemId, 3089);
  // Finds the length of the leading run of numbers. The other 16 entries are known items under
  // 3000 gold and the six without facts, whose cost is taken as 0.
  size_t numbers = 0;
  while (numbers < all.size() && !std::isnan(all[numbers].deltaVsBaseline)) ++numbers;
  for (size_t i = numbers; i < all.size(); ++i) EXPECT_TRUE(std::isnan(all[i].deltaVsBaseline)) << i;
  for (size_t i = 1; i < numbers; ++i) EXPECT_GE(all[i - 1].deltaVsBaseline, all[i].deltaVsBaseline) << i;
  EXPECT_EQ(numbers, 20u);  // the items of 3000 gold or more
}

TEST(adaptive_predict, json) {
  AdaptiveRecommendation r;
  r.gameContext = {"mid", "even"};
  AdaptiveItemRecommendation item;
  item.itemId = 3075;
  item.winProbability = 0.55f;
  // The float difference is not exactly 0.05. The writer prints the shortest digits that read back
  // as the same float, hence 0.050000012 in the expected text.
  item.deltaVsBaseline = 0.55f - 0.5f;
  item.confidence = 0.7f;
  item.reasoning = "Slight edge";
  item.counteredThreats = {{22, "Ash", "adc", 0.5f, true}};
  item.compositionSummary = {1.0f, 0.0f, 0, 0, "heavy_ad"};
  item.recommendationReason = "Counters heavy AD composition (1 threats)";
  r.items.push_back(item);
  EXPECT_EQ(
      to_json(r),
      "{\"items\":[{\"itemId\":3075,\"winProbability\":0.55,\"deltaVsBaseline\":0.050000012,"
      "\"confidence\":0.7,\"reasoning\":\"Slight edge\",\"counteredThreats\":[{\"championId\":22,"
      "\"championName\":\"Ash\",\"archetype\":\"adc\",\"threatContribution\":0.5,\"isPrimary\":true}],"
      "\"compositionSummary\":{\"physicalRatio\":1.0,\"magicRatio\":0.0,\"tankCount\":0,\"assassinCount\":0,"
      "\"dominantPattern\":\"heavy_ad\"},\"recommendationReason\":\"Counters heavy AD composition (1 threats)\"}],"
      "\"modelVersion\":\"1.0.0\",\"gameContext\":{\"gamePhase\":\"mid\",\"goldState\":\"even\"}}");

  // Default values must still give a complete object: empty strings and lists stay present, the
  // pattern is mixed, and NaN becomes null because JSON has no such number.
  AdaptiveRecommendation none;
  none.gameContext = {"early", "behind"};
  none.items.push_back({});
  none.items[0].winProbability = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(to_json(none),
            "{\"items\":[{\"itemId\":0,\"winProbability\":null,\"deltaVsBaseline\":0.0,\"confidence\":0.0,"
            "\"reasoning\":\"\",\"counteredThreats\":[],\"compositionSummary\":{\"physicalRatio\":0.0,"
            "\"magicRatio\":0.0,\"tankCount\":0,\"assassinCount\":0,\"dominantPattern\":\"mixed\"},"
            "\"recommendationReason\":\"\"}],\"modelVersion\":\"1.0.0\",\"gameContext\":{\"gamePhase\":\"early\","
            "\"goldState\":\"behind\"}}");
}
