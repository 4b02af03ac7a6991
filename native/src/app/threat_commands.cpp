#include "app/threat_commands.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "common/text.hpp"

namespace korvane {
namespace {

struct BuildArchetype {
  std::string_view name;
  std::initializer_list<int64_t> items;
};

const std::array<BuildArchetype, 8>& build_archetypes() {
  static const std::array<BuildArchetype, 8> table{{
      {"lethality", {6691, 6693, 3142, 6676, 3814, 6694}},
      {"bruiser", {6631, 6630, 3071, 3053, 6333, 3156}},
      {"tank", {3083, 3143, 3075, 3742, 3065, 4401, 6665}},
      {"ap_burst", {6655, 4645, 3089, 4628, 3135, 3100}},
      {"ap_sustained", {6653, 3116, 3152, 3165, 6657}},
      {"crit", {3031, 3094, 3085, 3046, 3095, 6672, 6673}},
      {"on_hit", {3153, 3124, 3091, 6665, 3115}},
      {"enchanter", {6617, 6616, 3504, 3011, 3222}},
  }};
  return table;
}

uint32_t non_negative(int32_t v) {
  return v < 0 ? 0u : static_cast<uint32_t>(v);
}

ThreatEnemy to_threat_enemy(ThreatAnalysisInput&& in) {
  ThreatEnemy e;
  e.championId = in.championId;
  e.championName = std::move(in.championName);
  e.position = std::move(in.position);
  e.kills = non_negative(in.kills);
  e.deaths = non_negative(in.deaths);
  e.assists = non_negative(in.assists);
  e.estimatedGold = non_negative(in.estimatedGold);
  e.items.assign(in.items.begin(), in.items.end());
  return e;
}

}  // namespace

void classify_build_archetype(const std::vector<ThreatEnemy>& enemies, EnemyThreat& threat) {
  auto enemy = std::find_if(enemies.begin(), enemies.end(),
                            [&](const ThreatEnemy& e) { return e.championId == threat.championId; });
  if (enemy == enemies.end()) return;
  const BuildArchetype* best = nullptr;
  size_t best_count = 0;
  for (const auto& a : build_archetypes()) {
    size_t count = 0;
    for (int64_t item : enemy->items)
      if (std::find(a.items.begin(), a.items.end(), item) != a.items.end()) ++count;
    if (count > best_count) {
      best = &a;
      best_count = count;
    }
  }
  if (best)
    threat.buildCluster = std::string(best->name);
  else
    threat.buildCluster.reset();
}

ThreatAnalysis get_threat_analysis(AppState& s, GetThreatAnalysisArgs args) {
  auto tags = s.champion_tags.lock();
  auto factors = s.champion_scaling_factors.lock();
  std::vector<ThreatEnemy> list;
  list.reserve(args.enemies.size());
  for (auto& in : args.enemies) list.push_back(to_threat_enemy(std::move(in)));
  ThreatAnalysis out = analyze_enemy_threats(list, *tags, *factors);
  if (out.primary) classify_build_archetype(list, *out.primary);
  for (auto& t : out.secondary) classify_build_archetype(list, t);
  for (auto& t : out.lowThreat) classify_build_archetype(list, t);
  return out;
}

Result<ThreatRecommendation, std::string> get_threat_recommendation(AppState& s,
                                                                    const GetThreatRecommendationArgs& args) {
  if (s.threat_recommender == nullptr) return err(std::string("Threat recommender not available"));
  auto tags = s.champion_tags.lock();
  static const std::vector<std::string> no_tags;
  auto it = tags->find(to_decimal(args.enemyChampionId));
  const std::string archetype = classify_threat_archetype(it == tags->end() ? no_tags : it->second);
  auto rec = s.threat_recommender->lock();
  if (rec.poisoned()) return err(fill("Failed to lock threat recommender: {}", {kPoisonedLockText}));
  return recommend_for_threat(*rec, args.role, archetype, args.goldDiff);
}

bool check_threat_recommender_available(AppState& s) {
  return s.threat_recommender != nullptr;
}

}  // namespace korvane
