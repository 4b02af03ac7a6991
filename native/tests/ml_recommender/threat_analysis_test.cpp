/*
 * Checks how enemy champions are scored, ranked and described as threats. The helpers build
 * ThreatEnemy values, analyze_enemy_threats ranks them with a tag map and a scaling map keyed by
 * champion id as text, and the tests read the primary, secondary and low lists of the result. Tier
 * and build cluster rules are tested by calling threat_tier and classify_build_archetype directly,
 * so those rows do not depend on the ranking. The larger tests are tables of named rows that stay
 * independent of each other.
 */
#include "ml_recommender/threat_analysis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace korvane;

namespace {

// Deaths default to 0, which the score treats as 1, so an enemy with n kills and no assists has a
// kill ratio of n. TOP has no weight of its own, which leaves gold, kills and scaling to decide a
// default enemy's score.
ThreatEnemy enemy(int64_t id, uint32_t gold, uint32_t kills = 0, uint32_t deaths = 0, uint32_t assists = 0,
                  std::string position = "TOP") {
  ThreatEnemy e;
  e.championId = id;
  e.championName = "C" + std::to_string(id);
  e.position = std::move(position);
  e.kills = kills;
  e.deaths = deaths;
  e.assists = assists;
  e.estimatedGold = gold;
  return e;
}

std::vector<int64_t> ids(const std::vector<EnemyThreat>& list) {
  std::vector<int64_t> out;
  for (const auto& t : list) out.push_back(t.championId);
  return out;
}

// Looks in all three places because where an enemy lands depends on its score against the others.
// The pointer refers into the analysis passed in, so that object must outlive it; null means the
// id was not ranked.
const EnemyThreat* find(const ThreatAnalysis& a, int64_t id) {
  if (a.primary && a.primary->championId == id) return &*a.primary;
  for (const auto* list : {&a.secondary, &a.lowThreat})
    for (const auto& t : *list)
      if (t.championId == id) return &t;
  return nullptr;
}

ThreatEnemy with_items(int64_t id, std::vector<int64_t> items) {
  ThreatEnemy e;
  e.championId = id;
  e.items = std::move(items);
  return e;
}

}  // namespace

TEST(threat_analysis, no_enemies) {
  auto a = analyze_enemy_threats({}, {{"1", {"Mage"}}}, {});
  // Comparing the whole text also fixes the key order and the empty dominantDamage, which differs
  // from the "mixed" given for enemies without tags. The tag entry for champion 1 adds nothing,
  // since no such enemy is in the list.
  EXPECT_EQ(to_json(a),
            R"({"primary":null,"secondary":[],"lowThreat":[],"teamComposition":{"physicalCount":0,"magicCount":0,)"
            R"("tankCount":0,"hasHealing":false,"hasShielding":false,"dominantDamage":""}})");
}

