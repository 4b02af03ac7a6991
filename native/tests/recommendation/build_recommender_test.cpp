/*
 * Runs recommend_build against small match databases and checks the whole answer, from the enemy
 * damage profile to scores, chosen items, runner-ups, popular build, summary and confidence. Tests
 * fill a MatchFixture with popular rows for the champion and role and matchup rows per enemy,
 * build an item map, and call run, which opens the fixture's database and returns failures as
 * text. An item needs an entry in the item map to be recommended, so rows with other ids serve to
 * test counting and fallbacks. Rows added to a fixture accumulate, which is why tables that change
 * the data make a new one per row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "recommendation/recommendation.hpp"
#include "support/match_fixture.hpp"

using namespace korvane;
using korvane::test::make_item;
using korvane::test::MatchFixture;

namespace {

const std::string kChamp = "Jayce";
const std::string kRole = "TOP";
constexpr double kInf = std::numeric_limits<double>::infinity();

// Opens the database anew on each call, so rows added or tables dropped since the last call are
// seen. An open failure is turned into the same string error type that recommend_build uses, and
// callers print it when they expected a result.
Result<BuildRecommendation, std::string> run(const MatchFixture& f, const std::vector<std::string>& enemies,
                                             const ItemMap& items, const DamageProfileMap& profiles = {}) {
  auto db = open_match_db(f.path());
  if (!db) return err(db.error().message());
  return recommend_build(kChamp, kRole, enemies, *db, items, profiles, RecommendationConfig{});
}

// Takes the items by value, so a test can pass a named list and still use it afterwards.
ItemMap map_of(std::vector<Item> items) {
  ItemMap m;
  for (auto& i : items) m.emplace(i.id, std::move(i));
  return m;
}

std::vector<int32_t> ids_of(const std::vector<RecommendedItem>& r) {
  std::vector<int32_t> out;
  for (const auto& x : r) out.push_back(x.item.id);
  return out;
}

std::vector<int32_t> ids_of(const std::vector<Item>& r) {
  std::vector<int32_t> out;
  for (const auto& x : r) out.push_back(x.id);
  return out;
}

}  // namespace

TEST(build_recommender, enemy_damage_profile) {
  MatchFixture f;
  f.popular(kChamp, kRole, 100, 50, 50, 30, 1);
  const ItemMap items = map_of({make_item(100, "Blade", ItemCategory::Legendary)});
  // The limits lie close to these numbers: 0.7 physical is enough and 0.69 is not. Zed counts as
  // true damage at 0.2 although another share of his is 0.6, because of the order in which the
  // kinds are tried.
  const DamageProfileMap profiles = {
      {"Zed", {"Zed", 9, 0.2f, 0.6f, 0.2f}},         // true damage is tried first
      {"Garen", {"Garen", 12, 0.7f, 0.2f, 0.1f}},    // physical exactly 0.7
      {"Kayle", {"Kayle", 7, 0.69f, 0.49f, 0.14f}},  // nothing reaches its threshold
      {"Lux", {"Lux", 5, 0.8f, 0.1f, 0.1f}},         // a profile beats the name lists
  };
  struct Row {
    std::vector<std::string> enemies;
    bool with_profiles;
    std::vector<std::string> types;  // "*" marks a measured breakdown
    int ad, ap;
    const char* cls;
  };
  const std::vector<std::string> many(256, "Darius");
  // True and mixed enemies are counted on the ad side: Garen and Kayle give 2 to 0. A name without
  // a profile falls back to case-sensitive name lists, and an unlisted one is "ad", which is why
  // "lux" differs from "Lux". Five enemies give a heavy class at 4 to 1 and a leaning one at 3 to
  // 2; the rows with any other team size come out mixed, even 6 to 0.
  const Row rows[] = {
      {{}, true, {}, 0, 0, "mixed"},
      {{"Zed"}, true, {"true*"}, 1, 0, "mixed"},
      {{"Garen", "Kayle"}, true, {"ad*", "mixed*"}, 2, 0, "mixed"},
      {{"Lux"}, true, {"ad*"}, 1, 0, "mixed"},
      {{"Lux", "lux", "Vayne", "Cassiopeia"}, false, {"ap", "ad", "true", "ap"}, 2, 2, "mixed"},
      {{"Darius", "Zed", "Riven", "Talon", "Lux"}, false, {"ad", "ad", "ad", "ad", "ap"}, 4, 1, "ad_heavy"},
      {{"Lux", "Ahri", "Fizz", "Annie", "Brand"}, false, {"ap", "ap", "ap", "ap", "ap"}, 0, 5, "ap_heavy"},
      {{"Darius", "Riven", "Talon", "Lux", "Ahri"}, false, {"ad", "ad", "ad", "ap", "ap"}, 3, 2, "ad_leaning"},
      {{"Darius", "Riven", "Lux", "Ahri", "Fizz"}, false, {"ad", "ad", "ap", "ap", "ap"}, 2, 3, "ap_leaning"},
      {{"Darius", "Riven", "Ahri", "Fizz", "Kayle"}, true, {"ad", "ad", "ap", "ap", "mixed*"}, 3, 2, "ad_leaning"},
      {{"A", "B", "C", "D", "E", "F"}, false, {"ad", "ad", "ad", "ad", "ad", "ad"}, 6, 0, "mixed"},
      // More than 255 enemies saturate instead of wrapping to 0.
      {many, false, std::vector<std::string>(256, "ad"), 255, 0, "mixed"},
  };
  for (const auto& r : rows) {
    // One fixture serves all rows, since they differ in enemies and profiles and not in stored
    // data.
    auto rec = run(f, r.enemies, items, r.with_profiles ? profiles : DamageProfileMap{});
    ASSERT_TRUE(rec) << rec.error();
    const auto& p = rec->enemy_profile;
    ASSERT_EQ(p.enemies.size(), r.types.size());
    for (size_t i = 0; i < r.types.size(); ++i) {
      const auto& e = p.enemies[i];
      // The star is added when a breakdown is present, so a single string checks both the damage
      // type and whether it came from a profile or a name list.
      std::string got(enum_text(e.damage_type));
      if (e.damage_breakdown) got += "*";
      EXPECT_EQ(got, r.types[i]) << r.enemies[i];
      EXPECT_EQ(e.champion_name, r.enemies[i]);
      // The caller passes enemy names without roles, so there is no role to report.
      EXPECT_EQ(e.role, "UNKNOWN");
    }
    EXPECT_EQ(p.ad_count, r.ad) << r.cls;
    EXPECT_EQ(p.ap_count, r.ap) << r.cls;
    EXPECT_EQ(enum_text(p.classification), r.cls);
    EXPECT_EQ(rec->summary.at(0), "Against " + std::string(team_damage_class_label(p.classification)));
  }

  // The breakdown carries the fractions and games unchanged.
  auto rec = run(f, {"Kayle"}, items, profiles);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->enemy_profile.enemies[0].damage_breakdown, (DamageBreakdown{0.69f, 0.49f, 0.14f, 7}));
  // No enemies: very low confidence, mixed team, delta against 50.
  rec = run(f, {}, items);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->summary.at(0), "Against mixed damage team");
  EXPECT_EQ(rec->confidence, Confidence::VeryLow);
  EXPECT_FLOAT_EQ(rec->win_rate_delta, 0.0f);  // 50 - 50
  // Without matchup data the score is the full pick rate as a fraction, 30% giving 0.3. It is not
  // halved by the 0.5 weight that applies once matchups exist.
  EXPECT_FLOAT_EQ(rec->recommended_items.at(0).reasoning.efficiency_score, 0.3f);
}

TEST(build_recommender, scores_blend_pick_rate_and_matchups) {
  MatchFixture f;
  // Three stronger items fill the build, so item 100 is reported with its scores.
  for (int32_t id : {1, 2, 3}) f.popular(kChamp, kRole, id, 100, 50, 95, id);
  f.popular(kChamp, kRole, 100, 50, 50, 20, 4);
  f.matchup(kChamp, kRole, "Zed", 100, 10, 40);
  f.matchup(kChamp, kRole, "Ahri", 100, 30, 70);
  f.matchup(kChamp, kRole, "Ahri", 200, 1, 90);  // one game: not a candidate row
  const ItemMap items =
      map_of({make_item(1, "One", ItemCategory::Legendary), make_item(2, "Two", ItemCategory::Legendary),
              make_item(3, "Three", ItemCategory::Legendary), make_item(100, "Blade", ItemCategory::Legendary),
              make_item(200, "Unseen", ItemCategory::Legendary)});
  auto rec = run(f, {"Zed", "Ahri"}, items);
  ASSERT_TRUE(rec) << rec.error();
  EXPECT_EQ(ids_of(rec->recommended_items), (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(rec->debug.runner_ups.size(), 1u);
  const auto& ru = rec->debug.runner_ups[0];
  EXPECT_EQ(ru.item_id, 100);
  EXPECT_EQ(ru.reason_excluded, "Max items reached");
  EXPECT_FLOAT_EQ(ru.popular_score, 0.2f);
  // The mean is weighted by games: (10 * 40 + 30 * 70) / 40 = 62.5%. An unweighted mean would give
  // 0.55.
  EXPECT_FLOAT_EQ(ru.matchup_score, 0.625f);
  // 0.5 * 0.2 + 0.5 * 0.625 = 0.1 + 0.3125.
  EXPECT_FLOAT_EQ(ru.score, 0.4125f);
  EXPECT_EQ(rec->debug.scoring_factors, (ScoringFactors{0.5f, 0.5f, 2}));
  EXPECT_TRUE(rec->debug.stat_weights.empty());
}

TEST(build_recommender, explanations) {
  struct Matchup {
    const char* enemy;
    double win_rate;
    int64_t games;
  };
  struct Row {
    double pick_rate;  // < 0: item 100 has no popular row
    std::vector<Matchup> matchups;
    const char* explanation;
  };
  // The text is built from up to three parts, and the item's own description is used when none
  // applies. In the first row the mean of 65, 62 and 61 rounds to 63, and C is left out because
  // the strong list stops at two. In the last row 59.9 prints as 60% when rounded, but the test
  // for "Strong into" uses the raw value, so A is not named.
  const Row rows[] = {
      {25,
       {{"A", 65, 10}, {"B", 62, 10}, {"C", 61, 10}},
       "63% matchup win rate across 30 games. 25% pick rate overall. "
       "Strong into: 65% vs A (10 games), 62% vs B (10 games)"},
      {0, {}, "Blade provides Does things"},
      {30.4, {}, "30% pick rate overall"},
      {-1, {{"B", 55.6, 20}}, "56% matchup win rate across 20 games"},
      {-1, {{"A", 59.9, 10}, {"C", 60, 10}}, "60% matchup win rate across 20 games. Strong into: 60% vs C (10 games)"},
  };
  const ItemMap items = map_of({make_item(100, "Blade", ItemCategory::Legendary)});
  for (const auto& r : rows) {
    MatchFixture f;
    // Some popular row has to exist even when item 100 has none, because a champion and role
    // without popular rows end in the no-data error.
    if (r.pick_rate >= 0)
      f.popular(kChamp, kRole, 100, 40, 50, r.pick_rate, 1);
    else
      f.popular(kChamp, kRole, 999, 40, 50, 50, 1);  // not in the item map: no candidate
    for (const auto& m : r.matchups) f.matchup(kChamp, kRole, m.enemy, 100, m.games, m.win_rate);
    auto rec = run(f, {"A", "B", "C"}, items);
    ASSERT_TRUE(rec) << rec.error();
    ASSERT_EQ(rec->recommended_items.size(), 1u) << r.explanation;
    EXPECT_EQ(rec->recommended_items[0].reasoning.explanation, r.explanation);
    // The two-entry limit applies to the text; the list of win rates keeps every matchup of the
    // item.
    EXPECT_EQ(rec->recommended_items[0].reasoning.matchup_winrates.size(), r.matchups.size());
  }
}

TEST(build_recommender, picking_keeps_effects_apart) {
  MatchFixture f;
  using C = ItemCategory;
  // The flags set up the conflicts. Edge and Lantern share nothing and can both be chosen, while
  // Hurricane carries the flags of both. Pick rates fall by 5 from item to item, so the list order
  // is also the score order.
  Item l1 = make_item(1, "Edge", C::Legendary, 3000, PassiveFlags::DPS);
  Item b1 = make_item(2, "Greaves", C::Boots, 1100);
  Item tr = make_item(3, "Lantern", C::Trinket, 0, PassiveFlags::SLOW);
  Item l2 = make_item(4, "Hurricane", C::Legendary, 2800, PassiveFlags::DPS | PassiveFlags::SLOW);
  Item st = make_item(5, "Blade Start", C::Starter, 450);
  Item ba = make_item(6, "Sword", C::Basic, 1300);
  Item ep = make_item(7, "Hammer", C::Epic, 1100);
  Item co = make_item(8, "Potion", C::Consumable, 50);
  Item ju = make_item(9, "Smite Charm", C::JungleItem, 450, PassiveFlags::VISION);
  Item l3 = make_item(10, "Mortal", C::Legendary, 3200, PassiveFlags::ANTI_HEAL);
  Item b2 = make_item(11, "Treads", C::Boots, 1300);
  Item l4 = make_item(12, "Cleaver", C::Legendary, 3000, PassiveFlags::DPS);
  std::vector<Item> all = {l1, b1, tr, l2, st, ba, ep, co, ju, l3, b2, l4};
  double pick = 90;
  for (auto& i : all) {
    // Health of ten times the id makes the total show which items were added up.
    i.stats.health = static_cast<float>(i.id * 10);
    f.popular(kChamp, kRole, i.id, 100, 50, pick, i.id);
    pick -= 5;
  }
  auto rec = run(f, {}, map_of(all));
  ASSERT_TRUE(rec) << rec.error();
  // Items 5 to 8 score higher than the jungle item but are absent both here and among the
  // runner-ups, so starter, basic, epic and consumable items are filtered out before picking. The
  // trinket and the jungle item do take build places.
  EXPECT_EQ(ids_of(rec->recommended_items), (std::vector<int32_t>{1, 3, 9}));
  std::vector<int> slots;
  for (const auto& r : rec->recommended_items) slots.push_back(r.slot);
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3}));

  ASSERT_TRUE(rec->recommended_boots);
  EXPECT_EQ(rec->recommended_boots->item.id, 2);
  // Boots sit outside the three numbered places, so slot 0 marks them. The second pair, Treads, is
  // not listed as a runner-up either.
  EXPECT_EQ(rec->recommended_boots->slot, 0);
  EXPECT_EQ(rec->recommended_boots->reasoning.explanation, "Most commonly built boots with 85% pick rate");
  // Boots count in the totals.
  EXPECT_EQ(rec->total_cost, 3000 + 0 + 450 + 1100);
  EXPECT_FLOAT_EQ(rec->total_stats.health, 10 + 30 + 90 + 20);

  struct Expected {
    int32_t id;
    const char* reason;
  };
  const Expected runner_ups[] = {
      {4, "Passive conflict with Edge"},  // conflicts with both chosen items: the first one is named
      {10, "Max items reached"},
      {12, "Max items reached"},  // a conflict after the build is full counts as full
  };
  // ASSERT rather than EXPECT, since the loop below indexes runner_ups by the expected length.
  ASSERT_EQ(rec->debug.runner_ups.size(), std::size(runner_ups));
  for (size_t i = 0; i < std::size(runner_ups); ++i) {
    EXPECT_EQ(rec->debug.runner_ups[i].item_id, runner_ups[i].id);
    EXPECT_EQ(rec->debug.runner_ups[i].reason_excluded, runner_ups[i].reason);
  }

  // Twelve eligible runner-ups: the first five in score order are kept.
  MatchFixture g;
  std::vector<Item> many;
  for (int32_t id = 1; id <= 15; ++id) {
    many.push_back(make_item(id, "L" + std::to_string(id), C::Legendary));
    // The pick rate 100 - id falls as the id rises, so score order equals id order. The items are
    // made without flags and do not conflict, leaving 15 - 3 = 12 for the runner-ups.
    g.popular(kChamp, kRole, id, 100, 50, 100 - id, id);
  }
  rec = run(g, {}, map_of(many));
  ASSERT_TRUE(rec);
  EXPECT_EQ(ids_of(rec->recommended_items), (std::vector<int32_t>{1, 2, 3}));
  std::vector<int32_t> kept;
  for (const auto& r : rec->debug.runner_ups) kept.push_back(r.item_id);
  EXPECT_EQ(kept, (std::vector<int32_t>{4, 5, 6, 7, 8}));
  EXPECT_FALSE(rec->recommended_boots);
}

TEST(build_recommender, popular_build) {
  using C = ItemCategory;
  const ItemMap items =
      map_of({make_item(1, "Greaves", C::Boots), make_item(2, "Treads", C::Boots), make_item(11, "L1", C::Legendary),
              make_item(12, "L2", C::Legendary), make_item(13, "L3", C::Legendary), make_item(14, "L4", C::Legendary)});
  struct Pop {
    int32_t id;
    int64_t games;
    double win_rate;
  };
  struct Row {
    std::vector<Pop> rows;  // in item_order
    std::vector<int32_t> items;
    int32_t boots;  // 0: none
    float win_rate;
    uint32_t games;
  };
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // The first four rows in item_order are examined and at most three non-boots are kept. Win rate
  // is the plain mean of the kept items: 50 and 60 give 55 despite 100 and 200 games, and the
  // boots' 40 and 45 stay out. In the fourth row item 14 is examined but dropped, so its 10% does
  // not lower the 50. With boots alone both numbers are 0.
  const Row rows[] = {
      // The fifth row is never looked at; later boots replace earlier ones.
      {{{1, 10, 40}, {2, 10, 45}, {11, 100, 50}, {12, 200, 60}, {13, 300, 70}}, {11, 12}, 2, 55, 300},
      {{{1, 10, 40}}, {}, 1, 0, 0},
      // An unknown item still takes one of the four places.
      {{{999, 5, 90}, {11, 100, 50}, {998, 5, 90}, {12, 100, 52}, {13, 100, 54}}, {11, 12}, 0, 51, 200},
      {{{11, 1, 50}, {12, 1, 50}, {13, 1, 50}, {14, 1, 10}}, {11, 12, 13}, 0, 50, 3},
      // Games are summed wide and capped instead of overflowing.
      {{{11, kMax, 50}, {12, kMax, 50}, {13, kMax, 50}}, {11, 12, 13}, 0, 50, 4294967295u},
  };
  for (const auto& r : rows) {
    MatchFixture f;
    // The pick rate is the same for all rows, so this counter alone sets their order.
    int64_t order = 1;
    for (const auto& p : r.rows) f.popular(kChamp, kRole, p.id, p.games, p.win_rate, 10, order++);
    auto rec = run(f, {}, items);
    ASSERT_TRUE(rec) << rec.error();
    const auto& pb = rec->popular_build;
    EXPECT_EQ(ids_of(pb.items), r.items);
    EXPECT_EQ(pb.boots ? pb.boots->id : 0, r.boots);
    EXPECT_FLOAT_EQ(pb.win_rate, r.win_rate);
    EXPECT_EQ(pb.games, r.games);
    EXPECT_EQ(pb.source, "pick_rate");
  }
}

TEST(build_recommender, summary_lines) {
  struct Matchup {
    int32_t item;
    const char* enemy;
    double win_rate;
    int64_t games;
  };
  struct Row {
    std::vector<Matchup> matchups;
    std::vector<std::string> extra;  // after "Against mixed damage team"
  };
  // The delta is the recommended items' win rate minus the popular build's 50, and a line appears
  // when it is more than 1.0 either way. 51.04 passes the limit although it prints as +1.0. In the
  // last row the items count equally whatever their games: (58 + 80) / 2 = 69, so +19.0. Blade at
  // 59.9% or 58% gets no line of its own, and the 80% of the second item is not mentioned.
  const Row rows[] = {
      {{{100, "A", 51, 10}}, {}},  // delta exactly 1.0
      {{{100, "A", 49, 10}}, {}},  // delta exactly -1.0
      {{{100, "A", 51.04, 10}}, {"Recommended build has +1.0% win rate advantage in these matchups"}},
      {{{100, "A", 47.5, 10}}, {"Popular build has 2.5% higher overall win rate"}},
      {{{100, "A", 59.9, 10}}, {"Recommended build has +9.9% win rate advantage in these matchups"}},
      // Equal best win rates: the later entry is named.
      {{{100, "A", 65, 10}, {100, "B", 65, 10}},
       {"Recommended build has +15.0% win rate advantage in these matchups", "Blade has 65% win rate vs B"}},
      // Only the first recommended item is examined.
      {{{100, "A", 58, 10}, {101, "B", 80, 2}}, {"Recommended build has +19.0% win rate advantage in these matchups"}},
  };
  const ItemMap items =
      map_of({make_item(100, "Blade", ItemCategory::Legendary), make_item(101, "Second", ItemCategory::Legendary)});
  for (const auto& r : rows) {
    MatchFixture f;
    f.popular(kChamp, kRole, 100, 40, 50, 90, 1);
    for (const auto& m : r.matchups) f.matchup(kChamp, kRole, m.enemy, m.item, m.games, m.win_rate);
    auto rec = run(f, {"A", "B"}, items);
    ASSERT_TRUE(rec) << rec.error();
    // The expected lines name Blade, so item 100 has to come first. Its pick rate of 90 ensures
    // that, even against the 80% matchup of item 101.
    ASSERT_EQ(rec->recommended_items.at(0).item.id, 100);
    std::vector<std::string> expected = {"Against mixed damage team"};
    expected.insert(expected.end(), r.extra.begin(), r.extra.end());
    EXPECT_EQ(rec->summary, expected);
  }
}

TEST(build_recommender, confidence) {
  struct Rows {
    const char* enemy;
    std::vector<int64_t> games;
  };
  struct Row {
    std::vector<std::string> enemies;
    std::vector<Rows> data;
    Confidence expected;
  };
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  const std::vector<std::string> five = {"A", "B", "C", "D", "E"};
  // Two numbers decide the level: the share of requested enemies with data, and the average games
  // per enemy that has data. In the first row 4 of 5 gives 0.8 and 200 / 4 gives 50. The second
  // row's 199 / 4 is cut to 49 and loses High. Many games do not make up for low coverage: 100
  // games on 1 of 5 enemies is still very low.
  const Row rows[] = {
      {five, {{"A", {50}}, {"B", {50}}, {"C", {50}}, {"D", {50}}}, Confidence::High},    // 0.8 and g 50
      {five, {{"A", {50}}, {"B", {50}}, {"C", {50}}, {"D", {49}}}, Confidence::Medium},  // g 49.75 -> 49
      {five, {{"A", {20}}, {"B", {20}}, {"C", {20}}}, Confidence::Medium},               // 0.6
      {five, {{"A", {10}}, {"B", {10}}}, Confidence::Low},                               // 0.4
      {five, {{"A", {100}}}, Confidence::VeryLow},
      {five, {}, Confidence::VeryLow},
      {{}, {{"A", {100}}}, Confidence::VeryLow},
      // A repeated enemy has one entry: coverage 1/2.
      {{"A", "A"}, {{"A", {60}}}, Confidence::Low},
      // One-game rows count towards the average: (19 + 1 + 20) / 2 = 20.
      {{"A", "B"}, {{"A", {19, 1}}, {"B", {20}}}, Confidence::Medium},
      // A games total past the 32-bit range saturates instead of wrapping negative.
      {{"A"}, {{"A", {kMax, kMax}}}, Confidence::High},
  };
  const ItemMap items = map_of({make_item(100, "Blade", ItemCategory::Legendary)});
  for (const auto& r : rows) {
    MatchFixture f;
    f.popular(kChamp, kRole, 100, 40, 50, 20, 1);
    // Ids from 500 up are not in the item map, so these rows cannot become candidates and still
    // count towards confidence. Raising the id each time keeps several rows for one enemy apart.
    int32_t item = 500;
    for (const auto& d : r.data)
      for (int64_t g : d.games) f.matchup(kChamp, kRole, d.enemy, item++, g, 50);
    auto rec = run(f, r.enemies, items);
    ASSERT_TRUE(rec) << rec.error();
    EXPECT_EQ(rec->confidence, r.expected) << r.enemies.size() << " enemies, " << r.data.size() << " with data";
  }
}

TEST(build_recommender, sums_saturate) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  MatchFixture f;
  f.popular(kChamp, kRole, 100, 40, 50, 20, 1);
  f.popular(kChamp, kRole, 101, 40, 50, 10, 2);
  f.matchup(kChamp, kRole, "A", 100, kMax, 60);
  f.matchup(kChamp, kRole, "B", 100, kMax, 60);
  const ItemMap items = map_of({make_item(100, "Blade", ItemCategory::Legendary, 2000000000),
                                make_item(101, "Bow", ItemCategory::Legendary, 2000000000)});
  auto rec = run(f, {"A", "B"}, items);
  ASSERT_TRUE(rec) << rec.error();
  ASSERT_EQ(rec->recommended_items.size(), 2u);
  // Two items of 2000000000 cost 4000000000 together, more than an int32_t holds, so the total
  // stops at 2147483647.
  EXPECT_EQ(rec->total_cost, kMax);
  // The mean divides by the wide games total: 60%, not 120%.
  EXPECT_EQ(rec->recommended_items[0].reasoning.explanation,
            "60% matchup win rate across 2147483647 games. 20% pick rate overall. "
            "Strong into: 60% vs A (2147483647 games), 60% vs B (2147483647 games)");
}

TEST(build_recommender, not_a_number_scores_rank_last) {
  MatchFixture f;
  // A NaN compares false with everything, so sorting with a plain less-than on scores would break
  // the ordering that std::sort requires.
  f.popular(kChamp, kRole, 100, 40, 50, -kInf, 1);  // -inf pick rate with +inf matchups: score NaN
  f.popular(kChamp, kRole, 101, 40, 50, 50, 2);
  f.popular(kChamp, kRole, 102, 40, 50, 40, 3);
  f.matchup(kChamp, kRole, "A", 100, 10, kInf);
  const ItemMap items =
      map_of({make_item(100, "Odd", ItemCategory::Legendary), make_item(101, "Bow", ItemCategory::Legendary),
              make_item(102, "Staff", ItemCategory::Legendary)});
  auto rec = run(f, {"A"}, items);
  ASSERT_TRUE(rec) << rec.error();
  // Ranking last does not exclude an item: with three candidates for three places, the NaN one is
  // still picked.
  EXPECT_EQ(ids_of(rec->recommended_items), (std::vector<int32_t>{101, 102, 100}));
  EXPECT_TRUE(std::isnan(rec->recommended_items[2].reasoning.efficiency_score));
  // JSON has no way to write NaN, so the score is output as null.
  EXPECT_NE(to_json(*rec).find("\"efficiency_score\":null"), std::string::npos);
}

TEST(build_recommender, errors) {
  const ItemMap items = map_of({make_item(100, "Blade", ItemCategory::Legendary)});
  {
    // No popular rows: the no-data text, before any enemy is queried.
    MatchFixture f;
    f.matchup(kChamp, kRole, "A", 100, 10, 50);
    // With this table gone, a matchup query would fail with a database error, so getting the
    // no-data text shows that popular rows are checked first.
    f.exec("DROP TABLE matchup_item_stats");
    auto rec = run(f, {"A"}, items);
    ASSERT_FALSE(rec);
    EXPECT_EQ(rec.error(),
              "No data found for Jayce in role TOP. Try one of the MVP champions: MissFortune (BOTTOM), Jayce "
              "(TOP), Sylas (MIDDLE)");
  }
  {
    MatchFixture f;
    f.exec("DROP TABLE popular_builds");
    auto rec = run(f, {"A"}, items);
    ASSERT_FALSE(rec);
    EXPECT_EQ(rec.error(), "Database error: no such table: popular_builds");
  }
  {
    MatchFixture f;
    f.popular(kChamp, kRole, 100, 40, 50, 20, 1);
    f.exec("DROP TABLE matchup_item_stats");
    auto rec = run(f, {"A"}, items);
    ASSERT_FALSE(rec);
    EXPECT_EQ(rec.error(), "Database error: no such table: matchup_item_stats");
    // The same broken database still gives a recommendation when the enemy list is empty.
    EXPECT_TRUE(run(f, {}, items));  // no enemies, no matchup query
  }
  {
    // An empty item map thins the answer instead of failing.
    MatchFixture f;
    f.popular(kChamp, kRole, 100, 40, 50, 20, 1);
    auto rec = run(f, {}, {});
    ASSERT_TRUE(rec);
    // The popular row exists, so there is no no-data error, but its item cannot be looked up and
    // both builds stay empty.
    EXPECT_TRUE(rec->recommended_items.empty());
    EXPECT_TRUE(rec->popular_build.items.empty());
    EXPECT_EQ(rec->total_stats, StatVector{});
  }
}

TEST(build_recommender, describe_item_stats) {
  Item item = make_item(1, "All", ItemCategory::Legendary);
  // Runs before the named assignments, which then overwrite their own entries; the other way round
  // it would reset them all to 7.
  for (size_t i = 0; i < StatVector::kCount; ++i) item.stats[i] = 7;  // unlisted stats stay out
  item.stats.attack_damage = 40;
  item.stats.ability_power = 0;
  item.stats.armor = -5;
  item.stats.magic_resist = 30;
  item.stats.health = 300;
  item.stats.critical_chance = 0.25f;
  item.stats.attack_speed = 0.35f;
  item.stats.ability_haste = 15;
  item.stats.lethality = 10;
  item.stats.life_steal = 0.1f;
  // Zero and negative stats are skipped, so Ability Power and Armor are missing. Critical chance,
  // attack speed and life steal are stored as fractions and shown as percentages, 0.25 becoming
  // 25. The order is part of the check, because the entries are compared by position.
  const std::vector<StatWeight> expected = {
      {"Attack Damage", 40, 1}, {"Magic Resist", 30, 1},  {"Health", 300, 1},   {"Critical Chance", 25, 1},
      {"Attack Speed", 35, 1},  {"Ability Haste", 15, 1}, {"Lethality", 10, 1}, {"Life Steal", 10, 1},
  };
  const auto got = describe_item_stats(item);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].stat_name, expected[i].stat_name);
    EXPECT_FLOAT_EQ(got[i].value, expected[i].value) << got[i].stat_name;
    EXPECT_EQ(got[i].weight, 1.0f);
  }
}
