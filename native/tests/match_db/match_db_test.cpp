/*
 * Runs the match database reader against small SQLite files made for each test. A file is written
 * by a script, opened through open_match_db, and the handle is then passed to has_required_tables
 * or one of the three query functions. Results carry either rows or a MatchDbError, and the tests
 * cover both, including which rows are skipped quietly and which problems fail a whole query.
 * Opening checks little beyond the file's existence, so several errors appear only at the first
 * query.
 */
#include "match_db/match_db.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

using namespace korvane;
namespace fs = std::filesystem;

namespace {

// The table check looks at names, so the two tables not queried here have a single column. The
// other two have the full set that the readers select. The matches table is absent, because it is
// not among the required ones.
constexpr const char* kRequired =
    "CREATE TABLE champion_item_stats (champion TEXT);"
    "CREATE TABLE matchup_item_stats (champion TEXT, role TEXT, enemy TEXT, enemy_role TEXT, item_id INTEGER, "
    "games INTEGER, wins INTEGER, win_rate REAL);"
    "CREATE TABLE popular_builds (champion_name TEXT, role TEXT, item_id INTEGER, games INTEGER, wins INTEGER, "
    "win_rate REAL, pick_rate REAL, item_order INTEGER);"
    "CREATE TABLE champion_stats (champion TEXT);";

// Kept apart from kRequired so that a database can pass the table check and still lack the source
// of the damage profiles.
constexpr const char* kMatches = "CREATE TABLE matches (champion_name TEXT, raw_participant TEXT);";

// Throws when opening fails, so a broken setup ends the test with the error's text instead of
// dereferencing a result that holds no handle.
MatchDb open_ok(const fs::path& p) {
  auto db = open_match_db(p);
  if (!db) throw std::runtime_error(db.error().message());
  return *db;
}

}  // namespace

// Three kinds of bad file fail at different points: a missing one when it is opened, an empty one
// not at all, and one with foreign content at the first query.
TEST(match_db, opening) {
  test::TempDir tmp;
  const fs::path missing = tmp / "no such" / "matches.db";
  auto absent = open_match_db(missing);
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().kind, MatchDbError::Kind::NotFound);
  EXPECT_EQ(absent.error().message(), "Match database not found at " + missing.string());

  // SQLite accepts a file of zero bytes as a database without tables, so the check answers false
  // and reports no error.
  test::write_file(tmp / "empty.db", "");
  auto empty = open_match_db(tmp / "empty.db");
  ASSERT_TRUE(empty) << empty.error().message();
  EXPECT_EQ(*has_required_tables(*empty), false);

  // SQLite reads the file header only when a statement needs it, so opening succeeds and the table
  // check is the first to report the problem.
  test::write_file(tmp / "text.db", std::string(4096, 'x'));
  auto text = open_match_db(tmp / "text.db");
  ASSERT_TRUE(text) << text.error().message();
  auto check = has_required_tables(*text);
  ASSERT_FALSE(check);
  EXPECT_EQ(check.error().kind, MatchDbError::Kind::Sqlite);
  EXPECT_EQ(check.error().message(), "Database error: file is not a database");
}

TEST(match_db, required_tables) {
  test::TempDir tmp;
  struct Row {
    const char* script;
    bool expected;
  };
  // After the complete set, each script breaks one thing: a missing champion_item_stats, a view in
  // place of a table, a missing popular_builds, and a name that differs only in letter case.
  const Row rows[] = {
      {kRequired, true},
      {"CREATE TABLE matchup_item_stats (x); CREATE TABLE popular_builds (x); CREATE TABLE champion_stats (x);", false},
      {"CREATE TABLE champion_item_stats (x); CREATE TABLE matchup_item_stats (x); CREATE TABLE popular_builds (x);"
       "CREATE VIEW champion_stats AS SELECT 1;",
       false},
      {"CREATE TABLE champion_item_stats (x); CREATE TABLE matchup_item_stats (x); CREATE TABLE champion_stats (x);",
       false},
      {"CREATE TABLE Champion_Item_Stats (x); CREATE TABLE matchup_item_stats (x); CREATE TABLE popular_builds (x);"
       "CREATE TABLE champion_stats (x);",
       false},
  };
  int n = 0;
  for (const auto& r : rows) {
    // The running number gives each script a new file, so no tables carry over from the previous
    // row.
    MatchDb db = open_ok(test::make_db(tmp / ("t" + std::to_string(n++) + ".db"), r.script));
    auto got = has_required_tables(db);
    ASSERT_TRUE(got) << r.script << ": " << got.error().message();
    EXPECT_EQ(*got, r.expected) << r.script;
  }

  // A database without matches still passes the check; only the damage profiles, which read that
  // table, fail.
  MatchDb no_matches = open_ok(test::make_db(tmp / "nomatches.db", kRequired));
  EXPECT_TRUE(*has_required_tables(no_matches));
  auto profiles = get_champion_damage_profiles(no_matches, 5);
  ASSERT_FALSE(profiles);
  EXPECT_EQ(profiles.error().message(), "Database error: no such table: matches");
}

