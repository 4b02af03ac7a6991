/*
 * Answers the threat commands from the champion tables and the optional threat recommender in the
 * application state. Locks are taken with champion_tags first, and the guards release them in
 * reverse order on return.
 */
#include "app/threat_commands.hpp"

#include <utility>

#include "common/text.hpp"

namespace korvane {

ThreatAnalysis get_threat_analysis(AppState& s, GetThreatAnalysisArgs args) {
  auto tags = s.champion_tags.lock();
  auto factors = s.champion_scaling_factors.lock();
  return analyze_threats_and_builds(std::move(args.enemies), *tags, *factors);
}

Result<ThreatRecommendation, std::string> get_threat_recommendation(AppState& s,
                                                                    const GetThreatRecommendationArgs& args) {
  if (s.threat_recommender == nullptr) return err(std::string("Threat recommender not available"));
  auto tags = s.champion_tags.lock();
  static const std::vector<std::string> no_tags;
  // The tag table is keyed by decimal text, so id 157 is looked up as "157". An unknown champion
  // is classified from an empty tag list instead of failing.
  auto it = tags->find(to_decimal(args.enemyChampionId));
  const std::string threat_class = classify_threat_archetype(it == tags->end() ? no_tags : it->second);
  auto rec = s.threat_recommender->lock();
  // Poisoning lasts for the rest of the run, so after one failure inside the lock each later
  // request ends here.
  if (rec.poisoned()) return err(fill("Failed to lock threat recommender: {}", {kPoisonedLockText}));
  return recommend_for_threat(*rec, args.role, threat_class, args.goldDiff);
}

bool check_threat_recommender_available(AppState& s) {
  return s.threat_recommender != nullptr;
}

}  // namespace korvane
