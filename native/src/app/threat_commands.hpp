#pragma once
// Bodies of the commands get_threat_analysis and get_threat_recommendation.
// The caller holds the locks: champion_tags, then champion_scaling_factors
// (analysis) or champion_tags, then the threat recommender (recommendation).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "db/threat_records.hpp"
#include "ml_recommender/threat_analysis.hpp"
#include "threat_recommender/threat_recommender.hpp"

namespace korvane {

// Negative counts and gold become 0, ids are widened; then every entry's build
// archetype is filled, primary first, then secondary, then lowThreat.
ThreatAnalysis get_threat_analysis(std::vector<ThreatAnalysisInput> enemies, const ChampionTagMap& champion_tags,
                                   const ChampionScalingMap& champion_scaling_factors);

// Sets `threat.buildCluster` from the items of the first enemy with its
// champion id: the archetype with the most matching items (earlier wins a
// tie); left unchanged when no enemy matches or nothing counts.
void classify_build_archetype(const std::vector<ThreatEnemy>& enemies, EnemyThreat& threat);

// `recommender` is null when the statistics file could not be opened.
Result<ThreatRecommendation, std::string> get_threat_recommendation(const ThreatRecommender* recommender,
                                                                    const ChampionTagMap& champion_tags,
                                                                    std::string_view role, int64_t enemy_champion_id,
                                                                    int32_t gold_diff);

}  // namespace korvane
