/*
 * Runs the recommendation, gold-efficiency and optimal-build commands against databases that each
 * test fills itself. The recommendation tests go through one helper, which opens the match
 * database and hands it, with the item database, to the scoring half, so an error from either half
 * arrives as the same kind of string. The remaining tests write items into the app fixture's
 * catalogue and call the command on that fixture's state. Expected texts are compared in full, so
 * a reworded message fails here.
 */
#include "app/engine_commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_fixture.hpp"
#include "support/match_fixture.hpp"
#include "support/temp_dir.hpp"

using namespace korvane;
using korvane::test::AppFixture;
using korvane::test::make_item;
using korvane::test::MatchFixture;
using korvane::test::TempDir;

namespace {

// dir is declared before db, so the folder exists when open() runs and the database is destroyed
// before the folder.
struct ItemDb {
  TempDir dir;
  Database db = open(dir);
  static Database open(const TempDir& d) {
    auto r = open_item_db_at(d / "data.db");
    // A failed open has to throw: the member initializer needs a Database value, and gtest's
    // ASSERT macros need a function returning void.
    if (!r) throw std::runtime_error(r.error().message());
    return std::move(*r);
  }
  // A failed ASSERT_TRUE returns from add() alone: the test is marked as failed but runs on.
  void add(const Item& i) { ASSERT_TRUE(upsert_item(db, i)); }
};

// Lux five times (magic-heavy), Zed four times (too few games for a profile).
void add_matches(MatchFixture& f) {
  // The total grows with the magic part, so the share stays near 0.8: 800 / 1000 in the first
  // game, 804 / 1004 = 0.8008 in the last.
  for (int i = 0; i < 5; ++i) f.match("Lux", 100, 800 + i, 100, 1000 + i);
  for (int i = 0; i < 4; ++i) f.match("Zed", 0, 1000, 0, 1000);
}

// Both halves of get_recommendation, for Jayce in the top lane against Lux and Zed.
Result<BuildRecommendation, std::string> recommend(const std::filesystem::path& match_db, const Database& db) {
  // An open error returns from here, before db is looked at.
  KORVANE_TRY(const auto& matches, open_recommendation_match_db(match_db));
  return recommend_from_match_db(matches, db, {"Jayce", "TOP", {"Lux", "Zed"}});
}

}  // namespace

TEST(engine_commands, get_recommendation_checks_in_order) {
  ItemDb empty_items;
  ItemDb items;
  items.add(make_item(3071, "Black Cleaver", ItemCategory::Legendary));

  TempDir dir;
  const auto missing = dir / "none" / "matches.db";
  const auto zero_bytes = dir / "zero.db";
  // SQLite opens a zero-byte file as a valid empty database, so this one fails for its missing
  // tables, while the 4096 bytes of 'x' below fail as not being a database.
  korvane::test::write_file(zero_bytes, "");
  const auto garbage = dir / "garbage.db";
  korvane::test::write_file(garbage, std::string(4096, 'x'));

  MatchFixture full;
  full.popular("Jayce", "TOP", 3071, 100, 52, 40, 1);
  add_matches(full);
  // The popularity row stays when matches is dropped, so this database gets past the
  // required-tables check and fails later, when matches is queried.
  MatchFixture no_matches;
  no_matches.popular("Jayce", "TOP", 3071, 100, 52, 40, 1);
  no_matches.exec("DROP TABLE matches");
  MatchFixture no_popular;
  add_matches(no_popular);

  const std::string tables_text =
      "Match database missing required tables. Run: sqlite3 data/matches.db < data/aggregation.sql";
  struct Row {
    std::filesystem::path path;
    const Database* db;
    std::string expected;
  };
  // Where a row has two faults, its text shows which check comes first: garbage is paired with an
  // empty item database, yet the match database is what gets reported.
  const Row rows[] = {
      {missing, &items.db,
       "Match database error: Match database not found at " + missing.string() + ". Run data sync first."},
      // The table check comes before the item database is read.
      {zero_bytes, &empty_items.db, tables_text},
      {garbage, &empty_items.db, "Database error: file is not a database"},
      {full.path(), &empty_items.db, "No items in database. Click 'Sync Items' first."},
      {no_matches.path(), &items.db, "Database error: no such table: matches"},
      {no_popular.path(), &items.db,
       "No data found for Jayce in role TOP. Try one of the MVP champions: MissFortune (BOTTOM), Jayce (TOP), "
       "Sylas (MIDDLE)"},
  };
  for (const auto& r : rows) {
    auto rec = recommend(r.path, *r.db);
    ASSERT_FALSE(rec) << r.expected;
    EXPECT_EQ(rec.error(), r.expected);
  }
}

