/*
 * Checks the build optimizer step by step: the gold worth of an item, the stat weights drawn from
 * own and enemy items, the score of one item under such weights, the filter for candidates, and
 * the selection that fills a gold budget. Weights steer the selection, so a change in how they are
 * computed can also reorder the build that optimize_build returns. The cases are mostly table rows
 * run through one loop, with expected numbers worked out from the inputs. Two tests at the end
 * cover a score that is not a number and the JSON text of a build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "recommendation/recommendation.hpp"
#include "support/match_fixture.hpp"

using namespace korvane;
using korvane::test::make_item;

namespace {

using C = ItemCategory;

// The items come in by value so that each can be moved into the map under its own id.
ItemMap map_of(std::vector<Item> items) {
  ItemMap m;
  for (auto& i : items) m.emplace(i.id, std::move(i));
  return m;
}

// Works on its own copy of the item, so a caller names just the stats that matter and the rest
// stay as make_item left them.
Item with_stats(Item i, const std::function<void(StatVector&)>& set) {
  set(i.stats);
  return i;
}

// Keeps the order of the build, because the tests check the ranking as well as the choice of
// items.
std::vector<int32_t> ids_of(const OptimalBuild& b) {
  std::vector<int32_t> out;
  for (const auto& i : b.items) out.push_back(i.id);
  return out;
}

}  // namespace

TEST(optimizer, gold_efficiency) {
  struct Row {
    std::function<void(StatVector&)> stats;
    int32_t total;
    float expected;
  };
  // First row: 40 attack damage at 35 gold each is 1400 gold of stats for a price of 1300, so 1400
  // / 1300 x 100 = 107.69. A price of 0 or below must give 0, while a price of 1 still goes
  // through the ratio and gives 140000.
  const Row rows[] = {
      {[](StatVector& s) { s.attack_damage = 40; }, 1300, 107.6923f},
      {[](StatVector& s) { s.attack_damage = 40; }, 0, 0},
      {[](StatVector& s) { s.attack_damage = 40; }, -5, 0},
      {[](StatVector& s) { s.attack_damage = 40; }, 1, 140000},
      {[](StatVector& s) { s.critical_damage = 0.5f; }, 1000, 0},  // no gold value
      {[](StatVector& s) { s.attack_speed = 0.35f; }, 875, 100},   // 0.35 x 100 x 25 = 875 gold
      // Every stat at 1: the ten percentage stats count 100 times, six stats not at all.
      {[](StatVector& s) {
         for (size_t i = 0; i < StatVector::kCount; ++i) s[i] = 1;
       },
       100, 34172.93f},
  };
  for (const auto& r : rows) {
    const Item item = with_stats(make_item(1, "I", C::Legendary, r.total), r.stats);
    // The tolerance grows with the expected value, since 140000 and 0 cannot share a fixed one.
    // The small constant keeps it above zero for rows that expect 0.
    EXPECT_NEAR(gold_efficiency(StatGoldValues{}, item), r.expected, std::fabs(r.expected) * 1e-5f + 1e-6f) << r.total;
  }
}

TEST(optimizer, stat_weights) {
  const ItemMap items = map_of({
      with_stats(make_item(1, "Belt", C::Basic), [](StatVector& s) { s.health = 60; }),
      with_stats(make_item(2, "Kindle", C::Basic), [](StatVector& s) { s.health = 40; }),
      with_stats(make_item(3, "Sword", C::Basic), [](StatVector& s) { s.attack_damage = 40; }),
      with_stats(make_item(4, "Tome", C::Basic), [](StatVector& s) { s.ability_power = 40; }),
      with_stats(make_item(5, "Gem", C::Basic), [](StatVector& s) { s.health = 0.018f; }),
      with_stats(make_item(6, "Gem", C::Basic), [](StatVector& s) { s.health = 0.02f; }),
  });
  // Sets the weights that are expected to be a fixed 1 once the priced stats yield a result,
  // whichever items were given.
  auto unpriced = [](BuildStatWeights& w) {
    for (float* f : {&w.critical_damage, &w.armor_penetration, &w.armor_pen_percent, &w.magic_penetration,
                     &w.magic_pen_percent, &w.on_hit_damage, &w.health_regen, &w.mana, &w.mana_regen,
                     &w.move_speed_percent, &w.heal_shield_power, &w.tenacity})
      *f = 1;
  };
  BuildStatWeights health_only;
  health_only.health = 24;
  unpriced(health_only);
  BuildStatWeights split;
  // Two enemies at 0.25 each turn 40 attack damage and 40 ability power into 10 and 10, priced at
  // 35 and 21.75. Scaled so that the priced weights add up to 24, this gives about 14.8 and 9.2.
  split.attack_damage = 350.0f / 567.5f * 24.0f;  // 35 x 10 of 35 x 10 + 21.75 x 10
  split.ability_power = 217.5f / 567.5f * 24.0f;
  unpriced(split);

  // With health priced at 1, the total follows straight from the stat: a lone own item counts
  // half, so 0.018 gives 0.009 and 0.02 gives 0.01, the smallest total that still produces
  // weights.
  StatGoldValues unit_health;
  unit_health.health = 1;
  struct Row {
    std::vector<int32_t> own;
    std::vector<std::vector<int32_t>> enemies;
    StatGoldValues values;
    BuildStatWeights expected;
  };
  const Row rows[] = {
      {{}, {}, {}, {}},
      {{999}, {{998}}, {}, {}},  // unknown ids add nothing
      {{1, 2}, {}, {}, health_only},
      {{}, {{3}, {4}}, {}, split},          // each enemy weighs 0.5 / 2
      {{5}, {}, unit_health, {}},           // priced total 0.009: nothing, fixed weights included
      {{6}, {}, unit_health, health_only},  // 0.01
  };
  for (const auto& r : rows) {
    const auto w = build_stat_weights(items, r.values, r.own, r.enemies);
    EXPECT_FLOAT_EQ(w.health, r.expected.health);
    EXPECT_FLOAT_EQ(w.attack_damage, r.expected.attack_damage);
    EXPECT_FLOAT_EQ(w.ability_power, r.expected.ability_power);
    // The three computed weights were compared with a float tolerance above. Copying the expected
    // values over them lets the exact comparison below cover the remaining fields without failing
    // on rounding.
    BuildStatWeights rest = w;
    rest.health = r.expected.health;
    rest.attack_damage = r.expected.attack_damage;
    rest.ability_power = r.expected.ability_power;
    EXPECT_EQ(rest, r.expected) << r.own.size() << " own, " << r.enemies.size() << " enemies";
  }
}

TEST(optimizer, item_value_score) {
  struct Row {
    float ad_weight, armor_weight, mana_weight;
    uint32_t passives;
    int32_t total;
    float expected;
  };
  // The base score is the weighted stats divided by the price: 40 x 1.6 / 1000 = 0.064, and the
  // DPS bonus makes it 0.0704. The item has no armor set, so the armor weight does not add to the
  // sum and just decides whether the defensive bonus applies. A price of 0 gives 0.
  const Row rows[] = {
      {1.6f, 0, 0, PassiveFlags::DPS, 1000, 40 * 1.6f / 1000 * 1.10f},
      {1.5f, 0, 0, PassiveFlags::DPS, 1000, 40 * 1.5f / 1000},  // strictly above 1.5 only
      {1.6f, 0, 0, PassiveFlags::BURST | PassiveFlags::EXECUTE, 1000, 40 * 1.6f / 1000 * 1.15f},
      {0, 0, 1, PassiveFlags::ANTI_HEAL | PassiveFlags::SPEED, 1000, 100.0f / 1000 * 1.15f},
      {0, 1.6f, 1, PassiveFlags::ANTI_CRIT | PassiveFlags::ANTI_AA, 1000, 100.0f / 1000 * 1.25f},
      {0, 1.5f, 1, PassiveFlags::ANTI_CRIT | PassiveFlags::ANTI_AA, 1000, 100.0f / 1000},
      {1.6f, 0, 0, PassiveFlags::DPS, 0, 0},
  };
  for (const auto& r : rows) {
    Item item = make_item(1, "I", C::Legendary, r.total, r.passives);
    item.stats.attack_damage = 40;
    item.stats.mana = 100;
    BuildStatWeights w;
    w.attack_damage = r.ad_weight;
    w.armor = r.armor_weight;
    w.mana = r.mana_weight;
    EXPECT_FLOAT_EQ(item_value_score(item, w), r.expected) << r.passives << " " << r.ad_weight;
  }
  // Stats are weighed as stored, without the factor 100.
  Item speed = make_item(2, "S", C::Legendary, 1000);
  // 0.5 x 2 / 1000 = 0.001. Applying the percentage factor from gold_efficiency here would give
  // 0.1.
  speed.stats.attack_speed = 0.5f;
  BuildStatWeights w;
  w.attack_speed = 2;
  EXPECT_FLOAT_EQ(item_value_score(speed, w), 0.001f);
}

TEST(optimizer, build_candidates) {
  struct Row {
    bool purchasable;
    int32_t total;
    ItemCategory category;
    bool excluded;
    bool expected;
  };
  // After the first row, each row breaks one condition and meets the others, so a failure points
  // at a single rule.
  const Row rows[] = {
      {true, 2000, C::Legendary, false, true},  // exactly the minimum
      {true, 1999, C::Legendary, false, false}, {false, 3000, C::Legendary, false, false},
      {true, 3000, C::Boots, false, false},     {true, 3000, C::Epic, false, false},
      {true, 3000, C::Legendary, true, false},
  };
  for (const auto& r : rows) {
    Item item = make_item(7, "I", r.category, r.total);
    item.gold.purchasable = r.purchasable;
    BuildConstraints c;
    c.min_item_gold = 2000;
    if (r.excluded) c.excluded_items = {3, 7};
    EXPECT_EQ(is_build_candidate(c, item), r.expected) << r.total;
  }
}

TEST(optimizer, select_within_budget) {
  auto legendary = [](int32_t id, int32_t total, float ad = 0) {
    return with_stats(make_item(id, "L" + std::to_string(id), C::Legendary, total),
                      [ad](StatVector& s) { s.attack_damage = ad; });
  };
  Item boots = make_item(0, "Boots", C::Boots, 3000);
  Item cheap = make_item(2, "Cheap", C::Legendary, 1500);
  // Meets the price and category rules, so that not being purchasable is the one reason to leave
  // it out.
  Item closed = legendary(4, 3000);
  closed.gold.purchasable = false;
  std::vector<Item> base = {boots, legendary(1, 3000), cheap, legendary(3, 3000), closed};
  for (int32_t id = 5; id <= 12; ++id) base.push_back(legendary(id, 3000));
  const ItemMap shop = map_of(base);
  const ItemMap small = map_of(
      {legendary(20, 5000), legendary(21, 16000), legendary(22, 3000), legendary(30, 2500), legendary(31, 2000)});
  const ItemMap valued = map_of({legendary(40, 3000, 50), legendary(41, 3000, 60), legendary(42, 3000, 55)});
  // Together these cost 4000000000, beyond the int32_t maximum of 2147483647, so a 32-bit sum
  // would overflow before the budget check.
  const ItemMap huge = map_of({legendary(50, 2000000000), legendary(51, 2000000000)});

  BuildStatWeights ad;
  ad.attack_damage = 1;
  struct Row {
    const char* name;
    const ItemMap* items;
    BuildStatWeights weights;
    std::vector<int32_t> current;
    int32_t budget;
    std::vector<int32_t> expected;
    int32_t cost;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // Current items come first, in the order given, and must fit the budget but not the candidate
  // rules: boots with id 0 stay when already owned. Seven current items also stay, although
  // filling stops at six, and the 9000 gold left over buys nothing more. In the row by value, 60,
  // 55 and 50 attack damage at equal prices rank as 41, 42, 40.
  const Row rows[] = {
      // Zero weights: enumeration order, six at most; boots, cheap and closed items never qualify.
      {"enumeration", &shop, {}, {}, 20000, {1, 3, 5, 6, 7, 8}, 18000},
      // 21 does not fit after 20; 22 still does; 30 does not fit the rest, 31 costs exactly the rest.
      {"budget", &small, {}, {20, 21, 22}, 10000, {20, 22, 31}, 10000},
      {"seven current", &shop, {}, {1, 3, 5, 6, 7, 8, 9}, 30000, {1, 3, 5, 6, 7, 8, 9}, 21000},
      {"no repeats", &shop, {}, {3, 0}, 20000, {3, 0, 1, 5, 6, 7}, 18000},
      {"by value", &valued, ad, {}, 20000, {41, 42, 40}, 9000},
      // Costs are summed wide: the second item does not fit a budget of INT32_MAX.
      {"wide cost", &huge, {}, {50, 51}, kMax, {50}, 2000000000},
      {"empty", &shop, {}, {}, 0, {}, 0},
  };
  for (const auto& r : rows) {
    BuildConstraints c;
    c.current_items = r.current;
    c.gold_budget = r.budget;
    c.min_item_gold = 2000;
    const OptimalBuild b = select_optimal_build(*r.items, r.weights, c);
    EXPECT_EQ(ids_of(b), r.expected) << r.name;
    EXPECT_EQ(b.total_cost, r.cost) << r.name;
  }

  // The optimiser as the commands call it: no own or enemy items.
  BuildConstraints c;
  c.gold_budget = 20000;
  c.min_item_gold = 2000;
  // Without own or enemy items the weights are all zero, so the scores tie and the build follows
  // enumeration order, unlike the row by value above. The stats are still summed: 50 + 60 + 55 =
  // 165.
  const OptimalBuild b = optimize_build(valued, StatGoldValues{}, {}, {}, c);
  EXPECT_EQ(ids_of(b), (std::vector<int32_t>{40, 41, 42}));
  EXPECT_FLOAT_EQ(b.total_stats.attack_damage, 165);
}

TEST(optimizer, not_a_number_value_ranks_last) {
  Item odd = make_item(1, "Odd", C::Legendary, 3000);
  odd.stats.attack_damage = std::numeric_limits<float>::quiet_NaN();
  Item plain = make_item(2, "Plain", C::Legendary, 3000);
  plain.stats.attack_damage = 10;
  Item weak = make_item(3, "Weak", C::Legendary, 3000);
  BuildStatWeights w;
  w.attack_damage = 1;
  BuildConstraints c;
  c.gold_budget = 20000;
  // Item 1 scores NaN, which compares false against any number, so an ordinary comparison would
  // not give a sort a consistent order. It must come after item 3, whose score is 0, yet it still
  // stays in the build.
  const OptimalBuild b = select_optimal_build(map_of({odd, plain, weak}), w, c);
  EXPECT_EQ(ids_of(b), (std::vector<int32_t>{2, 3, 1}));
}

TEST(optimizer, json) {
  OptimalBuild empty;
  std::string zeros;
  // Builds the zero stats from the key table, with a comma before each key but the first.
  for (auto k : kStatVectorKeys) zeros += (zeros.empty() ? "\"" : ",\"") + std::string(k) + "\":0.0";
  EXPECT_EQ(to_json(empty), "{\"items\":[],\"total_stats\":{" + zeros + "},\"total_cost\":0}");

  Item a = make_item(3031, "Infinity Edge", C::Legendary, 3400);
  a.stats.attack_damage = 65;
  a.stats.critical_chance = 0.25f;
  OptimalBuild one;
  one.items = {a};
  one.total_stats = a.stats;
  one.total_cost = 3400;
  EXPECT_EQ(to_json(one),
            "{\"items\":[" + to_json(a) + "],\"total_stats\":" + to_json(a.stats) + ",\"total_cost\":3400}");
  // The check above builds its expectation with to_json itself, so it would miss a fault in the
  // stats text. This one compares against literal text.
  EXPECT_NE(to_json(one).find("\"attack_damage\":65.0,\"ability_power\":0.0,\"attack_speed\":0.0,"
                              "\"critical_chance\":0.25"),
            std::string::npos);
}
