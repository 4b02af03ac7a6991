// Gold efficiency and the gold-budget build optimiser.
#include <algorithm>
#include <utility>

#include "common/num.hpp"
#include "common/sort.hpp"
#include "recommendation/recommendation.hpp"

namespace korvane {

float gold_efficiency(const StatGoldValues& v, const Item& item) {
  const int32_t total = item.gold.total;
  if (total < 1) return 0.0f;
  const StatVector& s = item.stats;
  // Field order of StatGoldValues; percentage stats are scaled by 100 first.
  float sum = 0.0f;
  sum += s.health * v.health;
  sum += s.mana * v.mana;
  sum += s.armor * v.armor;
  sum += s.magic_resist * v.magic_resist;
  sum += s.attack_damage * v.attack_damage;
  sum += s.ability_power * v.ability_power;
  sum += s.attack_speed * 100.0f * v.attack_speed;
  sum += s.ability_haste * v.ability_haste;
  sum += s.critical_chance * 100.0f * v.critical_chance;
  sum += s.lethality * v.lethality;
  sum += s.life_steal * 100.0f * v.life_steal;
  sum += s.omnivamp * 100.0f * v.omnivamp;
  sum += s.move_speed * v.move_speed;
  sum += s.health_regen * 100.0f * v.health_regen;
  sum += s.mana_regen * 100.0f * v.mana_regen;
  sum += s.armor_pen_percent * 100.0f * v.armor_pen_percent;
  sum += s.magic_penetration * v.magic_penetration;
  sum += s.magic_pen_percent * 100.0f * v.magic_pen_percent;
  sum += s.tenacity * 100.0f * v.tenacity;
  sum += s.heal_shield_power * 100.0f * v.heal_shield_power;
  return sum / static_cast<float>(total) * 100.0f;
}

StatVector sum_item_stats(const ItemMap& items, const std::vector<int32_t>& ids) {
  StatVector out;
  for (int32_t id : ids) {
    auto it = items.find(id);
    if (it != items.end()) out += it->second.stats;
  }
  return out;
}

BuildStatWeights build_stat_weights(const ItemMap& items, const StatGoldValues& v, const std::vector<int32_t>& own_ids,
                                    const std::vector<std::vector<int32_t>>& enemy_ids) {
  const StatVector own = sum_item_stats(items, own_ids);
  StatVector b;
  for (size_t f = 0; f < StatVector::kCount; ++f) b[f] = 0.5f * own[f];
  if (!enemy_ids.empty()) {
    const float share = 0.5f / static_cast<float>(enemy_ids.size());
    for (const auto& ids : enemy_ids) {
      const StatVector e = sum_item_stats(items, ids);
      for (size_t f = 0; f < StatVector::kCount; ++f) b[f] += share * e[f];
    }
  }

  const float health = v.health * b.health;
  const float armor = v.armor * b.armor;
  const float magic_resist = v.magic_resist * b.magic_resist;
  const float attack_damage = v.attack_damage * b.attack_damage;
  const float ability_power = v.ability_power * b.ability_power;
  const float attack_speed = v.attack_speed * (b.attack_speed * 100.0f);
  const float ability_haste = v.ability_haste * b.ability_haste;
  const float critical_chance = v.critical_chance * (b.critical_chance * 100.0f);
  const float lethality = v.lethality * b.lethality;
  const float life_steal = v.life_steal * (b.life_steal * 100.0f);
  const float omnivamp = v.omnivamp * (b.omnivamp * 100.0f);
  const float move_speed = v.move_speed * b.move_speed;
  float total = 0.0f;
  for (float t : {health, armor, magic_resist, attack_damage, ability_power, attack_speed, ability_haste,
                  critical_chance, lethality, life_steal, omnivamp, move_speed})
    total += t;

  BuildStatWeights w;
  if (total < 0.01f) return w;
  auto share = [total](float term) { return term / total * 24.0f; };
  w.health = share(health);
  w.armor = share(armor);
  w.magic_resist = share(magic_resist);
  w.attack_damage = share(attack_damage);
  w.ability_power = share(ability_power);
  w.attack_speed = share(attack_speed);
  w.ability_haste = share(ability_haste);
  w.critical_chance = share(critical_chance);
  w.lethality = share(lethality);
  w.life_steal = share(life_steal);
  w.omnivamp = share(omnivamp);
  w.move_speed = share(move_speed);
  w.critical_damage = 1.0f;
  w.armor_penetration = 1.0f;
  w.armor_pen_percent = 1.0f;
  w.magic_penetration = 1.0f;
  w.magic_pen_percent = 1.0f;
  w.on_hit_damage = 1.0f;
  w.health_regen = 1.0f;
  w.mana = 1.0f;
  w.mana_regen = 1.0f;
  w.move_speed_percent = 1.0f;
  w.heal_shield_power = 1.0f;
  w.tenacity = 1.0f;
  return w;
}

float item_value_score(const Item& item, const BuildStatWeights& w) {
  const int32_t total = item.gold.total;
  if (total == 0) return 0.0f;
  const StatVector& s = item.stats;
  const std::pair<float, float> terms[] = {
      {s.attack_damage, w.attack_damage},
      {s.ability_power, w.ability_power},
      {s.attack_speed, w.attack_speed},
      {s.critical_chance, w.critical_chance},
      {s.critical_damage, w.critical_damage},
      {s.armor_penetration, w.armor_penetration},
      {s.armor_pen_percent, w.armor_pen_percent},
      {s.magic_penetration, w.magic_penetration},
      {s.magic_pen_percent, w.magic_pen_percent},
      {s.lethality, w.lethality},
      {s.on_hit_damage, w.on_hit_damage},
      {s.health, w.health},
      {s.armor, w.armor},
      {s.magic_resist, w.magic_resist},
      {s.health_regen, w.health_regen},
      {s.mana, w.mana},
      {s.mana_regen, w.mana_regen},
      {s.ability_haste, w.ability_haste},
      {s.move_speed, w.move_speed},
      {s.move_speed_percent, w.move_speed_percent},
      {s.life_steal, w.life_steal},
      {s.omnivamp, w.omnivamp},
      {s.heal_shield_power, w.heal_shield_power},
      {s.tenacity, w.tenacity},
  };
  float raw = 0.0f;
  for (const auto& [stat, weight] : terms) raw += stat * weight;

  const PassiveFlags p = item.passives;
  const bool tanky = w.armor > 1.5f;
  const bool damage = w.attack_damage > 1.5f || w.ability_power > 1.5f;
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

bool is_build_candidate(const BuildConstraints& c, const Item& item) {
  if (!item.gold.purchasable) return false;
  if (item.gold.total < c.min_item_gold) return false;
  if (item.category != ItemCategory::Legendary) return false;
  return std::find(c.excluded_items.begin(), c.excluded_items.end(), item.id) == c.excluded_items.end();
}

OptimalBuild select_optimal_build(const ItemMap& items, const BuildStatWeights& weights, const BuildConstraints& c) {
  std::vector<const Item*> build;
  int64_t cost = 0;  // wide: gold totals come from the item database
  const int64_t budget = c.gold_budget;
  for (int32_t id : c.current_items) {
    auto it = items.find(id);
    if (it == items.end()) continue;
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

  auto in_build = [&build](int32_t id) {
    return std::any_of(build.begin(), build.end(), [id](const Item* i) { return i->id == id; });
  };
  for (const auto& cand : candidates) {
    if (build.size() >= 6) break;
    if (in_build(cand.item->id)) continue;
    if (cost + cand.item->gold.total > budget) continue;
    build.push_back(cand.item);
    cost += cand.item->gold.total;
  }

  OptimalBuild out;
  int64_t total_cost = 0;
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
  return select_optimal_build(items, build_stat_weights(items, values, own_ids, enemy_ids), constraints);
}

void write_optimal_build(JsonWriter& w, const OptimalBuild& b) {
  w.begin_object();
  w.key("items").begin_array();
  for (const auto& i : b.items) write_item(w, i);
  w.end_array();
  w.key("total_stats");
  write_stat_vector(w, b.total_stats);
  w.key("total_cost").i64(b.total_cost);
  w.end_object();
}

std::string optimal_build_json(const OptimalBuild& b) {
  return json_text([&](JsonWriter& w) { write_optimal_build(w, b); });
}

}  // namespace korvane
