#pragma once
// Next-item prediction from a live-game snapshot: one feature row per candidate
// the player does not own, scored by the adaptive model and explained.
#include <cstdint>
#include <string>
#include <vector>

#include "common/json_record.hpp"
#include "db/live_records.hpp"
#include "ml_adaptive/adaptive_model.hpp"
#include "ml_adaptive/adaptive_profile.hpp"

namespace korvane {

struct GameContext {
  std::string gamePhase;  // "early", "mid", "late"
  std::string goldState;  // "behind", "even", "ahead"
  bool operator==(const GameContext&) const = default;
};

template <>
struct JsonRecord<GameContext> {
  static constexpr std::string_view name = "struct GameContext";
  static constexpr auto fields = std::tuple{
      field("gamePhase", &GameContext::gamePhase),
      field("goldState", &GameContext::goldState),
  };
};

struct AdaptiveItemRecommendation {
  int32_t itemId = 0;
  float winProbability = 0;
  float deltaVsBaseline = 0;
  float confidence = 0;
  std::string reasoning;
  std::vector<AdaptiveThreat> counteredThreats;
  CompositionSummary compositionSummary;
  std::string recommendationReason;
};

template <>
struct JsonRecord<AdaptiveItemRecommendation> {
  static constexpr std::string_view name = "struct AdaptiveItemRecommendation";
  static constexpr auto fields = std::tuple{
      field("itemId", &AdaptiveItemRecommendation::itemId),
      field("winProbability", &AdaptiveItemRecommendation::winProbability),
      field("deltaVsBaseline", &AdaptiveItemRecommendation::deltaVsBaseline),
      field("confidence", &AdaptiveItemRecommendation::confidence),
      field("reasoning", &AdaptiveItemRecommendation::reasoning),
      field("counteredThreats", &AdaptiveItemRecommendation::counteredThreats),
      field("compositionSummary", &AdaptiveItemRecommendation::compositionSummary),
      field("recommendationReason", &AdaptiveItemRecommendation::recommendationReason),
  };
};

struct AdaptiveRecommendation {
  std::vector<AdaptiveItemRecommendation> items;
  std::string modelVersion = "1.0.0";
  GameContext gameContext;
};

template <>
struct JsonRecord<AdaptiveRecommendation> {
  static constexpr std::string_view name = "struct AdaptiveRecommendation";
  static constexpr auto fields = std::tuple{
      field("items", &AdaptiveRecommendation::items),
      field("modelVersion", &AdaptiveRecommendation::modelVersion),
      field("gameContext", &AdaptiveRecommendation::gameContext),
  };
};

// Column names of the feature row, by index.
inline constexpr size_t kColGameMinute = 1;
inline constexpr size_t kColArchetypes = 12;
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