// Of the ten rows, three belong to another role, enemy or spelling of the champion. Three more
// match but are skipped because a value does not fit its field: a NULL win rate, a text win rate
// and an item id above the int32 range. The remaining four come back by falling win rate.
TEST(match_db, matchup_item_stats) {
  test::TempDir tmp;
  MatchDb db = open_ok(test::make_db(tmp / "m.db", std::string(kRequired) +
                                                       "INSERT INTO matchup_item_stats VALUES"
                                                       "('Ahri','MIDDLE','Zed','MIDDLE',3157,40,22,55.0),"
                                                       "('Ahri','MIDDLE','Zed','MIDDLE',3089,30,20,66.5),"
                                                       "('Ahri','MIDDLE','Zed','MIDDLE',3135,10,5,55),"
                                                       "('Ahri','MIDDLE','Zed','MIDDLE',3020,10,5,NULL),"
                                                       "('Ahri','MIDDLE','Zed','MIDDLE',3000000000,10,9,90.0),"
                                                       "('Ahri','MIDDLE','Zed','MIDDLE',3165,10,9,'high'),"
                                                       "('Ahri','MIDDLE','Zed','MIDDLE',3102,2,1,50.25),"
                                                       "('Ahri','TOP','Zed','MIDDLE',1,1,1,99.0),"
                                                       "('Ahri','MIDDLE','Yasuo','MIDDLE',2,1,1,99.0),"
                                                       "('ahri','MIDDLE','Zed','MIDDLE',3,1,1,99.0);"));
  auto rows = get_matchup_item_stats(db, "Ahri", "MIDDLE", "Zed");
  ASSERT_TRUE(rows) << rows.error().message();
  std::vector<int32_t> ids;
  for (const auto& r : *rows) ids.push_back(r.item_id);
  // Must hold before the indexed reads below, which would otherwise run past the end.
  ASSERT_EQ(rows->size(), 4u);
  EXPECT_EQ(ids[0], 3089);
  // The rates 66.5, 55.0 and 50.25 are exact in binary, so plain equality works on floats.
  EXPECT_EQ(rows->front().win_rate, 66.5f);
  EXPECT_EQ(rows->front().games, 30);
  EXPECT_EQ(rows->front().wins, 20);
  EXPECT_EQ(rows->front().champion, "Ahri");
  EXPECT_EQ(rows->front().enemy_role, "MIDDLE");
  // 3157 (55.0) and 3135 (INTEGER 55) tie; either order.
  EXPECT_EQ((*rows)[1].win_rate, 55.0f);
  EXPECT_EQ((*rows)[2].win_rate, 55.0f);
  EXPECT_EQ(ids[3], 3102);
  EXPECT_EQ(rows->back().win_rate, 50.25f);

  // The whole text, quotes included, is compared as a champion name, so it matches no row.
  EXPECT_TRUE(get_matchup_item_stats(db, "Ahri' OR '1'='1", "MIDDLE", "Zed")->empty());
  EXPECT_TRUE(get_matchup_item_stats(db, "Lux", "MIDDLE", "Zed")->empty());
}