TEST(threat_analysis, ranking_and_split) {
  // A lone enemy is the primary whatever its score.
  auto one = analyze_enemy_threats({enemy(1, 1000, 0, 5, 0)}, {}, {});
  ASSERT_TRUE(one.primary);
  // The mean of a single enemy is its own 1000 gold, so the lead is 0, and 0 kills over 5 deaths
  // adds 0.
  EXPECT_DOUBLE_EQ(one.primary->threatScore, 0.0);
  EXPECT_TRUE(one.secondary.empty() && one.lowThreat.empty());

  // Equal scores keep request order.
  std::vector<ThreatEnemy> same;
  // Each of these scores 1.0: gold equal to the mean and one kill over one death. That is below
  // the secondary limit, so everyone after the primary is low.
  for (int64_t id = 1; id <= 5; ++id) same.push_back(enemy(id, 5000, 1, 1, 0));
  auto eq = analyze_enemy_threats(same, {}, {});
  ASSERT_TRUE(eq.primary);
  EXPECT_EQ(eq.primary->championId, 1);
  EXPECT_EQ(ids(eq.lowThreat), (std::vector<int64_t>{2, 3, 4, 5}));

  // 3.0 is secondary, just under it is low; a NaN score never stops the ranking.
  auto split = analyze_enemy_threats(
      {enemy(1, 3000, 1), enemy(2, 3000, 3), enemy(3, 3000, 10), enemy(4, 3000, 3), enemy(5, 3000)}, {},
      {{"4", 0.9996}, {"5", std::numeric_limits<double>::infinity()}});
  // Gold is equal, so scores are kills times scaling: 1.0, 3.0, 10.0, 3 * 0.9996 = 2.9988, and 0 *
  // infinity = NaN. The NaN goes to the end of the low list, behind the 1.0.
  ASSERT_TRUE(split.primary);
  EXPECT_EQ(split.primary->championId, 3);
  EXPECT_EQ(ids(split.secondary), (std::vector<int64_t>{2}));
  EXPECT_EQ(ids(split.lowThreat), (std::vector<int64_t>{4, 1, 5}));
  EXPECT_TRUE(std::isnan(split.lowThreat.back().threatScore));
}

TEST(threat_analysis, scores) {
  // Reference gold is the mean: 2500; the third enemy's gold term is 2.0.
  auto a = analyze_enemy_threats({enemy(1, 1000), enemy(2, 2000), enemy(3, 4500)}, {}, {});
  ASSERT_NE(find(a, 3), nullptr);
  EXPECT_DOUBLE_EQ(find(a, 3)->threatScore, 2.0);
  // One point per 1000 gold from the mean: (1000 - 2500) / 1000 = -1.5.
  EXPECT_DOUBLE_EQ(find(a, 1)->threatScore, -1.5);

  // Gold far apart in unsigned range: the poorer enemy's lead is negative.
  auto wide = analyze_enemy_threats({enemy(1, 0), enemy(2, 4294967295u)}, {}, {});
  // The mean is 2147483647.5, so the two leads mirror each other. Subtracting in uint32_t would
  // turn the negative one into a huge positive number.
  EXPECT_DOUBLE_EQ(find(wide, 1)->threatScore, -2147483.6475);
  EXPECT_DOUBLE_EQ(find(wide, 2)->threatScore, 2147483.6475);
  EXPECT_EQ(find(wide, 1)->threatTier, ThreatTier::Behind);

  // score and reported are kept apart because a factor of zero or less is replaced by 1 in the
  // score, yet scalingFactor still shows the value from the map.
  struct Row {
    const char* name;
    ThreatEnemy e;
    const char* factor_key;  // scaling-map key, or nullptr
    double factor;
    double score;
    double reported;
  };
  // Each enemy is analyzed alone, so its gold term is 0 and the score is (kills + assists / 2) /
  // deaths, times role weight and scaling. The first row gives (4 + 1) / 2 = 2.5; one kill as
  // BOTTOM gives 1 * 1.3.
  const Row rows[] = {
      {"kill ratio with assists", enemy(7, 0, 4, 2, 2), nullptr, 0, 2.5, 1.0},
      {"deaths 0 count as 1", enemy(7, 0, 2, 0, 1), nullptr, 0, 2.5, 1.0},
      {"BOTTOM", enemy(7, 0, 1, 0, 0, "BOTTOM"), nullptr, 0, 1.3, 1.0},
      {"MIDDLE", enemy(7, 0, 1, 0, 0, "MIDDLE"), nullptr, 0, 1.2, 1.0},
      {"JUNGLE", enemy(7, 0, 1, 0, 0, "JUNGLE"), nullptr, 0, 1.1, 1.0},
      {"UTILITY", enemy(7, 0, 1, 0, 0, "UTILITY"), nullptr, 0, 0.6, 1.0},
      {"MID is no role", enemy(7, 0, 1, 0, 0, "MID"), nullptr, 0, 1.0, 1.0},
      {"lower case is no role", enemy(7, 0, 1, 0, 0, "bottom"), nullptr, 0, 1.0, 1.0},
      {"scaling applies", enemy(7, 0, 2), "7", 1.5, 3.0, 1.5},
      {"zero scaling counts as 1", enemy(7, 0, 2), "7", 0.0, 2.0, 0.0},
      {"negative scaling counts as 1", enemy(7, 0, 2), "7", -3.0, 2.0, -3.0},
      {"negative id keys with a minus sign", enemy(-7, 0, 2), "-7", 2.0, 4.0, 2.0},
      {"another champion's factor", enemy(7, 0, 2), "8", 2.0, 2.0, 1.0},
  };
  for (const auto& r : rows) {
    ChampionScalingMap scaling;
    if (r.factor_key) scaling[r.factor_key] = r.factor;
    auto one = analyze_enemy_threats({r.e}, {}, scaling);
    ASSERT_TRUE(one.primary) << r.name;
    EXPECT_DOUBLE_EQ(one.primary->threatScore, r.score) << r.name;
    EXPECT_EQ(one.primary->scalingFactor, r.reported) << r.name;
  }
}

