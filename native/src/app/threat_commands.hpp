#pragma once
// The commands get_threat_analysis, get_threat_recommendation and
// check_threat_recommender_available.
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "common/json_record.hpp"
#include "common/result.hpp"
#include "ml_recommender/threat_analysis.hpp"
#include "records/threat.hpp"
#include "records/threat_recommendation.hpp"

namespace korvane {

struct GetThreatAnalysisArgs {
  std::vector<ThreatAnalysisInput> enemies;
};

template <>
struct JsonRecord<GetThreatAnalysisArgs> {
  static constexpr std::string_view name = "struct GetThreatAnalysisArgs";
  static constexpr auto fields = std::tuple{field("enemies", &GetThreatAnalysisArgs::enemies)};
};

struct GetThreatRecommendationArgs {
  std::string role;
  int64_t enemyChampionId = 0;
  int32_t goldDiff = 0;
};

template <>
struct JsonRecord<GetThreatRecommendationArgs> {
  static constexpr std::string_view name = "struct GetThreatRecommendationArgs";
  static constexpr auto fields = std::tuple{
      field("role", &GetThreatRecommendationArgs::role),
      field("enemyChampionId", &GetThreatRecommendationArgs::enemyChampionId),
      field("goldDiff", &GetThreatRecommendationArgs::goldDiff),
  };
};

// analyze_threats_and_builds, holding champion_tags, then champion_scaling_factors.
ThreatAnalysis get_threat_analysis(AppState& s, GetThreatAnalysisArgs args);

// Without a recommender (the statistics file could not be opened) no lock is
// taken. Otherwise champion_tags is held over the whole query and the
// recommender's own lock only around it.
Result<ThreatRecommendation, std::string> get_threat_recommendation(AppState& s,
                                                                    const GetThreatRecommendationArgs& args);

bool check_threat_recommender_available(AppState& s);

}  // namespace korvane
