/*
 * Holds plain value records and, beside each, a compile-time table pairing JSON key strings with
 * member pointers, so serialisation is driven by the tables and not by code in the structs.
 * AdaptiveRecommendation is the root: it holds a list of item recommendations, and each of those
 * carries its own threats and composition summary. Leaf records come first because a struct held
 * by value must be complete, and a JsonRecord specialisation must be declared before anything
 * instantiates it.
 */
#pragma once
// The adaptive model's next-item answer: scored items, the threats they counter
// and the game context they were scored in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.hpp"

namespace korvane {

// A default-constructed summary has zero ratios and counts with the pattern "mixed", so one that
// was never filled in still reads as a valid pattern.
struct CompositionSummary {
  float physicalRatio = 0;
  float magicRatio = 0;
  int32_t tankCount = 0;
  int32_t assassinCount = 0;
  std::string dominantPattern = "mixed";
  bool operator==(const CompositionSummary&) const = default;
};

// The keys are string literals independent of the members: renaming a member leaves its key
// unchanged, while a member added to the struct stays out of this table until it gets a row.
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
  // Compares threatContribution exactly, with no tolerance for rounding.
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
  // Stored per item and not once in the root, so an answer with three items holds three summaries,
  // and nothing here makes them agree.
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
  // Stays in the answer unless the producer overwrites it.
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

}  // namespace korvane
