#pragma once
// What kind of threat each enemy is, how much it weighs, and the words that
// explain an adaptive recommendation.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.hpp"
#include "db/live_records.hpp"
#include "ml_adaptive/adaptive_model.hpp"

namespace korvane {

// In this fixed order (also the order of the archetype feature columns).
inline constexpr std::array<std::string_view, 8> kArchetypeKeys = {
    "ad_assassin", "ap_assassin", "ad_bruiser", "ap_bruiser", "tank", "adc", "mage", "enchanter"};

struct CompositionSummary {
  float physicalRatio = 0;
  float magicRatio = 0;
  int32_t tankCount = 0;
  int32_t assassinCount = 0;
  std::string dominantPattern = "mixed";
  bool operator==(const CompositionSummary&) const = default;
};

template <>
struct JsonRecord<CompositionSummary> {
  static constexpr std::string_view name = "struct CompositionSummary";
  static constexpr auto fields = std::tuple{
      field("physicalRatio", &CompositionSummary::physicalRatio),
      field("magicRatio", &CompositionSummary::magicRatio),
      field("tankCount", &CompositionSummary::tankCount),
      field("assassinCount", &CompositionSummary::assassinCount),
      field("dominantPattern", &CompositionSummary::dominantPattern),
  };
};

struct AdaptiveThreat {
  int32_t championId = 0;
  std::string championName;
  std::string archetype;
  float threatContribution = 0;
  bool isPrimary = false;
  bool operator==(const AdaptiveThreat&) const = default;
};

template <>
struct JsonRecord<AdaptiveThreat> {
  static constexpr std::string_view name = "struct AdaptiveThreat";
  static constexpr auto fields = std::tuple{
      field("championId", &AdaptiveThreat::championId),
      field("championName", &AdaptiveThreat::championName),
      field("archetype", &AdaptiveThreat::archetype),
      field("threatContribution", &AdaptiveThreat::threatContribution),
      field("isPrimary", &AdaptiveThreat::isPrimary),
  };
};

enum class DefenceType { None, Armor, MagicResist, Health };

// `position` upper-cased for a comparison with the ASCII role words: ASCII
// letters and the few other characters whose Unicode upper case is ASCII
// (dotless i, long s, sharp s, the Latin ligatures) are mapped; every other
// character is kept as it is, since its upper case can never match.
std::string position_upper(std::string_view position);

// Index into kArchetypeKeys.
size_t champion_archetype_index(int32_t champion_id);
std::string_view champion_archetype(int32_t champion_id);
float role_threat_weight(const EnemyState& enemy);
CompositionSummary summarize_composition(const std::vector<EnemyState>& enemies);
std::string_view game_phase_words(double game_time);
std::string_view gold_state_words(int32_t my_gold);
std::string_view item_category(const AdaptiveItemInfo* info);
std::string reasoning_text(float delta, std::string_view phase, std::string_view gold_state, std::string_view category);
DefenceType item_defence_type(uint32_t item_id);
// `weights` holds one weight per enemy, in the same order.
std::vector<AdaptiveThreat> countered_threats(uint32_t item_id, const std::vector<EnemyState>& enemies,
                                              const std::vector<float>& weights);
std::string recommendation_reason(uint32_t item_id, const CompositionSummary& summary, size_t countered);

}  // namespace korvane
