/*
 * Pins down the rules that turn a list of enemies and an item into words: archetype from champion
 * id, threat weight from gold and role, a composition summary, the threats an item counters, and
 * the reason shown for it. The later tests chain these steps as a caller would, passing the
 * summary and the number of countered threats on to the reason. Weights travel as a separate list
 * that must match the enemies by index. Many rows sit exactly on a threshold, so changing a
 * comparison from inclusive to strict breaks them.
 */
#include "ml_adaptive/adaptive_profile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvane;

namespace {

EnemyState enemy(int32_t id, int32_t gold, std::string position = "TOP", std::string name = "") {
  EnemyState e;
  e.championId = id;
  // An enemy given no name gets its id as text.
  e.championName = name.empty() ? std::to_string(id) : std::move(name);
  e.estimatedGold = gold;
  e.position = std::move(position);
  return e;
}

// Keeps one weight per enemy in the same order, as countered_threats pairs the two lists by
// position.
std::vector<float> weights_of(const std::vector<EnemyState>& enemies) {
  std::vector<float> w;
  for (const auto& e : enemies) w.push_back(role_threat_weight(e));
  return w;
}

}  // namespace

TEST(adaptive_profile, champion_archetypes) {
  struct Row {
    int32_t id;
    const char* archetype;
  };
  // The last four ids belong to no listed champion, zero and negative included. They get
  // ad_bruiser instead of an error, so the lookup has an answer for any id.
  const Row rows[] = {{3, "tank"},        {516, "tank"},        {5, "ad_bruiser"},   {875, "ad_bruiser"},
                      {7, "ap_assassin"}, {245, "ap_assassin"}, {8, "ap_bruiser"},   {68, "ap_bruiser"},
                      {15, "adc"},        {895, "adc"},         {91, "ad_assassin"}, {950, "ad_assassin"},
                      {1, "mage"},        {910, "mage"},        {16, "enchanter"},   {902, "enchanter"},
                      {0, "ad_bruiser"},  {-3, "ad_bruiser"},   {2, "ad_bruiser"},   {99999, "ad_bruiser"}};
  for (const auto& r : rows) EXPECT_EQ(champion_archetype(r.id), r.archetype) << r.id;
}

TEST(adaptive_profile, threat_weights) {
  struct Row {
    int32_t gold;
    const char* position;
    float expected;
  };
  const Row rows[] = {{8000, "bottom", 9.6f},
                      {8000, "BOTTOM", 9.6f},
                      {1000, "jungle", 1.1f},
                      {2000, "Middle", 2.3f},
                      {1000, "UTILITY", 0.85f},
                      {1000, "TOP", 1.0f},
                      {1000, "NONE", 1.0f},
                      {1000, "", 1.0f},
                      {0, "BOTTOM", 0.0f},
                      {-2000, "TOP", -2.0f},
                      // upper-cased as Unicode does: a dotless i becomes I
                      {2000,
                       "m\xC4\xB1"
                       "ddle",
                       2.3f},
                      {1000, "Ut\xC4\xB1l\xC4\xB1ty", 0.85f},
                      {1000,
                       "M\xC3\x8D"
                       "DDLE",
                       1.0f}};
  for (const auto& r : rows)
    EXPECT_FLOAT_EQ(role_threat_weight(enemy(1, r.gold, r.position)), r.expected) << r.position;
}

TEST(adaptive_profile, composition) {
  struct Row {
    std::vector<int32_t> ids;
    CompositionSummary expected;
  };
  // Ratios are head counts over all enemies: 22, 15 and 5 are physical, 3 of 5, and 0.6 is enough
  // for heavy_ad. Tanks count in the total but on neither side, so the two ratios need not add up
  // to 1. No enemies gives zeros instead of a division by zero.
  const Row rows[] = {
      {{}, {0, 0, 0, 0, "mixed"}},
      {{0}, {1, 0, 0, 0, "heavy_ad"}},                       // id 0 is a bruiser, so physical
      {{22, 15, 5, 1, 3}, {0.6f, 0.2f, 1, 0, "heavy_ad"}},   // exactly 0.6
      {{91, 7, 1, 30, 22}, {0.4f, 0.6f, 0, 2, "heavy_ap"}},  // ratio test before assassins
      {{91, 7, 3, 12, 1}, {0.2f, 0.4f, 2, 2, "assassin_heavy"}},
      {{22, 1, 3}, {1.0f / 3, 1.0f / 3, 1, 0, "mixed"}},
      {{16, 16, 16, 91, 91, 3, 3}, {2.0f / 7, 3.0f / 7, 2, 2, "assassin_heavy"}},  // seven count
  };
  for (const auto& r : rows) {
    std::vector<EnemyState> enemies;
    for (int32_t id : r.ids) enemies.push_back(enemy(id, 1000));
    EXPECT_EQ(summarize_composition(enemies), r.expected) << r.ids.size();
  }
}

