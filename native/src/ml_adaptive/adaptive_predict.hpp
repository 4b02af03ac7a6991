#pragma once
// Next-item prediction from a live-game snapshot: one feature row per candidate
// the player does not own, scored by the adaptive model and explained.
#include <cstdint>
#include <string>
#include <vector>

#include "ml_adaptive/adaptive_model.hpp"
#include "ml_adaptive/adaptive_profile.hpp"
#include "records/adaptive.hpp"
#include "records/live.hpp"

namespace korvane {

// Column names of the feature row, by index.
inline constexpr size_t kColGameMinute = 1;
inline constexpr size_t kColChampionClasses = 12;
inline constexpr size_t kColThreats = 52;
inline constexpr size_t kColItemGivesAd = 57;
inline constexpr size_t kColItemCost = 62;
inline constexpr size_t kColRoles = 63;
inline constexpr size_t kRankedThreats = 5;

struct DamageLean {
  float physical = 0.5f;
  float magic = 0.5f;
};
DamageLean champion_damage_lean(int32_t champion_id);

// The full row for one candidate (null facts: a candidate without an entry).
AdaptiveFeatures adaptive_feature_row(const LiveGameState& state, const AdaptiveItemInfo* info);

float adaptive_confidence(double game_time, int32_t my_gold);
GameContext game_context(double game_time, int32_t my_gold);

// At most `count` scored candidates, most probable first.
std::vector<AdaptiveItemRecommendation> predict_adaptive_items(const AdaptiveModel& model, const LiveGameState& state,
                                                               size_t count);

}  // namespace korvane
