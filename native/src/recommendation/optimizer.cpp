// Gold efficiency and the gold-budget build optimiser.
#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "common/num.hpp"
#include "common/sort.hpp"
#include "recommendation/recommendation.hpp"

namespace korvane {

namespace {

// A stat with a gold value, in the field order of StatGoldValues (the order of
// summation). `percent`: fractions priced per percent point; `weighted`: one of
// the priced terms of the build weights.
struct PricedStat {
  size_t stat;  // index in kStatFields
  float StatGoldValues::*gold;
  bool percent;
  bool weighted;
};
// Every entry marked `weighted` must also appear in kWeightedStats, because build_stat_weights
// follows the member pointer from kWeightOfStat without a null check.
constexpr PricedStat kPricedStats[] = {
    {stat_index("health"), &StatGoldValues::health, false, true},
    {stat_index("mana"), &StatGoldValues::mana, false, false},
    {stat_index("armor"), &StatGoldValues::armor, false, true},
    {stat_index("magic_resist"), &StatGoldValues::magic_resist, false, true},
    {stat_index("attack_damage"), &StatGoldValues::attack_damage, false, true},
    {stat_index("ability_power"), &StatGoldValues::ability_power, false, true},
    {stat_index("attack_speed"), &StatGoldValues::attack_speed, true, true},
    {stat_index("ability_haste"), &StatGoldValues::ability_haste, false, true},
    {stat_index("critical_chance"), &StatGoldValues::critical_chance, true, true},
    {stat_index("lethality"), &StatGoldValues::lethality, false, true},
    {stat_index("life_steal"), &StatGoldValues::life_steal, true, true},
    {stat_index("omnivamp"), &StatGoldValues::omnivamp, true, true},
    {stat_index("move_speed"), &StatGoldValues::move_speed, false, true},
    {stat_index("health_regen"), &StatGoldValues::health_regen, true, false},
    {stat_index("mana_regen"), &StatGoldValues::mana_regen, true, false},
    {stat_index("armor_pen_percent"), &StatGoldValues::armor_pen_percent, true, false},
    {stat_index("magic_penetration"), &StatGoldValues::magic_penetration, false, false},
    {stat_index("magic_pen_percent"), &StatGoldValues::magic_pen_percent, true, false},
    {stat_index("tenacity"), &StatGoldValues::tenacity, true, false},
    {stat_index("heal_shield_power"), &StatGoldValues::heal_shield_power, true, false},
};

// The build weight of each stat, in stat order; energy and slow_resist have none.
struct WeightedStat {
  size_t stat;
  float BuildStatWeights::*weight;
};
constexpr WeightedStat kWeightedStats[] = {
    {stat_index("attack_damage"), &BuildStatWeights::attack_damage},
    {stat_index("ability_power"), &BuildStatWeights::ability_power},
    {stat_index("attack_speed"), &BuildStatWeights::attack_speed},
    {stat_index("critical_chance"), &BuildStatWeights::critical_chance},
    {stat_index("critical_damage"), &BuildStatWeights::critical_damage},
    {stat_index("armor_penetration"), &BuildStatWeights::armor_penetration},
    {stat_index("armor_pen_percent"), &BuildStatWeights::armor_pen_percent},
    {stat_index("magic_penetration"), &BuildStatWeights::magic_penetration},
    {stat_index("magic_pen_percent"), &BuildStatWeights::magic_pen_percent},
    {stat_index("lethality"), &BuildStatWeights::lethality},
    {stat_index("on_hit_damage"), &BuildStatWeights::on_hit_damage},
    {stat_index("health"), &BuildStatWeights::health},
    {stat_index("armor"), &BuildStatWeights::armor},
    {stat_index("magic_resist"), &BuildStatWeights::magic_resist},
    {stat_index("health_regen"), &BuildStatWeights::health_regen},
    {stat_index("mana"), &BuildStatWeights::mana},
    {stat_index("mana_regen"), &BuildStatWeights::mana_regen},
    {stat_index("ability_haste"), &BuildStatWeights::ability_haste},
    {stat_index("move_speed"), &BuildStatWeights::move_speed},
    {stat_index("move_speed_percent"), &BuildStatWeights::move_speed_percent},
    {stat_index("life_steal"), &BuildStatWeights::life_steal},
    {stat_index("omnivamp"), &BuildStatWeights::omnivamp},
    {stat_index("heal_shield_power"), &BuildStatWeights::heal_shield_power},
    {stat_index("tenacity"), &BuildStatWeights::tenacity},
};

// kWeightedStats by stat index (null: the stat has no weight).
constexpr auto kWeightOfStat = [] {
  // The empty braces set every member pointer to null, which is how item_value_score recognises a
  // stat without a weight.
  std::array<float BuildStatWeights::*, StatVector::kCount> out{};
  for (const auto& w : kWeightedStats) out[w.stat] = w.weight;
  return out;
}();

}  // namespace

// Worth of the priced stats as a percentage of the item's cost: stats worth 2800 gold on a 3500
// gold item give 80. Passives add nothing here.
float gold_efficiency(const StatGoldValues& v, const Item& item) {
  const int32_t total = item.gold.total;
  // Also keeps free items out of the division below.
  if (total < 1) return 0.0f;
  float sum = 0.0f;
  for (const auto& p : kPricedStats) {
    const float stat = item.stats[p.stat];
    // Percent stats are stored as fractions but priced per point, so 0.25 critical chance is
    // charged as 25 points.
    sum += (p.percent ? stat * 100.0f : stat) * v.*p.gold;
  }
  return sum / static_cast<float>(total) * 100.0f;
}

// Unknown ids are skipped, and an id listed twice adds its stats twice.
StatVector sum_item_stats(const ItemMap& items, const std::vector<int32_t>& ids) {
  StatVector out;
  for (int32_t id : ids) {
    auto it = items.find(id);
    if (it != items.end()) out += it->second.stats;
  }
  return out;
}

// Turns the items both sides hold into stat weights: blend the stats, price the blend in gold,
// then give each weighted stat its share of the total.
BuildStatWeights build_stat_weights(const ItemMap& items, const StatGoldValues& v, const std::vector<int32_t>& own_ids,
                                    const std::vector<std::vector<int32_t>>& enemy_ids) {
  const StatVector own = sum_item_stats(items, own_ids);
  StatVector b;
  // Own items make up half the blend and the average enemy the other half.
  for (size_t f = 0; f < StatVector::kCount; ++f) b[f] = 0.5f * own[f];
  if (!enemy_ids.empty()) {
    // With 4 enemies each contributes 0.125. An enemy without known items still counts in the
    // divisor and so thins out the enemy half.
    const float share = 0.5f / static_cast<float>(enemy_ids.size());
    for (const auto& ids : enemy_ids) {
      const StatVector e = sum_item_stats(items, ids);
      for (size_t f = 0; f < StatVector::kCount; ++f) b[f] += share * e[f];
    }
  }

  // Runs parallel to kPricedStats; entries that are not weighted stay 0 and are not read back.
  float terms[std::size(kPricedStats)] = {};
  float total = 0.0f;
  for (size_t i = 0; i < std::size(kPricedStats); ++i) {
    const auto& p = kPricedStats[i];
    if (!p.weighted) continue;
    const float blended = b[p.stat];
    terms[i] = v.*p.gold * (p.percent ? blended * 100.0f : blended);
    total += terms[i];
  }

  BuildStatWeights w;
  // With next to no priced stats there are no meaningful shares, so the default weights are
  // returned before the division by total.
  if (total < 0.01f) return w;
  // Stats without a weighted term, such as mana or critical damage, keep this 1.0. The loop below
  // overwrites the rest, so the order matters.
  for (const auto& ws : kWeightedStats) w.*ws.weight = 1.0f;
  for (size_t i = 0; i < std::size(kPricedStats); ++i) {
    const auto& p = kPricedStats[i];
    // There are 12 weighted stats, so an even split gives each 2.0. A stat with a quarter of the
    // gold value gets 6.0, and one nobody has gets 0.
    if (p.weighted) w.*kWeightOfStat[p.stat] = terms[i] / total * 24.0f;
  }
  return w;
}

// Weighted stats per gold spent, raised by passive bonuses. Dividing by cost lets a cheap item
// outrank a dearer one with more stats.
float item_value_score(const Item& item, const BuildStatWeights& w) {
  const int32_t total = item.gold.total;
  if (total == 0) return 0.0f;
  float raw = 0.0f;
  // A null member pointer means the stat has no weight and is passed over.
  for (size_t i = 0; i < StatVector::kCount; ++i)
    if (const auto weight = kWeightOfStat[i]) raw += item.stats[i] * w.*weight;

  const PassiveFlags p = item.passives;
  // For weights computed by build_stat_weights, 1.5 out of 24 is a sixteenth of the blended gold
  // value. Some passives count only when the matching stats exceed that share.
  const bool tanky = w.armor > 1.5f;
  const bool damage = w.attack_damage > 1.5f || w.ability_power > 1.5f;
  // Bonuses are summed first and applied once: ANTI_HEAL with SPEED multiplies by 1.15.
  float bonus = 0.0f;
  if (p.contains(PassiveFlags::ANTI_HEAL)) bonus += 0.10f;
  if (p.contains(PassiveFlags::ANTI_CRIT) && tanky) bonus += 0.15f;
  if (p.contains(PassiveFlags::ANTI_AA) && tanky) bonus += 0.10f;
  if (p.contains(PassiveFlags::DPS) && damage) bonus += 0.10f;
  if (p.contains(PassiveFlags::BURST) && damage) bonus += 0.10f;
  if (p.contains(PassiveFlags::EXECUTE) && damage) bonus += 0.05f;
  if (p.contains(PassiveFlags::SPEED)) bonus += 0.05f;
  return raw / static_cast<float>(total) * (1.0f + bonus);
}

// Tests only the items the optimiser may add; current items are kept without passing through it.
bool is_build_candidate(const BuildConstraints& c, const Item& item) {
  if (!item.gold.purchasable) return false;
  if (item.gold.total < c.min_item_gold) return false;
  if (item.category != ItemCategory::Legendary) return false;
  return std::find(c.excluded_items.begin(), c.excluded_items.end(), item.id) == c.excluded_items.end();
}

// Greedy, not exhaustive: keeps the current items that fit, then adds candidates by falling value
// while slots and gold last. The result can therefore miss a better combination.
OptimalBuild select_optimal_build(const ItemMap& items, const BuildStatWeights& weights, const BuildConstraints& c) {
  std::vector<const Item*> build;
  int64_t cost = 0;  // wide: gold totals come from the item database
  const int64_t budget = c.gold_budget;
  for (int32_t id : c.current_items) {
    auto it = items.find(id);
    if (it == items.end()) continue;
    // An item over budget is dropped, but later ones are still tried: with 5000 gold, costs of
    // 3000, 2600 and 1500 keep the first and the third.
    if (cost + it->second.gold.total > budget) continue;
    build.push_back(&it->second);
    cost += it->second.gold.total;
  }

  struct Candidate {
    const Item* item;
    float value;
  };
  std::vector<Candidate> candidates;
  for (const auto& [id, item] : items)
    if (is_build_candidate(c, item)) candidates.push_back({&item, item_value_score(item, weights)});
  stable_sort_by_score_desc(candidates, [](const Candidate& x) { return x.value; });

  // Captures `build` by reference, so it also sees items added during the loop below.
  auto in_build = [&build](int32_t id) {
    return std::any_of(build.begin(), build.end(), [id](const Item* i) { return i->id == id; });
  };
  for (const auto& cand : candidates) {
    // Current items are not capped at six, so the build may already be larger when this loop
    // starts.
    if (build.size() >= 6) break;
    if (in_build(cand.item->id)) continue;
    // Continues instead of stopping, because a cheaper candidate further down may still fit.
    if (cost + cand.item->gold.total > budget) continue;
    build.push_back(cand.item);
    cost += cand.item->gold.total;
  }

  OptimalBuild out;
  int64_t total_cost = 0;
  // The items are copied, so the result does not depend on the item map staying alive.
  for (const Item* i : build) {
    out.items.push_back(*i);
    out.total_stats += i->stats;
    total_cost += i->gold.total;
  }
  out.total_cost = clamp_to_i32(total_cost);
  return out;
}

OptimalBuild optimize_build(const ItemMap& items, const StatGoldValues& values, const std::vector<int32_t>& own_ids,
                            const std::vector<std::vector<int32_t>>& enemy_ids, const BuildConstraints& constraints) {
  // The constraints play no part in the weights; they apply only during selection.
  return select_optimal_build(items, build_stat_weights(items, values, own_ids, enemy_ids), constraints);
}

}  // namespace korvane
