#pragma once
// Bodies of the commands get_threat_analysis and get_threat_recommendation.
// For the analysis the caller holds champion_tags, then champion_scaling_factors.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/locks.hpp"
#include "common/result.hpp"
#include "ml_recommender/threat_analysis.hpp"
#include "records/threat.hpp"
#include "threat_recommender/threat_recommender.hpp"

namespace korvane {

// Negative counts and gold become 0, ids are widened; then every entry's build
// archetype is filled, primary first, then secondary, then lowThreat.
ThreatAnalysis get_threat_analysis(std::vector<ThreatAnalysisInput> enemies, const ChampionTagMap& champion_tags,
                                   const ChampionScalingMap& champion_scaling_factors);

// Sets `threat.buildCluster` from the items of the first enemy with its
// champion id: the archetype with the most matching items (earlier wins a
// tie), none when nothing counts; left unchanged when no enemy matches.
void classify_build_archetype(const std::vector<ThreatEnemy>& enemies, EnemyThreat& threat);

// `recommender` is null when the statistics file could not be opened; then no
// lock is taken. Otherwise champion_tags is held over the whole query and the
// recommender's own lock only around it.
Result<ThreatRecommendation, std::string> get_threat_recommendation(PoisonLocked<ThreatRecommender>* recommender,
                                                                    FairLocked<ChampionTagMap>& champion_tags,
                                                                    std::string_view role, int64_t enemy_champion_id,
                                                                    int32_t gold_diff);

}  // namespace korvane