TEST(adaptive_profile, words_and_categories) {
  struct Phase {
    double t;
    const char* words;
  };
  for (const auto& r : {Phase{0, "early game"}, Phase{899.9, "early game"}, Phase{900, "mid game"},
                        Phase{1799.9, "mid game"}, Phase{1800, "late game"}})
    EXPECT_EQ(game_phase_words(r.t), r.words) << r.t;
  struct Gold {
    int32_t g;
    const char* words;
  };
  for (const auto& r : {Gold{std::numeric_limits<int32_t>::min(), "you're behind"}, Gold{2999, "you're behind"},
                        Gold{3000, "you're even"}, Gold{6000, "you're even"}, Gold{6001, "you're ahead"}})
    EXPECT_EQ(gold_state_words(r.g), r.words) << r.g;

  const auto& table = adaptive_item_table();
  struct Cat {
    uint32_t item;
    const char* category;
  };
  // Items can match several categories, so the order of the tests matters. 3157 has AP and armor
  // and is defensive, 3075 has armor and anti-heal and is also defensive, and 3165 has AP and
  // anti-heal and is anti-heal. Damage comes after both.
  for (const auto& r : {Cat{3157, "defensive"}, Cat{3165, "anti-heal"}, Cat{3075, "defensive"}, Cat{3139, "defensive"},
                        Cat{3031, "damage"}, Cat{3089, "damage"}, Cat{6616, "utility"}}) {
    // 6616 is a candidate without an entry in the table, which covers the null pointer case.
    auto it = table.find(r.item);
    EXPECT_EQ(item_category(it == table.end() ? nullptr : &it->second), r.category) << r.item;
  }
  // An item with facts but no flag set lands in the same category as one without facts.
  const AdaptiveItemInfo plain{1000, false, false, false, false, false};
  EXPECT_EQ(item_category(&plain), "utility");
}

TEST(adaptive_profile, reasoning) {
  struct Row {
    float delta;
    const char* text;
  };
  // The long text needs a delta strictly above 0.03, so 0.0301 gets it and 0.03 does not. Anything
  // above 0 is a slight edge. NaN fails both comparisons and falls through to the standard text.
  const Row rows[] = {
      {0.0412f, "In mid game when you're even, this damage item shows +4.1% win rate"},
      {0.7f, "In mid game when you're even, this damage item shows +70.0% win rate"},
      {0.0301f, "In mid game when you're even, this damage item shows +3.0% win rate"},
      {0.03f, "Slight edge for damage in mid game situations"},
      {0.0001f, "Slight edge for damage in mid game situations"},
      {0.0f, "Standard damage choice for this situation"},
      {-0.2f, "Standard damage choice for this situation"},
      {std::numeric_limits<float>::quiet_NaN(), "Standard damage choice for this situation"},
  };
  for (const auto& r : rows) EXPECT_EQ(reasoning_text(r.delta, "mid game", "you're even", "damage"), r.text) << r.delta;
}

TEST(adaptive_profile, countered_threats) {
  const std::vector<EnemyState> three = {enemy(22, 8000, "BOTTOM", "Ash"), enemy(1, 6000, "MIDDLE", "Orb"),
                                         enemy(5, 8000, "bottom", "Spear")};
  // A contribution is a share of the weight of all enemies, countered or not: 9.6 / 26.1 is about
  // 0.37.
  const float sum = 9.6f + 6.9f + 9.6f;
  const auto w = weights_of(three);

  auto armor = countered_threats(3075, three, w);  // ad_assassin, ad_bruiser, adc
  ASSERT_EQ(armor.size(), 2u);
  // The expected value adds the weights in list order, since these structs are compared exactly
  // and another order could round differently.
  EXPECT_EQ(armor[0], (AdaptiveThreat{22, "Ash", "adc", w[0] / (w[0] + w[1] + w[2]), true}));
  EXPECT_EQ(armor[1], (AdaptiveThreat{5, "Spear", "ad_bruiser", w[2] / (w[0] + w[1] + w[2]), true}));  // tie
  EXPECT_NEAR(armor[0].threatContribution, 9.6f / sum, 1e-6);

  // The mage is the sole threat this item counters but not the primary one: primary means the
  // highest weight among all enemies, and 6.9 is below 9.6.
  auto mr = countered_threats(4401, three, w);
  ASSERT_EQ(mr.size(), 1u);
  EXPECT_EQ(mr[0].championId, 1);
  EXPECT_FALSE(mr[0].isPrimary);

  EXPECT_EQ(countered_threats(3083, three, w).size(), 3u);  // health
  EXPECT_TRUE(countered_threats(3031, three, w).empty());   // no defence
  EXPECT_TRUE(countered_threats(3075, {}, {}).empty());

  // With a total weight of 0 a share can't be computed, so the list is empty even though the item
  // counters both enemies.
  const std::vector<EnemyState> broke = {enemy(22, 0), enemy(5, 0)};
  EXPECT_TRUE(countered_threats(3075, broke, weights_of(broke)).empty());  // weights sum to 0
}

