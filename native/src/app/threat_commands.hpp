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

// Negative counts and gold become 0, ids are widened; then every entry's build
// archetype is filled, primary first, then secondary, then lowThreat.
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

// Holds champion_tags, then champion_scaling_factors.
ThreatAnalysis get_threat_analysis(AppState& s, GetThreatAnalysisArgs args);

// Sets `threat.buildCluster` from the items of the first enemy with its
// champion id: the archetype with the most matching items (earlier wins a
// tie), none when nothing counts; left unchanged when no enemy matches.
void classify_build_archetype(const std::vector<ThreatEnemy>& enemies, EnemyThreat& threat);

// Without a recommender (the statistics file could not be opened) no lock is
// taken. Otherwise champion_tags is held over the whole query and the
// recommender's own lock only around it.
Result<ThreatRecommendation, std::string> get_threat_recommendation(AppState& s,
                                                                    const GetThreatRecommendationArgs& args);

bool check_threat_recommender_available(AppState& s);

}  // namespace korvane
