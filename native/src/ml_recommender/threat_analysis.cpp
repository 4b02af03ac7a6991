/*
 * Ranks enemies by gold lead over their own team's average plus a kill ratio, then splits them
 * into one primary threat, secondary threats and low threats. analyze_threats_and_builds runs the
 * whole path: it converts the inputs, calls analyze_enemy_threats, then has
 * classify_build_archetype find each entry's enemy again by champion id to add a build cluster.
 * The tier is worked out apart from the score, so the two can disagree. No state is carried from
 * one call to the next.
 */
#include "ml_recommender/threat_analysis.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "common/sort.hpp"
#include "common/text.hpp"

namespace korvane {
namespace {

// Inclusive lower bound for the secondary list. The top entry is not tested against it: it is
// primary whatever its score.
constexpr double kSecondaryThreshold = 3.0;

// An assist counts half a kill, and 0 deaths divide as 1: 4/0/6 gives 7.0 and 4/2/6 gives 3.5.
double kill_ratio(const ThreatEnemy& e) {
  return (double(e.kills) + 0.5 * double(e.assists)) / double(std::max(e.deaths, 1u));
}

bool has_tag(const std::vector<std::string>& tags, std::string_view t) {
  return std::find(tags.begin(), tags.end(), t) != tags.end();
}

struct BuildCluster {
  std::string_view name;
  // An initializer_list only points at its elements. They last as long as the table because each
  // list is initialised in place inside a static object.
  std::initializer_list<int64_t> items;
};

// Order decides ties in classify_build_archetype. Item 6665 is in both "tank" and "on_hit", so on
// its own it yields "tank".
const std::array<BuildCluster, 8>& build_clusters() {
  static const std::array<BuildCluster, 8> table{{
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

double role_factor(std::string_view position) {
  if (position == "BOTTOM") return 1.3;
  if (position == "MIDDLE") return 1.2;
  if (position == "JUNGLE") return 1.1;
  if (position == "UTILITY") return 0.6;
  return 1.0;
}

double enemy_threat_score(const ThreatEnemy& enemy, double reference_gold, double scaling_factor) {
  const double gold_term = (double(enemy.estimatedGold) - reference_gold) / 1000.0;
  // NaN also fails this comparison and becomes 1.0.
  const double s = scaling_factor > 0 ? scaling_factor : 1.0;
  // Role and scaling multiply the whole sum, so they push a negative score further down too.
  // Example: 2000 gold ahead, ratio 3, BOTTOM, scaling 1 gives (2 + 3) * 1.3 = 6.5.
  return (gold_term + kill_ratio(enemy)) * role_factor(enemy.position) * s;
}

ThreatTier threat_tier(const ThreatEnemy& enemy, double reference_gold) {
  const double lead = double(enemy.estimatedGold) - reference_gold;
  const double ratio = kill_ratio(enemy);
  // The tests run in order and both Fed tests come first: an enemy 1600 gold behind with 6/1/0 is
  // Fed, not Behind.
  if (lead > 2000) return ThreatTier::Fed;
  // The kill minimum keeps assists alone from counting as fed: 0/0/11 has a ratio of 5.5 but no
  // kills.
  if (enemy.kills > 2 && ratio > 5) return ThreatTier::Fed;
  if (lead < -1500) return ThreatTier::Behind;
  if (enemy.deaths > 3 && ratio < 0.5) return ThreatTier::Behind;
  return ThreatTier::Even;
}

ThreatAnalysis analyze_enemy_threats(const std::vector<ThreatEnemy>& enemies, const ChampionTagMap& champion_tags,
                                     const ChampionScalingMap& champion_scaling_factors) {
  ThreatAnalysis out;
  if (enemies.empty()) return out;

  double gold_sum = 0;
  for (const auto& e : enemies) gold_sum += double(e.estimatedGold);
  // The mean includes the enemy being scored, so a lone enemy has a lead of 0 and is scored on its
  // kill ratio.
  const double reference_gold = gold_sum / double(enemies.size());

  std::vector<EnemyThreat> entries;
  entries.reserve(enemies.size());
  for (const auto& e : enemies) {
    const std::string key = to_decimal(e.championId);
    EnemyThreat t;
    auto s = champion_scaling_factors.find(key);
    t.scalingFactor = s == champion_scaling_factors.end() ? 1.0 : s->second;
    auto tags = champion_tags.find(key);
    if (tags != champion_tags.end()) t.tags = tags->second;
    t.threatScore = enemy_threat_score(e, reference_gold, t.scalingFactor);
    t.threatTier = threat_tier(e, reference_gold);
    t.championId = e.championId;
    t.championName = e.championName;
    entries.push_back(std::move(t));
  }

  // Must come before the split below, which takes the first entry as primary.
  stable_sort_by_score_desc(entries, [](const EnemyThreat& t) { return t.threatScore; });

  for (const auto& t : entries) {
    auto& c = out.teamComposition;
    // Counts go by tag, not by champion: Fighter with Tank adds to both counts, and Assassin with
    // Mage adds 2 to magicCount.
    for (const auto& tag : t.tags) {
      if (tag == "Tank")
        ++c.tankCount;
      else if (tag == "Mage")
        ++c.magicCount;
      else if (tag == "Assassin")
        ++(has_tag(t.tags, "Mage") ? c.magicCount : c.physicalCount);
      else if (tag == "Fighter" || tag == "Marksman")
        ++c.physicalCount;
      else if (tag == "Support")
        c.hasHealing = c.hasShielding = true;
    }
  }
  auto& c = out.teamComposition;
  // Equal counts, also 0 and 0, give "mixed"; tankCount has no say.
  c.dominantDamage = c.physicalCount > c.magicCount ? "physical" : c.magicCount > c.physicalCount ? "magic" : "mixed";

  auto it = entries.begin();
  // Moving is fine here because the tags have been tallied, and the early return above guarantees
  // a first entry.
  out.primary = std::move(*it);
  for (++it; it != entries.end(); ++it)
    (it->threatScore >= kSecondaryThreshold ? out.secondary : out.lowThreat).push_back(std::move(*it));
  return out;
}

void classify_build_archetype(const std::vector<ThreatEnemy>& enemies, EnemyThreat& threat) {
  auto enemy = std::find_if(enemies.begin(), enemies.end(),
                            [&](const ThreatEnemy& e) { return e.championId == threat.championId; });
  if (enemy == enemies.end()) return;
  const BuildCluster* best = nullptr;
  size_t best_count = 0;
  for (const auto& c : build_clusters()) {
    size_t count = 0;
    // A repeated item counts once per copy.
    for (int64_t item : enemy->items)
      if (std::find(c.items.begin(), c.items.end(), item) != c.items.end()) ++count;
    // Strictly greater, so a later cluster with an equal count does not replace an earlier one,
    // and a count of 0 is not chosen.
    if (count > best_count) {
      best = &c;
      best_count = count;
    }
  }
  if (best)
    threat.buildCluster = std::string(best->name);
  else
    threat.buildCluster.reset();
}

ThreatAnalysis analyze_threats_and_builds(std::vector<ThreatAnalysisInput> inputs, const ChampionTagMap& champion_tags,
                                          const ChampionScalingMap& champion_scaling_factors) {
  std::vector<ThreatEnemy> enemies;
  enemies.reserve(inputs.size());
  // Leaves the inputs moved from; the lookups below read items from `enemies`, which therefore has
  // to stay intact.
  for (auto& in : inputs) enemies.push_back(to_threat_enemy(std::move(in)));
  ThreatAnalysis out = analyze_enemy_threats(enemies, champion_tags, champion_scaling_factors);
  if (out.primary) classify_build_archetype(enemies, *out.primary);
  for (auto& t : out.secondary) classify_build_archetype(enemies, t);
  for (auto& t : out.lowThreat) classify_build_archetype(enemies, t);
  return out;
}

}  // namespace korvane