TEST(adaptive_profile, recommendation_reasons) {
  struct Row {
    uint32_t item;
    std::vector<int32_t> ids;  // each with 1000 gold
    const char* reason;
  };
  // A reason tied to the enemy pattern wins first: 3075 against 3 physical of 5 names heavy AD. In
  // the second row the enchanter helps reach 0.6 magic but is not counted as a threat, which
  // leaves 2. Health items have their own text and need no enemies for it. The plain threat count
  // comes next, and with a count of 0 the general text remains.
  const Row rows[] = {
      {3075, {22, 15, 5, 1, 3}, "Counters heavy AD composition (3 threats)"},
      {3065, {1, 30, 16, 3, 22}, "Counters heavy AP composition (2 threats)"},  // enchanter not countered
      {3110, {91, 107, 1, 30, 3}, "Survives burst from 2 assassins"},
      {3083, {7, 38, 3, 12, 22}, "Survives burst from 2 assassins"},
      {4401, {7, 38, 3, 12, 22}, "Blocks burst from 2 assassins"},
      {3748, {22, 1, 3}, "Health effective vs mixed damage"},
      {3143, {22, 1, 3}, "Effective against 1 enemy threats"},
      {3143, {1, 3}, "Strong general choice"},
      {3031, {22, 15, 5, 1, 3}, "Strong general choice"},
      {3075, {}, "Strong general choice"},
      {3065, {}, "Strong general choice"},
      {3083, {}, "Health effective vs mixed damage"},
  };
  for (const auto& r : rows) {
    std::vector<EnemyState> enemies;
    for (int32_t id : r.ids) enemies.push_back(enemy(id, 1000));
    const auto summary = summarize_composition(enemies);
    const auto threats = countered_threats(r.item, enemies, weights_of(enemies));
    EXPECT_EQ(recommendation_reason(r.item, summary, threats.size()), r.reason) << r.item;
  }
  // Everyone at 0 gold: nothing is listed, so the count is 0.
  std::vector<EnemyState> broke = {enemy(22, 0), enemy(15, 0), enemy(5, 0), enemy(1, 0), enemy(3, 0)};
  const auto threats = countered_threats(3075, broke, weights_of(broke));
  // The pattern is built from head counts, not gold, so three of five physical enemies still make
  // it heavy AD.
  EXPECT_EQ(recommendation_reason(3075, summarize_composition(broke), threats.size()),
            "Counters heavy AD composition (0 threats)");
  // Dropping the tank and turning 22 into a mage leaves 15 and 5 as 2 physical of 4, or 0.5, which
  // is under the 0.6 limit.
  broke.pop_back();
  broke[0].championId = 1;  // half physical: not heavy AD, and nothing counted
  EXPECT_EQ(recommendation_reason(3143, summarize_composition(broke), 0), "Strong general choice");
}

TEST(adaptive_profile, json) {
  // The surrounding array lets one expected string cover three values and the commas between them.
  JsonWriter w;
  w.begin_array();
  write_json(w, CompositionSummary{0.4f, 0.6f, 1, 2, "heavy_ap"});
  // Covers a negative id, a quote that must be escaped, and a third printed with just enough
  // digits to restore the float.
  write_json(w, AdaptiveThreat{-7, "Q\"x", "mage", 1.0f / 3, false});
  write_json(w, AdaptiveThreat{1, "", "adc", std::numeric_limits<float>::quiet_NaN(), true});
  w.end_array();
  EXPECT_EQ(w.text(),
            "[{\"physicalRatio\":0.4,\"magicRatio\":0.6,\"tankCount\":1,\"assassinCount\":2,"
            "\"dominantPattern\":\"heavy_ap\"},"
            "{\"championId\":-7,\"championName\":\"Q\\\"x\",\"archetype\":\"mage\",\"threatContribution\":0.33333334,"
            "\"isPrimary\":false},"
            "{\"championId\":1,\"championName\":\"\",\"archetype\":\"adc\",\"threatContribution\":null,"
            "\"isPrimary\":true}]");
}