TEST(match_db, popular_build) {
  test::TempDir tmp;
  MatchDb db =
      open_ok(test::make_db(tmp / "m.db", std::string(kRequired) + "INSERT INTO popular_builds VALUES"
                                                                   "('Jinx','BOTTOM',3031,100,55,55.0,40,2),"
                                                                   "('Jinx','BOTTOM',6672,120,66,55.0,48.5,1),"
                                                                   "('Jinx','BOTTOM',3006,90,50,52.5,36.0,0),"
                                                                   "('Jinx','BOTTOM',3094,80,40,50.0,32.0,2.5),"
                                                                   "('Jinx','BOTTOM',3036,70,35,50.0,28.0,3),"
                                                                   "('Jinx','MIDDLE',3089,1,1,100.0,1.0,0);"));
  auto rows = get_popular_build(db, "Jinx", "BOTTOM");
  ASSERT_TRUE(rows) << rows.error().message();
  std::vector<int32_t> ids;
  for (const auto& r : *rows) ids.push_back(r.item_id);
  EXPECT_EQ(ids, (std::vector<int32_t>{3006, 6672, 3031, 3036}));
  EXPECT_EQ((*rows)[0].pick_rate, 36.0f);
  // The script writes this rate as the integer 40; the REAL column turns it into 40.0.
  EXPECT_EQ((*rows)[2].pick_rate, 40.0f);
  EXPECT_EQ((*rows)[1].win_rate, 55.0f);
  EXPECT_EQ((*rows)[1].item_order, 1);
  EXPECT_EQ((*rows)[1].role, "BOTTOM");
  EXPECT_TRUE(get_popular_build(db, "Jinx", "TOP")->empty());
}

// A champion's profile is the mean of its rows' damage shares, and the game count that is held
// against the minimum includes rows without a share.
TEST(match_db, champion_damage_profiles) {
  const std::string dmg = std::string(kRequired) + kMatches;
  // Ahri: 5 rows, one with total 0 (no ratio but counted); Zed: 4 rows.
  const std::string rows =
      "INSERT INTO matches VALUES"
      "('Ahri','{\"physicalDamageDealtToChampions\":100,\"magicDamageDealtToChampions\":800,"
      "\"trueDamageDealtToChampions\":100,\"totalDamageDealtToChampions\":1000}'),"
      "('Ahri','{\"physicalDamageDealtToChampions\":0,\"magicDamageDealtToChampions\":1000,"
      "\"trueDamageDealtToChampions\":0,\"totalDamageDealtToChampions\":1000}'),"
      "('Ahri','{\"physicalDamageDealtToChampions\":200,\"magicDamageDealtToChampions\":600,"
      "\"trueDamageDealtToChampions\":200,\"totalDamageDealtToChampions\":1000}'),"
      "('Ahri','{\"physicalDamageDealtToChampions\":100,\"magicDamageDealtToChampions\":600,"
      "\"trueDamageDealtToChampions\":300,\"totalDamageDealtToChampions\":1000}'),"
      "('Ahri','{\"physicalDamageDealtToChampions\":5,\"magicDamageDealtToChampions\":5,"
      "\"trueDamageDealtToChampions\":5,\"totalDamageDealtToChampions\":0}'),"
      "('Zed','{\"physicalDamageDealtToChampions\":1,\"magicDamageDealtToChampions\":0,\"trueDamageDealtToChampions\":"
      "0,\"totalDamageDealtToChampions\":1}'),"
      "('Zed','{\"physicalDamageDealtToChampions\":1,\"magicDamageDealtToChampions\":0,\"trueDamageDealtToChampions\":"
      "0,\"totalDamageDealtToChampions\":1}'),"
      "('Zed','{\"physicalDamageDealtToChampions\":1,\"magicDamageDealtToChampions\":0,\"trueDamageDealtToChampions\":"
      "0,\"totalDamageDealtToChampions\":1}'),"
      "('Zed','{\"physicalDamageDealtToChampions\":1,\"magicDamageDealtToChampions\":0,\"trueDamageDealtToChampions\":"
      "0,\"totalDamageDealtToChampions\":1}');";
  test::TempDir tmp;
  MatchDb db = open_ok(test::make_db(tmp / "ok.db", dmg + rows));
  // Ahri reaches the minimum of 5 only because the row with total 0 is counted. Zed, with four
  // rows, stays out.
  auto got = get_champion_damage_profiles(db, 5);
  ASSERT_TRUE(got) << got.error().message();
  ASSERT_EQ(got->size(), 1u);
  const auto& ahri = got->front();
  EXPECT_EQ(ahri.champion_name, "Ahri");
  EXPECT_EQ(ahri.games, 5);
  // The mean runs over the four rows that have a ratio: physical (0.1 + 0 + 0.2 + 0.1) / 4 = 0.1,
  // magic (0.8 + 1.0 + 0.6 + 0.6) / 4 = 0.75, true (0.1 + 0 + 0.2 + 0.3) / 4 = 0.15. Counting the
  // fifth row as zero would give 0.08 for physical.
  EXPECT_FLOAT_EQ(ahri.pct_physical, 0.1f);
  EXPECT_FLOAT_EQ(ahri.pct_magic, 0.75f);
  EXPECT_FLOAT_EQ(ahri.pct_true, 0.15f);
  // The minimum is inclusive, so lowering it to 4 adds Zed.
  auto four = get_champion_damage_profiles(db, 4);
  ASSERT_TRUE(four) << four.error().message();
  EXPECT_EQ(four->size(), 2u);

  struct Bad {
    const char* what;
    std::string extra;
  };
  // Either addition fails the whole query, although Ahri's rows are still valid. Lux needs five
  // rows in the first case to reach the minimum and have a mean with no ratios behind it. In the
  // second, one unparsable row is enough, since its JSON is read before the games are counted.
  const Bad bad[] = {
      {"all totals 0",
       "INSERT INTO matches SELECT 'Lux', '{\"magicDamageDealtToChampions\":5,\"totalDamageDealtToChampions\":0}' "
       "FROM (SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5);"},
      {"not JSON", "INSERT INTO matches VALUES ('Lux', 'not json');"},
  };
  int n = 0;
  for (const auto& b : bad) {
    MatchDb broken = open_ok(test::make_db(tmp / ("bad" + std::to_string(n++) + ".db"), dmg + rows + b.extra));
    auto r = get_champion_damage_profiles(broken, 5);
    ASSERT_FALSE(r) << b.what;
    EXPECT_EQ(r.error().kind, MatchDbError::Kind::Sqlite) << b.what;
  }
}

