// The synthetic sample data that scripts/sample-data writes, as the core reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ml_adaptive/adaptive_predict.hpp"
#include "ml_recommender/loader.hpp"
#include "ml_recommender/recommend.hpp"
#include "support/temp_dir.hpp"

using namespace korvane;

namespace {

// The arguments pass through the shell, so callers put paths in single quotes. The tool's stderr
// is thrown away, which leaves the command itself as the failure message. A failed assertion here
// returns from this helper only, so it is the caller's own check of the loaded file that ends the
// test.
void run_tool(const std::string& args) {
  const std::string cmd = std::string("/usr/bin/python3 ") + KORVANE_TOOLS_DIR + "/" + args + " 2> /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

EnemyState enemy(int32_t id, int32_t gold) {
  EnemyState e;
  e.championId = id;
  e.championName = std::to_string(id);
  e.estimatedGold = gold;
  return e;
}

// Twenty minutes in against a team that leans physical.
LiveGameState live(int32_t champion, const char* position, int32_t gold, std::vector<int32_t> items) {
  LiveGameState s;
  s.gameTime = 1200;
  s.myChampionId = champion;
  s.myPosition = position;
  s.myItems = std::move(items);
  s.myGold = gold;
  s.myKda = {3, 2, 4};
  s.myCs = 150;
  s.enemies = {enemy(122, 7000), enemy(64, 7000), enemy(134, 7000), enemy(222, 7000), enemy(111, 6000)};
  return s;
}

// An item the table lacks yields a reference to one static default record, so the reference stays
// valid and callers need no null check. Such a record is told apart by its zero gold_cost.
const AdaptiveItemInfo& facts(int64_t item) {
  static const AdaptiveItemInfo none;
  const auto& table = adaptive_item_table();
  const auto it = table.find(static_cast<uint32_t>(item));
  return it == table.end() ? none : it->second;
}

// An item that gives both kinds of damage fits none of the three predicates, so it counts as a
// miss for whichever class is tested.
bool physical(const AdaptiveItemInfo& f) {
  return f.gives_ad && !f.gives_ap;
}
bool magic(const AdaptiveItemInfo& f) {
  return f.gives_ap && !f.gives_ad;
}
bool neither(const AdaptiveItemInfo& f) {
  return !f.gives_ad && !f.gives_ap;
}

}  // namespace

TEST(sample_data, adaptive_model_answers_by_gold_items_and_class) {
  test::TempDir dir;
  run_tool("gen_adaptive_model.py '" + (dir / "adaptive.onnx").string() + "'");
  auto loaded = load_adaptive_model(dir / "adaptive.onnx");
  ASSERT_TRUE(loaded) << loaded.error().message();
  const AdaptiveModel& model = *loaded;

  // The same items are held in every round of the loop, so only the gold can move the answers.
  const std::vector<int32_t> three = {1055, 3006, 3340};
  // Each round must beat the round before strictly; the first has only to be above 0.
  float last_top = 0;
  for (int32_t gold : {500, 3000, 6000, 9000}) {
    const auto all = predict_adaptive_items(model, live(222, "BOTTOM", gold, three), 36);
    ASSERT_EQ(all.size(), 36u);
    std::set<float> distinct;
    // The set sorts the probabilities, so its first and last entries are the lowest and highest,
    // and its size shows that the model does not give one flat answer to all 36.
    for (const auto& r : all) distinct.insert(r.winProbability);
    EXPECT_GE(*distinct.begin(), 0.35f) << gold;
    EXPECT_LE(*distinct.rbegin(), 0.65f) << gold;
    EXPECT_GE(distinct.size(), 5u) << gold;
    EXPECT_GT(all.front().winProbability, last_top) << gold;
    last_top = all.front().winProbability;
  }
  // Gold is equal in both calls, so the gain can come only from holding six items instead of
  // three.
  const auto fewer = predict_adaptive_items(model, live(222, "BOTTOM", 3000, three), 1);
  const auto more = predict_adaptive_items(model, live(222, "BOTTOM", 3000, {1055, 3006, 3340, 3094, 3046, 3085}), 1);
  EXPECT_GT(more.at(0).winProbability, fewer.at(0).winProbability);

  // The first three answers follow the champion's class.
  struct Case {
    int32_t champion;
    const char* position;
    bool (*fits)(const AdaptiveItemInfo&);
  };
  const Case cases[] = {
      {222, "BOTTOM", physical},  // marksman
      {134, "MIDDLE", magic},     // mage
      {516, "TOP", neither},      // tank
  };
  for (const auto& c : cases) {
    const auto top = predict_adaptive_items(model, live(c.champion, c.position, 3000, three), 3);
    ASSERT_EQ(top.size(), 3u);
    for (const auto& r : top) EXPECT_TRUE(c.fits(facts(r.itemId))) << c.champion << " " << r.itemId;
  }
}

TEST(sample_data, recommendation_model_builds_every_champion_by_class) {
  test::TempDir dir;
  const auto path = (dir / "model.json").string();
  run_tool("gen_model.py --size-mb 1 --seed 1 --out '" + path + "'");
  // The loader reports to stdout; capturing it keeps that text out of the test log.
  testing::internal::CaptureStdout();
  auto loaded = load_recommendation_model(path);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded) << loaded.error().message();
  const MlRecommender& m = *loaded;

  // Every tagged champion has build slots and item statistics of its own, so a build of six.
  ASSERT_GE(m.champion_tags.size(), 170u);
  std::set<std::vector<int64_t>> builds;
  for (const auto& [id, tags] : m.champion_tags) {
    EXPECT_EQ(m.by_champion.count(static_cast<uint32_t>(std::stoul(id))), 1u) << id;
    // Keys have the form "id|role". The bar belongs to the prefix, since "22" alone would also
    // match "222|BOTTOM".
    const auto key = std::find_if(m.item_sequences.begin(), m.item_sequences.end(),
                                  [&](const auto& e) { return e.first.starts_with(id + "|"); });
    ASSERT_NE(key, m.item_sequences.end()) << id;
    // Skips the id and the bar: for "222|BOTTOM" the role starts at index 4.
    const auto role = key->first.substr(id.size() + 1);
    const auto rec = recommend_items(m, std::stoll(id), role, {}, {}, 6);
    std::vector<int64_t> build;
    for (const auto& r : rec.recommendations) build.push_back(r.itemId);
    EXPECT_EQ(build.size(), 6u) << id;
    builds.insert(build);
  }
  // Up to about a tenth of the champions may share a build. Multiplying before dividing keeps the
  // integer result close: 170 champions need 153 distinct builds.
  EXPECT_GE(builds.size(), m.champion_tags.size() * 9 / 10);

  // A marksman's and a mage's builds, from the items of their class.
  struct Case {
    int64_t champion;
    const char* role;
    bool (*fits)(const AdaptiveItemInfo&);
  };
  const Case cases[] = {
      {222, "BOTTOM", physical},
      {134, "MIDDLE", magic},
  };
  for (const auto& c : cases) {
    int known = 0;
    for (const auto& r : recommend_items(m, c.champion, c.role, {}, {}, 6).recommendations) {
      if (facts(r.itemId).gold_cost == 0) continue;  // an item the table has no facts for
      ++known;
      EXPECT_TRUE(c.fits(facts(r.itemId))) << c.champion << " " << r.itemId;
    }
    // Without this floor, a build made up of skipped items would pass with nothing checked.
    EXPECT_GE(known, 2) << c.champion;
  }
}
