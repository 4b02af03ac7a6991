/*
 * Defines the value records that make up one build recommendation, and declares the functions that
 * name their enum values and write them as JSON. BuildRecommendation is the root: it holds the
 * enemy profile, the chosen items with their reasoning, the popular build and the debug data by
 * value, so copying it copies the whole tree. Members have defaults or start empty, and equality
 * compares member by member.
 */
#pragma once
// The answer of the match-statistics build recommender (get_recommendation).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_writer.hpp"
#include "db/item.hpp"

namespace korvane {

enum class Confidence { High, Medium, Low, VeryLow };
enum class DamageType { Ad, Ap, Mixed, True };
enum class TeamDamageClass { AdHeavy, ApHeavy, AdLeaning, ApLeaning, Mixed };

std::string_view confidence_json_name(Confidence c);              // "very_low"
std::string_view damage_type_json_name(DamageType t);             // "ad"
std::string_view team_damage_class_json_name(TeamDamageClass c);  // "ad_leaning"
std::string_view team_damage_class_label(TeamDamageClass c);      // "AD-leaning team"

// Shares are fractions 0..1.
struct DamageBreakdown {
  float physical_pct = 0;
  float magic_pct = 0;
  float true_pct = 0;
  uint32_t games = 0;
  // Floats are compared exactly here and in the records below, so results that differ only by
  // rounding are unequal.
  bool operator==(const DamageBreakdown&) const = default;
};

struct EnemyDamageInfo {
  std::string champion_name;
  std::string role;
  DamageType damage_type = DamageType::Ad;
  std::optional<DamageBreakdown> damage_breakdown;  // none when classified by name
  bool operator==(const EnemyDamageInfo&) const = default;
};

// Both counts are 8-bit and must stay within 0..255.
struct EnemyProfile {
  uint8_t ad_count = 0;
  uint8_t ap_count = 0;
  TeamDamageClass classification = TeamDamageClass::Mixed;
  std::vector<EnemyDamageInfo> enemies;
  bool operator==(const EnemyProfile&) const = default;
};

struct StatWeight {
  std::string stat_name;
  float value = 0;
  float weight = 0;
  bool operator==(const StatWeight&) const = default;
};

struct MatchupWinrate {
  std::string enemy_champion;
  // On a scale of 100, unlike the damage shares above: 52.5 here, not 0.525.
  float win_rate = 0;  // percent
  uint32_t games = 0;
  bool operator==(const MatchupWinrate&) const = default;
};

struct ItemReasoning {
  float efficiency_score = 0;
  std::vector<StatWeight> stat_contribution;
  std::vector<MatchupWinrate> matchup_winrates;
  std::string explanation;
  bool operator==(const ItemReasoning&) const = default;
};

struct RecommendedItem {
  Item item;
  // The default 0 already means boots, so an ordinary item needs its slot set explicitly.
  uint8_t slot = 0;  // 1-based; 0 for boots
  ItemReasoning reasoning;
  bool operator==(const RecommendedItem&) const = default;
};

struct PopularBuild {
  std::vector<Item> items;
  // Kept apart from items, so code that wants the full build must read both.
  std::optional<Item> boots;
  float win_rate = 0;  // percent
  uint32_t games = 0;
  std::string source;
  bool operator==(const PopularBuild&) const = default;
};

struct ScoringFactors {
  float popular_weight = 0;
  float matchup_weight = 0;
  int32_t min_matchup_games = 0;
  bool operator==(const ScoringFactors&) const = default;
};

struct RunnerUp {
  std::string item_name;
  int32_t item_id = 0;
  float score = 0;
  float popular_score = 0;
  float matchup_score = 0;
  std::string reason_excluded;
  bool operator==(const RunnerUp&) const = default;
};

struct RecommendationDebug {
  ScoringFactors scoring_factors;
  std::vector<StatWeight> stat_weights;
  std::vector<RunnerUp> runner_ups;
  bool operator==(const RecommendationDebug&) const = default;
};

struct BuildRecommendation {
  std::string champion_name;
  std::string role;
  EnemyProfile enemy_profile;
  std::vector<RecommendedItem> recommended_items;
  // Boots are not part of recommended_items; none means that no boots are recommended.
  std::optional<RecommendedItem> recommended_boots;
  PopularBuild popular_build;
  StatVector total_stats;
  int32_t total_cost = 0;
  // A difference of rates, not a ratio: 2.5 means 2.5 points, as between 50 and 52.5 percent.
  float win_rate_delta = 0;  // percentage points
  std::vector<std::string> summary;
  // An answer whose confidence was never set claims the least.
  Confidence confidence = Confidence::VeryLow;
  RecommendationDebug debug;
  // Equality reaches down through the nested records, debug data included. A new member joins the
  // comparison by itself, and a member type without == would make this operator unusable.
  bool operator==(const BuildRecommendation&) const = default;
};

// The writers take a JsonWriter owned by the caller, so one record can be placed inside another's
// output; build_recommendation_json returns a string instead.
void write_stat_weight(JsonWriter& w, const StatWeight& s);
void write_matchup_winrate(JsonWriter& w, const MatchupWinrate& m);
void write_recommended_item(JsonWriter& w, const RecommendedItem& r);
void write_enemy_profile(JsonWriter& w, const EnemyProfile& p);
void write_popular_build(JsonWriter& w, const PopularBuild& p);
void write_recommendation_debug(JsonWriter& w, const RecommendationDebug& d);
void write_build_recommendation(JsonWriter& w, const BuildRecommendation& b);
std::string build_recommendation_json(const BuildRecommendation& b);

}  // namespace korvane
