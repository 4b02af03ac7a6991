#pragma once
// Ranks the enemies of a live game by how dangerous they are now, sums up
// the enemy team's make-up from champion class tags and names each enemy's
// build cluster from its items.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ml_recommender/model.hpp"
#include "records/threat.hpp"

namespace korvane {

struct ThreatEnemy {
  int64_t championId = 0;  // its decimal text keys both maps
  std::string championName;
  std::string position;
  uint32_t kills = 0;
  uint32_t deaths = 0;
  uint32_t assists = 0;
  uint32_t estimatedGold = 0;
  std::vector<int64_t> items;
};

// The model's champion maps, keyed by the champion id in decimal.
using ChampionTagMap = TextMap<std::vector<std::string>>;
using ChampionScalingMap = TextMap<double>;

// 1.3 BOTTOM, 1.2 MIDDLE, 1.1 JUNGLE, 0.6 UTILITY, 1.0 otherwise (exact match).
double role_factor(std::string_view position);

// (gold lead / 1000 + kill ratio) x role factor x scaling (1.0 when not above 0).
double enemy_threat_score(const ThreatEnemy& enemy, double reference_gold, double scaling_factor);

// fed / behind from gold lead and kill ratio; role and scaling play no part.
ThreatTier threat_tier(const ThreatEnemy& enemy, double reference_gold);

// Entries come back with buildCluster absent and a neutral damage profile.
ThreatAnalysis analyze_enemy_threats(const std::vector<ThreatEnemy>& enemies, const ChampionTagMap& champion_tags,
                                     const ChampionScalingMap& champion_scaling_factors);

// Sets `threat.buildCluster` from the items of the first enemy with its
// champion id: the cluster with the most matching items (earlier wins a tie),
// none when nothing counts; left unchanged when no enemy matches.
void classify_build_archetype(const std::vector<ThreatEnemy>& enemies, EnemyThreat& threat);

// The inputs as enemies (negative counts and gold become 0, ids are widened),
// analyze_enemy_threats over them, then every entry's build cluster: primary,
// then secondary, then lowThreat.
ThreatAnalysis analyze_threats_and_builds(std::vector<ThreatAnalysisInput> inputs, const ChampionTagMap& champion_tags,
                                          const ChampionScalingMap& champion_scaling_factors);

}  // namespace korvane