TEST(engine_commands, get_recommendation_answers) {
  ItemDb items;
  items.add(make_item(3071, "Black Cleaver", ItemCategory::Legendary, 3000, PassiveFlags::ANTI_HEAL));
  items.add(make_item(3047, "Plated Steelcaps", ItemCategory::Boots, 1200));
  MatchFixture f;
  f.popular("Jayce", "TOP", 3071, 100, 52, 40, 1);
  f.popular("Jayce", "TOP", 3047, 100, 50, 70, 2);
  f.matchup("Jayce", "TOP", "Lux", 3071, 30, 61);
  add_matches(f);

  auto rec = recommend(f.path(), items.db);
  ASSERT_TRUE(rec) << rec.error();
  EXPECT_EQ(rec->champion_name, "Jayce");
  EXPECT_EQ(rec->role, "TOP");
  const auto& enemies = rec->enemy_profile.enemies;
  ASSERT_EQ(enemies.size(), 2u);
  // Lux by her measured shares (5 games), Zed by name.
  ASSERT_TRUE(enemies[0].damage_breakdown);
  EXPECT_EQ(enemies[0].damage_breakdown->games, 5u);
  EXPECT_NEAR(enemies[0].damage_breakdown->magic_pct, 0.8, 0.001);
  EXPECT_EQ(enemies[0].damage_type, DamageType::Ap);
  EXPECT_FALSE(enemies[1].damage_breakdown);
  EXPECT_EQ(enemies[1].damage_type, DamageType::Ad);
  // The boots are kept out of this list and reported in recommended_boots, but total_cost counts
  // both: 3000 + 1200 = 4200.
  ASSERT_EQ(rec->recommended_items.size(), 1u);
  EXPECT_EQ(rec->recommended_items[0].item.id, 3071);
  ASSERT_TRUE(rec->recommended_boots);
  EXPECT_EQ(rec->recommended_boots->item.id, 3047);
  EXPECT_EQ(rec->total_cost, 4200);
  EXPECT_EQ(rec->debug.scoring_factors, (ScoringFactors{0.5f, 0.5f, 2}));
  EXPECT_EQ(rec->summary, (std::vector<std::string>{"Against mixed damage team",
                                                    "Recommended build has +9.0% win rate advantage in these matchups",
                                                    "Black Cleaver has 61% win rate vs Lux"}));
}

TEST(engine_commands, gold_efficiency) {
  AppFixture f;
  Item sword = make_item(1038, "B. F. Sword", ItemCategory::Basic, 1300);
  // The expected 107.69 is a percentage: 40 attack damage is valued at 1400 gold, 35 a point, and
  // 1400 / 1300 = 1.0769.
  sword.stats.attack_damage = 40;
  ASSERT_TRUE(upsert_item(*f.items, sword));
  auto e = get_gold_efficiency(*f.state, {1038});
  ASSERT_TRUE(e) << e.error();
  EXPECT_NEAR(*e, 107.69f, 0.005f);
  // A negative id takes the same path as an unknown one, and the message keeps its sign.
  for (int32_t id : {7, -3}) {
    auto missing = get_gold_efficiency(*f.state, {id});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Item " + std::to_string(id) + " not found");
  }
}

TEST(engine_commands, optimal_build_and_test_engine) {
  AppFixture f;
  {
    AppFixture empty;
    // An empty catalogue is a success with an empty build, not an error.
    auto b = get_optimal_build(*empty.state, {1, {2, 3}});
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->items.empty());
    auto t = test_engine(*empty.state);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, "Generated build with 0 items, total cost: 0");
  }
  const auto add = [&](const Item& i) { ASSERT_TRUE(upsert_item(*f.items, i)); };
  // Ascending ids, legendary, purchasable, 2000 gold or more, within 20000.
  add(make_item(1001, "Boots", ItemCategory::Boots, 3000));
  // These items miss one condition apiece: 1001 costs enough but is not legendary, 3001 is one
  // gold short of 2000, and 3002 cannot be bought.
  add(make_item(3001, "Cheap", ItemCategory::Legendary, 1999));
  Item closed = make_item(3002, "Closed", ItemCategory::Legendary, 3000);
  closed.gold.purchasable = false;
  add(closed);
  for (int32_t id = 3003; id <= 3010; ++id) add(make_item(id, "L", ItemCategory::Legendary, 3500));
  auto b = get_optimal_build(*f.state, {103, {1, 2}});
  ASSERT_TRUE(b) << b.error();
  std::vector<int32_t> ids;
  for (const auto& i : b->items) ids.push_back(i.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{3003, 3004, 3005, 3006, 3007}));  // a sixth would cost 21000
  EXPECT_EQ(b->total_cost, 17500);
  auto t = test_engine(*f.state);
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, "Generated build with 5 items, total cost: 17500");
}
