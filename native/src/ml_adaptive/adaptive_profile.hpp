#pragma once
// What kind of threat each enemy is, how much it weighs, and the words that
// explain an adaptive recommendation.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ml_adaptive/adaptive_model.hpp"
#include "records/adaptive.hpp"
#include "records/live.hpp"

namespace korvane {

// In this fixed order (also the order of the champion-class feature columns).
inline constexpr std::array<std::string_view, 8> kChampionClassKeys = {
    "ad_assassin", "ap_assassin", "ad_bruiser", "ap_bruiser", "tank", "adc", "mage", "enchanter"};

enum class DefenceType { None, Armor, MagicResist, Health };

// `position` upper-cased for a comparison with the ASCII role words: ASCII
// letters and the few other characters whose Unicode upper case is ASCII
// (dotless i, long s, sharp s, the Latin ligatures) are mapped; every other
// character is kept as it is, since its upper case can never match.
std::string position_upper(std::string_view position);

// Index into kChampionClassKeys.
size_t champion_class_index(int32_t champion_id);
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