TEST(threat_analysis, tiers) {
  struct Row {
    const char* name;
    ThreatEnemy e;
    double reference;
    ThreatTier tier;
  };
  // Fed needs a lead above 2000, or at least 3 kills with a ratio above 5; Behind needs a lead
  // below -1500, or at least 4 deaths with a ratio below 0.5. The limits themselves are Even, and
  // Fed is decided first. For example, 3 kills, 1 death and 5 assists give 5.5.
  const Row rows[] = {
      {"lead exactly 2000", enemy(1, 4000), 2000, ThreatTier::Even},
      {"lead 2001", enemy(1, 4001), 2000, ThreatTier::Fed},
      {"lead wins over a poor kill ratio", enemy(1, 5000, 0, 10, 0), 2000, ThreatTier::Fed},
      {"kills 3, ratio exactly 5", enemy(1, 2000, 3, 1, 4), 2000, ThreatTier::Even},
      {"kills 3, ratio 5.5", enemy(1, 2000, 3, 1, 5), 2000, ThreatTier::Fed},
      {"kills 2, ratio 10", enemy(1, 2000, 2, 1, 16), 2000, ThreatTier::Even},
      {"fed by kills before behind by gold", enemy(1, 0, 6, 1, 0), 2000, ThreatTier::Fed},
      {"lead exactly -1500", enemy(1, 500), 2000, ThreatTier::Even},
      {"lead -1501", enemy(1, 499), 2000, ThreatTier::Behind},
      {"deaths 4, ratio exactly 0.5", enemy(1, 2000, 0, 4, 4), 2000, ThreatTier::Even},
      {"deaths 4, ratio 0.375", enemy(1, 2000, 0, 4, 3), 2000, ThreatTier::Behind},
      {"deaths 3, ratio 0", enemy(1, 2000, 0, 3, 0), 2000, ThreatTier::Even},
      {"role does not count", enemy(1, 4001, 0, 0, 0, "UTILITY"), 2000, ThreatTier::Fed},
  };
  for (const auto& r : rows) EXPECT_EQ(threat_tier(r.e, r.reference), r.tier) << r.name;
}