// An error part way through must not return the rows read so far. In both views json_array_length
// gets the invalid text x when n is 3 and an empty array otherwise, so the other rows simply have
// n as their item id.
TEST(match_db, failing_step_fails_the_query) {
  test::TempDir tmp;
  // A row in the middle raises inside SQLite while the rows are stepped.
  MatchDb db = open_ok(
      test::make_db(tmp / "m.db",
                    "CREATE TABLE champion_item_stats (x); CREATE TABLE champion_stats (x);"
                    "CREATE TABLE base (n INTEGER); INSERT INTO base VALUES (1), (2), (3), (4);"
                    "CREATE VIEW matchup_item_stats AS SELECT 'Ahri' AS champion, 'MIDDLE' AS role, 'Zed' AS enemy, "
                    "'MIDDLE' AS enemy_role, n + json_array_length(CASE WHEN n = 3 THEN 'x' ELSE '[]' END) AS item_id, "
                    "10 AS games, 5 AS wins, 50.0 AS win_rate FROM base;"
                    "CREATE VIEW popular_builds AS SELECT 'Ahri' AS champion_name, 'MIDDLE' AS role, "
                    "n + json_array_length(CASE WHEN n = 3 THEN 'x' ELSE '[]' END) AS item_id, 10 AS games, 5 AS wins, "
                    "50.0 AS win_rate, 10.0 AS pick_rate, n AS item_order FROM base;"));
  // Items 1, 2 and 4 could be read, yet the result is an error and carries SQLite's own message.
  auto matchup = get_matchup_item_stats(db, "Ahri", "MIDDLE", "Zed");
  ASSERT_FALSE(matchup);
  EXPECT_EQ(matchup.error().message(), "Database error: malformed JSON");
  auto popular = get_popular_build(db, "Ahri", "MIDDLE");
  ASSERT_FALSE(popular);
  EXPECT_EQ(popular.error().kind, MatchDbError::Kind::Sqlite);
  // The handle stays usable.
  EXPECT_EQ(*has_required_tables(db), false);
  // No row has this champion, so the query succeeds with an empty result on the handle that has
  // just failed.
  EXPECT_TRUE(get_matchup_item_stats(db, "Lux", "MIDDLE", "Zed")->empty());
}
