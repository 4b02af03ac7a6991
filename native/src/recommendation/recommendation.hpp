#pragma once
// The match-statistics build recommender, item gold efficiency and the
// gold-budget build optimiser. All arithmetic is single precision.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/json_writer.hpp"
#include "common/result.hpp"
#include "match_db/match_db.hpp"
#include "records/build.hpp"
#include "records/item.hpp"

namespace korvane {

// Item id -> item; ascending id is the enumeration order everywhere.
using ItemMap = std::map<int32_t, Item>;
// Champion identifier -> measured damage shares.
using DamageProfileMap = std::map<std::string, ChampionDamageProfile>;

struct RecommendationConfig {
  size_t max_items = 3;
  int32_t min_matchup_games = 2;
  float popular_weight = 0.5f;
};

// Popular build and matchup rows of `champion` in `role` against `enemies`,
// scored and picked. Errors are display texts.
Result<BuildRecommendation, std::string> recommend_build(const std::string& champion, const std::string& role,
                                                         const std::vector<std::string>& enemies, const MatchDb& db,
                                                         const ItemMap& items, const DamageProfileMap& profiles,
                                                         const RecommendationConfig& config);

// The item's notable stats, percentage stats times 100.
std::vector<StatWeight> describe_item_stats(const Item& item);

// Gold worth of one unit of a stat.
struct StatGoldValues {
  float health = 2.67f;
  float mana = 1.4f;
  float armor = 20.0f;
  float magic_resist = 18.0f;
  float attack_damage = 35.0f;
  float ability_power = 21.75f;
  float attack_speed = 25.0f;
  float ability_haste = 26.0f;
  float critical_chance = 40.0f;
  float lethality = 5.0f;
  float life_steal = 37.5f;
  float omnivamp = 52.0f;
  float move_speed = 12.0f;
  float health_regen = 3.0f;
  float mana_regen = 5.0f;
  float armor_pen_percent = 50.0f;
  float magic_penetration = 31.11f;
  float magic_pen_percent = 50.0f;
  float tenacity = 25.0f;
  float heal_shield_power = 52.5f;
};

// Priced stat value per gold, in percent; 0 when the gold total is below 1.
float gold_efficiency(const StatGoldValues& values, const Item& item);

struct BuildConstraints {
  std::vector<int32_t> current_items;
  std::vector<int32_t> excluded_items;
  int32_t gold_budget = 0;
  int32_t min_item_gold = 0;
};

// One weight per StatVector field except energy and slow_resist.
struct BuildStatWeights {
  float attack_damage = 0;
  float ability_power = 0;
  float attack_speed = 0;
  float critical_chance = 0;
  float critical_damage = 0;
  float armor_penetration = 0;
  float armor_pen_percent = 0;
  float magic_penetration = 0;
  float magic_pen_percent = 0;
  float lethality = 0;
  float on_hit_damage = 0;
  float health = 0;
  float armor = 0;
  float magic_resist = 0;
  float health_regen = 0;
  float mana = 0;
  float mana_regen = 0;
  float ability_haste = 0;
  float move_speed = 0;
  float move_speed_percent = 0;
  float life_steal = 0;
  float omnivamp = 0;
  float heal_shield_power = 0;
  float tenacity = 0;
  bool operator==(const BuildStatWeights&) const = default;
};

// Field-by-field sum; ids missing from the map add nothing.
StatVector sum_item_stats(const ItemMap& items, const std::vector<int32_t>& ids);
BuildStatWeights build_stat_weights(const ItemMap& items, const StatGoldValues& values,
                                    const std::vector<int32_t>& own_ids,
                                    const std::vector<std::vector<int32_t>>& enemy_ids);
float item_value_score(const Item& item, const BuildStatWeights& weights);
bool is_build_candidate(const BuildConstraints& constraints, const Item& item);
// Current items that fit, then the best-valued candidates, six items at most.
OptimalBuild select_optimal_build(const ItemMap& items, const BuildStatWeights& weights,
                                  const BuildConstraints& constraints);
OptimalBuild optimize_build(const ItemMap& items, const StatGoldValues& values, const std::vector<int32_t>& own_ids,
                            const std::vector<std::vector<int32_t>>& enemy_ids, const BuildConstraints& constraints);

}  // namespace korvane
