/*
 * Calls the two threat commands directly on a fixture's state and checks their results. The
 * analysis test feeds hand-made enemies through scoring, grouping and JSON output, with tags and
 * scaling supplied by the fixture. The recommendation test runs first without a recommender and
 * then with one over an empty database, so its answers come from the general fallback.
 */
#include "app/threat_commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_fixture.hpp"
#include "common/json_writer.hpp"
#include "support/temp_dir.hpp"

using namespace korvane;
using korvane::test::AppFixture;

namespace {

// Formats expected scores with the same writer as the output, so the comparison does not depend on
// how many digits a product such as 11.0 * 1.2 * 1.2 prints.
std::string f64(double v) {
  std::string s;
  append_json_f64(s, v);
  return s;
}

}  // namespace

TEST(threat_commands, analysis) {
  std::vector<ThreatAnalysisInput> in = {
      {238, "Zed", "MIDDLE", 8, 1, 2, 9000, {6691, 6693}},
      {12, "Alistar", "UTILITY", 0, 4, 4, 5000, {}},
  };
  ChampionTagMap tags{{"238", {"Assassin"}}, {"12", {"Tank", "Support"}}};
  // Alistar has no entry here, and his scaling factor comes out as 1.0.
  ChampionScalingMap scaling{{"238", 1.2}};
  AppFixture f(tags, scaling);
  const std::string neutral =
      R"({"physicalRatio":0.0,"magicRatio":0.0,"trueRatio":0.0,"isBurst":false,"isHealer":false,"isShielder":false})";
  // The first term is the gold lead over the list's mean, in thousands: the mean of 9000 and 5000
  // is 7000, giving Zed 2.0 and Alistar -2.0. The last factor is the champion's scaling.
  EXPECT_EQ(to_json(get_threat_analysis(*f.state, {in})),
            R"({"primary":{"championId":238,"championName":"Zed","threatScore":)" + f64((2.0 + 9.0) * 1.2 * 1.2) +
                R"(,"threatTier":"fed","buildCluster":"lethality","damageProfile":)" + neutral +
                R"(,"tags":["Assassin"],"scalingFactor":1.2},"secondary":[],"lowThreat":[{"championId":12,)"
                R"("championName":"Alistar","threatScore":)" +
                f64((-2.0 + 0.5) * 0.6 * 1.0) + R"(,"threatTier":"behind","buildCluster":null,"damageProfile":)" +
                neutral +
                R"(,"tags":["Tank","Support"],"scalingFactor":1.0}],"teamComposition":{"physicalCount":1,)"
                R"("magicCount":0,"tankCount":1,"hasHealing":true,"hasShielding":true,"dominantDamage":"physical"}})");

  // Negative counts and gold count as 0; ids keep their sign; every list is classified.
  std::vector<ThreatAnalysisInput> neg = {
      {-2147483647 - 1, "A", "TOP", -3, -1, -2, -500, {-1, 3031}},
      {7, "B", "TOP", 2, 0, 0, 1000, {3083}},
      {8, "C", "TOP", 0, 0, 0, 1000, {3116}},
  };
  AppFixture plain;
  auto a = get_threat_analysis(*plain.state, {neg});
  ASSERT_TRUE(a.primary);
  EXPECT_EQ(a.primary->championId, 7);
  EXPECT_EQ(a.primary->buildCluster, "tank");
  ASSERT_EQ(a.lowThreat.size(), 2u);
  EXPECT_EQ(a.lowThreat[0].championId, 8);
  EXPECT_EQ(a.lowThreat[0].buildCluster, "ap_sustained");
  EXPECT_EQ(a.lowThreat[1].championId, -2147483648LL);
  // With -500 counted as 0, the mean gold is (0 + 1000 + 1000) / 3, so this enemy trails by
  // 2000/3. Using the raw value would give a mean of 500 and a different score.
  EXPECT_DOUBLE_EQ(a.lowThreat[1].threatScore, (0.0 - 2000.0 / 3) / 1000);
  EXPECT_EQ(a.lowThreat[1].buildCluster, "crit");
}

TEST(threat_commands, recommendation) {
  const ChampionTagMap tags{{"-7", {"Mage", "Assassin"}}, {"55", {}}};
  AppFixture without(tags);
  auto absent = get_threat_recommendation(*without.state, {"MIDDLE", -7, 0});
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error(), "Threat recommender not available");

  test::TempDir dir;
  // SQLite opens an empty file as a valid database, so opening succeeds and only the lookups find
  // nothing.
  test::write_file(dir / "threat_stats.db", "");  // a database without tables
  auto rec = open_threat_recommender((dir / "threat_stats.db").string());
  ASSERT_TRUE(rec) << rec.error().message;
  AppFixture f(tags, {}, std::make_unique<PoisonLocked<ThreatRecommender>>(std::move(*rec)));

  struct Row {
    int64_t id;
    const char* archetype;
    const char* explanation;
  };
  // The archetype comes from the tags: Mage with Assassin gives ap_assassin, while an empty tag
  // list and an unknown id both give ad_bruiser.
  const Row rows[] = {
      {-7, "ap_assassin", "Limited data for JUNGLE vs AP Assassin (behind)"},
      {55, "ad_bruiser", "Limited data for JUNGLE vs AD Bruiser (behind)"},
      {7, "ad_bruiser", "Limited data for JUNGLE vs AD Bruiser (behind)"},
  };
  for (const auto& r : rows) {
    auto out = get_threat_recommendation(*f.state, {"JUNGLE", r.id, -1000});
    ASSERT_TRUE(out) << r.id;
    EXPECT_EQ(out->threat_archetype, r.archetype) << r.id;
    EXPECT_EQ(out->gold_bucket, "even");
    EXPECT_EQ(out->evidence_level, EvidenceLevel::General);
    EXPECT_EQ(out->explanation, r.explanation) << r.id;
  }
}