TEST(threat_analysis, team_composition) {
  struct Row {
    const char* name;
    std::vector<std::vector<std::string>> tags;  // per enemy; ids 1..n
    uint32_t physical, magic, tank;
    bool support;
    const char* dominant;
  };
  // The dominant side is the larger of the physical and magic counts, and a draw is "mixed". Tanks
  // stay out of that comparison: three tank tags against one Fighter still give "physical".
  const Row rows[] = {
      {"fighter and mage", {{"Fighter"}, {"Mage"}}, 1, 1, 0, false, "mixed"},
      {"no tags", {{}, {}}, 0, 0, 0, false, "mixed"},
      {"assassin mage counts magic twice", {{"Assassin", "Mage"}}, 0, 2, 0, false, "magic"},
      {"assassin alone is physical", {{"Assassin"}, {"Marksman"}, {"Mage"}}, 2, 1, 0, false, "physical"},
      {"a repeated tag counts twice", {{"Tank", "Tank"}, {"Fighter", "Tank"}}, 1, 0, 3, false, "physical"},
      {"any support gives both flags", {{"Mage"}, {"Support"}, {"Tank"}}, 0, 1, 1, true, "magic"},
      {"case matters", {{"mage", "tank", "support"}}, 0, 0, 0, false, "mixed"},
  };
  for (const auto& r : rows) {
    std::vector<ThreatEnemy> list;
    ChampionTagMap tags;
    for (size_t i = 0; i < r.tags.size(); ++i) {
      // Equal gold and no kills put all scores at 0, so enemy 1 is the primary and the rest,
      // including 99, are low.
      list.push_back(enemy(int64_t(i + 1), 1000));
      tags[std::to_string(i + 1)] = r.tags[i];
    }
    list.push_back(enemy(99, 1000));  // no entry in the tag map
    auto a = analyze_enemy_threats(list, tags, {});
    const auto& c = a.teamComposition;
    EXPECT_EQ(c.physicalCount, r.physical) << r.name;
    EXPECT_EQ(c.magicCount, r.magic) << r.name;
    EXPECT_EQ(c.tankCount, r.tank) << r.name;
    EXPECT_EQ(c.hasHealing, r.support) << r.name;
    EXPECT_EQ(c.hasShielding, r.support) << r.name;
    EXPECT_EQ(c.dominantDamage, r.dominant) << r.name;
    ASSERT_NE(find(a, 99), nullptr);
    EXPECT_TRUE(find(a, 99)->tags.empty());
    ASSERT_NE(find(a, 1), nullptr);
    EXPECT_EQ(find(a, 1)->tags, r.tags[0]) << r.name;
    EXPECT_FALSE(find(a, 1)->buildCluster);
  }
}

TEST(threat_analysis, build_archetype) {
  struct Row {
    const char* name;
    std::vector<ThreatEnemy> enemies;
    std::optional<std::string> before;
    std::optional<std::string> after;
  };
  // Listed items add to their cluster's count and the highest count wins. In the fifth row 3116
  // appears twice and beats the single 6691. When an id is repeated, the second enemy's two
  // lethality items do not count.
  const Row rows[] = {
      {"most matches", {with_items(1, {3031, 6691, 6693, 2003})}, std::nullopt, "lethality"},
      {"a tie goes to the earlier cluster", {with_items(1, {3083, 6631})}, std::nullopt, "bruiser"},
      {"an item of two lists counts for both", {with_items(1, {6665})}, std::nullopt, "tank"},
      {"later cluster with more", {with_items(1, {6665, 3153, 3124})}, std::nullopt, "on_hit"},
      {"each occurrence counts", {with_items(1, {6691, 3116, 3116})}, std::nullopt, "ap_sustained"},
      {"enchanter", {with_items(1, {3504, 1001})}, std::nullopt, "enchanter"},
      {"the first enemy with the id", {with_items(1, {3031}), with_items(1, {6691, 6693})}, std::nullopt, "crit"},
      {"no items", {with_items(1, {})}, std::nullopt, std::nullopt},
      {"no listed item", {with_items(1, {1001, 2003})}, std::nullopt, std::nullopt},
      {"no enemy with the id leaves it as it was", {with_items(2, {6691})}, "kept", "kept"},
  };
  for (const auto& r : rows) {
    EnemyThreat t;
    t.championId = 1;
    // Starting from a set value is what tells "left alone" apart from "no cluster found".
    t.buildCluster = r.before;
    classify_build_archetype(r.enemies, t);
    EXPECT_EQ(t.buildCluster, r.after) << r.name;
  }
}
