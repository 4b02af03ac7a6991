/*
 * Holds the data returned by two builders: BuildRecommendation for the match-statistics
 * recommender and OptimalBuild for the gold-budget optimiser. Enums get a value-to-string table
 * and structs a table of keys and member pointers, from which the JSON form is made. Nested
 * records come before the ones that hold them. Units differ between neighbours: damage shares are
 * fractions, while win rates are percent. No code here keeps related fields in step, so counts,
 * totals and lists must be filled consistently by the producer.
 */
#pragma once
// The answer of the match-statistics build recommender (get_recommendation).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.hpp"
#include "records/item.hpp"

namespace korvane {

// High has the value 0, so a value-initialised Confidence{} means High; BuildRecommendation starts
// at VeryLow only because it names that default.
enum class Confidence { High, Medium, Low, VeryLow };
enum class DamageType { Ad, Ap, Mixed, True };
// A new class needs a row in kTeamDamageClasses and a larger count there; the JSON table and the
// label lookup both read that array.
enum class TeamDamageClass { AdHeavy, ApHeavy, AdLeaning, ApLeaning, Mixed };

// The JSON text is spelled out here and need not match the enumerator: VeryLow becomes "very_low".
// A new enumerator needs its own row, and the compiler does not check the table against the enum.
template <>
struct JsonEnum<Confidence> {
  static constexpr std::array values = {
      std::pair{Confidence::High, std::string_view("high")},
      std::pair{Confidence::Medium, std::string_view("medium")},
      std::pair{Confidence::Low, std::string_view("low")},
      std::pair{Confidence::VeryLow, std::string_view("very_low")},
  };
};

template <>
struct JsonEnum<DamageType> {
  static constexpr std::array values = {
      std::pair{DamageType::Ad, std::string_view("ad")},
      std::pair{DamageType::Ap, std::string_view("ap")},
      std::pair{DamageType::Mixed, std::string_view("mixed")},
      std::pair{DamageType::True, std::string_view("true")},
  };
};

// Rows are filled by position, and json and label have the same type, so swapping the two still
// compiles but exchanges the JSON value with the display text.
struct TeamDamageClassTexts {
  TeamDamageClass value;
  std::string_view json;
  std::string_view label;
};

// The count must match the rows. A sixth row with a count of 5 fails to compile, but a count of 6
// with five rows compiles and adds a zeroed row: AdHeavy with empty texts.
inline constexpr std::array<TeamDamageClassTexts, 5> kTeamDamageClasses = {{
    {TeamDamageClass::AdHeavy, "ad_heavy", "heavy AD team"},
    {TeamDamageClass::ApHeavy, "ap_heavy", "heavy AP team"},
    {TeamDamageClass::AdLeaning, "ad_leaning", "AD-leaning team"},
    {TeamDamageClass::ApLeaning, "ap_leaning", "AP-leaning team"},
    {TeamDamageClass::Mixed, "mixed", "mixed damage team"},
}};

template <>
struct JsonEnum<TeamDamageClass> {
  // The lambda runs at compile time and keeps the first two columns of the shared table:
  // {AdLeaning, "ad_leaning", "AD-leaning team"} becomes {AdLeaning, "ad_leaning"}. The size is
  // taken from the table, so it follows when rows are added.
  static constexpr auto values = [] {
    std::array<std::pair<TeamDamageClass, std::string_view>, kTeamDamageClasses.size()> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = {kTeamDamageClasses[i].value, kTeamDamageClasses[i].json};
    return out;
  }();
};

// "AD-leaning team"
inline std::string_view team_damage_class_label(TeamDamageClass c) {
  // The first matching row wins. The returned view points at a string literal, so it stays valid
  // for the whole run.
  for (const auto& t : kTeamDamageClasses)
    if (t.value == c) return t.label;
  // Reached for a value without a row. The text repeats the label of the Mixed row and has to be
  // changed together with it.
  return "mixed damage team";
}

// Shares are fractions 0..1.
struct DamageBreakdown {
  // A share of 0.65 means 65%, unlike the win_rate fields further down, where 65% is stored as 65.
  float physical_pct = 0;
  float magic_pct = 0;
  float true_pct = 0;
  uint32_t games = 0;
  bool operator==(const DamageBreakdown&) const = default;
};

template <>
struct JsonRecord<DamageBreakdown> {
  static constexpr std::string_view name = "struct DamageBreakdown";
  static constexpr auto fields = std::tuple{
      field("physical_pct", &DamageBreakdown::physical_pct),
      field("magic_pct", &DamageBreakdown::magic_pct),
      field("true_pct", &DamageBreakdown::true_pct),
      field("games", &DamageBreakdown::games),
  };
};

struct EnemyDamageInfo {
  std::string champion_name;
  std::string role;
  // Ad is the default, so an entry whose type was never set cannot be told from an AD champion.
  DamageType damage_type = DamageType::Ad;
  std::optional<DamageBreakdown> damage_breakdown;  // none when classified by name
  bool operator==(const EnemyDamageInfo&) const = default;
};

template <>
struct JsonRecord<EnemyDamageInfo> {
  static constexpr std::string_view name = "struct EnemyDamageInfo";
  static constexpr auto fields = std::tuple{
      field("champion_name", &EnemyDamageInfo::champion_name),
      field("role", &EnemyDamageInfo::role),
      field("damage_type", &EnemyDamageInfo::damage_type),
      optional_field("damage_breakdown", &EnemyDamageInfo::damage_breakdown),
  };
};

struct EnemyProfile {
  // The counts are stored, not derived from enemies, so a change to the list must update them and
  // the classification as well.
  uint8_t ad_count = 0;
  uint8_t ap_count = 0;
  TeamDamageClass classification = TeamDamageClass::Mixed;
  std::vector<EnemyDamageInfo> enemies;
  bool operator==(const EnemyProfile&) const = default;
};

template <>
struct JsonRecord<EnemyProfile> {
  static constexpr std::string_view name = "struct EnemyProfile";
  static constexpr auto fields = std::tuple{
      field("ad_count", &EnemyProfile::ad_count),
      field("ap_count", &EnemyProfile::ap_count),
      field("classification", &EnemyProfile::classification),
      field("enemies", &EnemyProfile::enemies),
  };
};

// Serves both the stat contribution of a single item and the weights in the debug record.
// describe_item_stats multiplies percentage stats by 100, so 0.25 arrives here as 25.
struct StatWeight {
  std::string stat_name;
  float value = 0;
  float weight = 0;
  bool operator==(const StatWeight&) const = default;
};

template <>
struct JsonRecord<StatWeight> {
  static constexpr std::string_view name = "struct StatWeight";
  static constexpr auto fields = std::tuple{
      field("stat_name", &StatWeight::stat_name),
      field("value", &StatWeight::value),
      field("weight", &StatWeight::weight),
  };
};

struct MatchupWinrate {
  std::string enemy_champion;
  float win_rate = 0;  // percent
  // Needed to judge the rate: one win in two games and fifty wins in a hundred both give a
  // win_rate of 50.
  uint32_t games = 0;
  bool operator==(const MatchupWinrate&) const = default;
};

template <>
struct JsonRecord<MatchupWinrate> {
  static constexpr std::string_view name = "struct MatchupWinrate";
  static constexpr auto fields = std::tuple{
      field("enemy_champion", &MatchupWinrate::enemy_champion),
      field("win_rate", &MatchupWinrate::win_rate),
      field("games", &MatchupWinrate::games),
  };
};

struct ItemReasoning {
  float efficiency_score = 0;
  std::vector<StatWeight> stat_contribution;
  std::vector<MatchupWinrate> matchup_winrates;
  std::string explanation;
  bool operator==(const ItemReasoning&) const = default;
};

template <>
struct JsonRecord<ItemReasoning> {
  static constexpr std::string_view name = "struct ItemReasoning";
  static constexpr auto fields = std::tuple{
      field("efficiency_score", &ItemReasoning::efficiency_score),
      field("stat_contribution", &ItemReasoning::stat_contribution),
      field("matchup_winrates", &ItemReasoning::matchup_winrates),
      field("explanation", &ItemReasoning::explanation),
  };
};

struct RecommendedItem {
  // A full item held by value, not an id, so the answer can be read without an ItemMap.
  Item item;
  uint8_t slot = 0;  // 1-based; 0 for boots
  ItemReasoning reasoning;
  bool operator==(const RecommendedItem&) const = default;
};

template <>
struct JsonRecord<RecommendedItem> {
  static constexpr std::string_view name = "struct RecommendedItem";
  static constexpr auto fields = std::tuple{
      field("item", &RecommendedItem::item),
      field("slot", &RecommendedItem::slot),
      field("reasoning", &RecommendedItem::reasoning),
  };
};

struct PopularBuild {
  std::vector<Item> items;
  // Held beside items, so code that needs the whole build has to look at both members.
  std::optional<Item> boots;
  float win_rate = 0;  // percent
  uint32_t games = 0;
  std::string source;
  bool operator==(const PopularBuild&) const = default;
};

template <>
struct JsonRecord<PopularBuild> {
  static constexpr std::string_view name = "struct PopularBuild";
  static constexpr auto fields = std::tuple{
      field("items", &PopularBuild::items),       optional_field("boots", &PopularBuild::boots),
      field("win_rate", &PopularBuild::win_rate), field("games", &PopularBuild::games),
      field("source", &PopularBuild::source),
  };
};

// The zeros are not the recommender's defaults: RecommendationConfig starts with popular_weight
// 0.5 and min_matchup_games 2. These fields show the values in use only if the producer sets them.
struct ScoringFactors {
  float popular_weight = 0;
  float matchup_weight = 0;
  int32_t min_matchup_games = 0;
  bool operator==(const ScoringFactors&) const = default;
};

template <>
struct JsonRecord<ScoringFactors> {
  static constexpr std::string_view name = "struct ScoringFactors";
  static constexpr auto fields = std::tuple{
      field("popular_weight", &ScoringFactors::popular_weight),
      field("matchup_weight", &ScoringFactors::matchup_weight),
      field("min_matchup_games", &ScoringFactors::min_matchup_games),
  };
};

// Carries just the name and id where RecommendedItem holds a whole Item, so further details need a
// lookup by item_id.
struct RunnerUp {
  std::string item_name;
  int32_t item_id = 0;
  // Stored separately from the two partial scores below; nothing here recomputes it from them.
  float score = 0;
  float popular_score = 0;
  float matchup_score = 0;
  std::string reason_excluded;
  bool operator==(const RunnerUp&) const = default;
};

template <>
struct JsonRecord<RunnerUp> {
  static constexpr std::string_view name = "struct RunnerUp";
  static constexpr auto fields = std::tuple{
      field("item_name", &RunnerUp::item_name),
      field("item_id", &RunnerUp::item_id),
      field("score", &RunnerUp::score),
      field("popular_score", &RunnerUp::popular_score),
      field("matchup_score", &RunnerUp::matchup_score),
      field("reason_excluded", &RunnerUp::reason_excluded),
  };
};

struct RecommendationDebug {
  ScoringFactors scoring_factors;
  std::vector<StatWeight> stat_weights;
  std::vector<RunnerUp> runner_ups;
  bool operator==(const RecommendationDebug&) const = default;
};

template <>
struct JsonRecord<RecommendationDebug> {
  static constexpr std::string_view name = "struct RecommendationDebug";
  static constexpr auto fields = std::tuple{
      field("scoring_factors", &RecommendationDebug::scoring_factors),
      field("stat_weights", &RecommendationDebug::stat_weights),
      field("runner_ups", &RecommendationDebug::runner_ups),
  };
};

struct BuildRecommendation {
  std::string champion_name;
  std::string role;
  EnemyProfile enemy_profile;
  std::vector<RecommendedItem> recommended_items;
  std::optional<RecommendedItem> recommended_boots;
  PopularBuild popular_build;
  // Totals are stored, not computed on access: after a change to the recommended items,
  // total_stats and total_cost must be set again.
  StatVector total_stats;
  int32_t total_cost = 0;
  // A move from 50 to 52.5 percent is 2.5 here, not the relative gain of 5 percent.
  float win_rate_delta = 0;  // percentage points
  std::vector<std::string> summary;
  Confidence confidence = Confidence::VeryLow;
  RecommendationDebug debug;
  // Walks the whole tree and compares floats exactly, so a single NaN makes a record unequal even
  // to itself. Item and StatVector must be comparable too, or this operator is deleted.
  bool operator==(const BuildRecommendation&) const = default;
};

// The std::optional member is listed through optional_field and the others through field; keep to
// that split when a member's type changes.
template <>
struct JsonRecord<BuildRecommendation> {
  static constexpr std::string_view name = "struct BuildRecommendation";
  static constexpr auto fields = std::tuple{
      field("champion_name", &BuildRecommendation::champion_name),
      field("role", &BuildRecommendation::role),
      field("enemy_profile", &BuildRecommendation::enemy_profile),
      field("recommended_items", &BuildRecommendation::recommended_items),
      optional_field("recommended_boots", &BuildRecommendation::recommended_boots),
      field("popular_build", &BuildRecommendation::popular_build),
      field("total_stats", &BuildRecommendation::total_stats),
      field("total_cost", &BuildRecommendation::total_cost),
      field("win_rate_delta", &BuildRecommendation::win_rate_delta),
      field("summary", &BuildRecommendation::summary),
      field("confidence", &BuildRecommendation::confidence),
      field("debug", &BuildRecommendation::debug),
  };
};

// The gold-budget optimiser's build.
struct OptimalBuild {
  // select_optimal_build puts the current items that fit first and then the best-valued
  // candidates, six at most, so the order carries meaning.
  std::vector<Item> items;
  StatVector total_stats;
  int32_t total_cost = 0;
  bool operator==(const OptimalBuild&) const = default;
};

template <>
struct JsonRecord<OptimalBuild> {
  static constexpr std::string_view name = "struct OptimalBuild";
  static constexpr auto fields = std::tuple{
      field("items", &OptimalBuild::items),
      field("total_stats", &OptimalBuild::total_stats),
      field("total_cost", &OptimalBuild::total_cost),
  };
};

}  // namespace korvane
