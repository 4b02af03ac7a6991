// data/aggregation.sql over a small raw matches table, read back by the reader.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "match_db/match_db.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

using namespace korvane;
namespace fs = std::filesystem;

namespace {

// Reads the script from the data directory beside the tools directory, so the test runs the real
// file and not a copy of its SQL.
std::string aggregation_script() {
  std::ifstream in(fs::path(KORVANE_TOOLS_DIR) / ".." / "data" / "aggregation.sql");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One participant row. The slots may list fewer than six items; the missing ones are written as 0,
// which also stands for an empty slot in the middle.
struct Player {
  const char* match;
  int pid;
  const char* champion;
  const char* role;
  int team;
  int win;
  std::vector<int> slots;  // item0..
  int physical, magic, true_damage;
};

// Two matches: Ahri and Garen against Zed and Darius, then Ahri against Zed.
const Player kPlayers[] = {
    {"M1", 1, "Ahri", "MIDDLE", 100, 1, {3089, 3020, 3157}, 100, 800, 100},
    {"M1", 2, "Garen", "TOP", 100, 1, {3071}, 900, 0, 100},
    {"M1", 3, "Zed", "MIDDLE", 200, 0, {3142, 0, 3158}, 950, 0, 50},
    {"M1", 4, "Darius", "TOP", 200, 0, {}, 700, 100, 200},
    {"M2", 1, "Ahri", "MIDDLE", 100, 0, {3157, 3089}, 0, 500, 0},
    {"M2", 2, "Zed", "MIDDLE", 200, 1, {3142}, 300, 0, 100},
};

// Items and damage go only into the JSON column, so the script has to extract them from there.
fs::path raw_matches(const fs::path& file) {
  test::RawSqlite raw(file);
  raw.exec(
      "CREATE TABLE matches (match_id TEXT NOT NULL, participant_id INTEGER NOT NULL, champion_name TEXT NOT NULL,"
      " role TEXT NOT NULL, team_id INTEGER NOT NULL, win INTEGER NOT NULL, raw_participant TEXT NOT NULL,"
      " PRIMARY KEY (match_id, participant_id))");
  for (const auto& p : kPlayers) {
    std::string json = "{\"championName\":\"" + std::string(p.champion) + "\"";
    for (size_t k = 0; k < 6; ++k)
      json += ",\"item" + std::to_string(k) + "\":" + std::to_string(k < p.slots.size() ? p.slots[k] : 0);
    // The total is the sum of the three kinds, so each row's shares add up to 1.
    json += ",\"physicalDamageDealtToChampions\":" + std::to_string(p.physical) +
            ",\"magicDamageDealtToChampions\":" + std::to_string(p.magic) +
            ",\"trueDamageDealtToChampions\":" + std::to_string(p.true_damage) +
            ",\"totalDamageDealtToChampions\":" + std::to_string(p.physical + p.magic + p.true_damage) + "}";
    raw.insert("INSERT INTO matches VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
               {std::string(p.match), int64_t{p.pid}, std::string(p.champion), std::string(p.role), int64_t{p.team},
                int64_t{p.win}, json});
  }
  return file;
}

// Puts the minimum into the text so that the query can be nested in another one and run without
// binding. The text must contain ?1: otherwise find returns npos and replace throws
// std::out_of_range.
std::string with_min_games(std::string_view sql, const char* n) {
  std::string s(sql);
  s.replace(s.find("?1"), 2, n);
  return s;
}

}  // namespace

TEST(aggregation_script, builds_the_reader_tables_from_raw_matches) {
  test::TempDir tmp;
  const fs::path file = raw_matches(tmp / "matches.db");
  test::RawSqlite raw(file);
  for (int run = 0; run < 2; ++run) raw.exec(aggregation_script());  // a second run replaces the tables

  // The last column is the share of all matches: Ahri played in 2 of 2, so 100.0, and Darius in 1
  // of 2, so 50.0.
  EXPECT_EQ(raw.rows("SELECT * FROM champion_stats"),
            (std::vector<std::string>{"Ahri|MIDDLE|2|1|50.0|100.0", "Darius|TOP|1|0|0.0|50.0",
                                      "Garen|TOP|1|1|100.0|50.0", "Zed|MIDDLE|2|1|50.0|100.0"}));
  // Here the last column is relative to Ahri's own games: 3020 was bought in one of two, so 50.0.
  EXPECT_EQ(raw.rows("SELECT * FROM champion_item_stats WHERE champion_name = 'Ahri'"),
            (std::vector<std::string>{"Ahri|MIDDLE|3020|1|1|100.0|50.0", "Ahri|MIDDLE|3089|2|1|50.0|100.0",
                                      "Ahri|MIDDLE|3157|2|1|50.0|100.0"}));
  // Each opponent in a match counts, not just the one in the same role, so Ahri in the middle also
  // has rows against Darius at the top.
  EXPECT_EQ(
      raw.rows("SELECT enemy, enemy_role, item_id, games, wins, win_rate FROM matchup_item_stats "
               "WHERE champion = 'Ahri'"),
      (std::vector<std::string>{"Darius|TOP|3020|1|1|100.0", "Darius|TOP|3089|1|1|100.0", "Darius|TOP|3157|1|1|100.0",
                                "Zed|MIDDLE|3020|1|1|100.0", "Zed|MIDDLE|3089|2|1|50.0", "Zed|MIDDLE|3157|2|1|50.0"}));
  EXPECT_TRUE(raw.rows("SELECT * FROM matchup_item_stats WHERE champion = enemy").empty());

  auto db = open_match_db(file);
  ASSERT_TRUE(db) << db.error().message();
  EXPECT_EQ(*has_required_tables(*db), true);
  // Ahri: 3089 at build positions 0 and 1, 3020 at 1, 3157 at 2 and 0. Zed's empty middle slot does not count.
  auto build = get_popular_build(*db, "Ahri", "MIDDLE");
  ASSERT_TRUE(build) << build.error().message();
  std::vector<std::string> got;
  for (const auto& b : *build)
    got.push_back(std::to_string(b.item_id) + "@" + std::to_string(b.item_order) + " " +
                  std::to_string(static_cast<int>(b.pick_rate)));
  // Orders are ranks from 1, not raw slots. The pick rate is cut to an integer to keep the
  // compared text simple.
  EXPECT_EQ(got, (std::vector<std::string>{"3089@1 100", "3020@2 50", "3157@3 100"}));
  // 3158 sits in the third slot but ranks second, because the 0 before it is dropped.
  EXPECT_EQ(raw.rows("SELECT item_id, item_order FROM popular_builds WHERE champion_name = 'Zed' ORDER BY item_order"),
            (std::vector<std::string>{"3142|1", "3158|2"}));

  // A minimum of two games keeps Ahri and Zed and drops Garen and Darius, who have one each.
  auto profiles = get_champion_damage_profiles(*db, 2);
  ASSERT_TRUE(profiles) << profiles.error().message();
  ASSERT_EQ(profiles->size(), 2u);
  EXPECT_EQ(profiles->front().champion_name, "Ahri");
  // Shares are averaged per match, not pooled: physical is (0.1 + 0) / 2 = 0.05 and magic (0.8 +
  // 1.0) / 2 = 0.9.
  EXPECT_FLOAT_EQ(profiles->front().pct_physical, 0.05f);
  EXPECT_FLOAT_EQ(profiles->front().pct_magic, 0.9f);
}

// The index should change only how the rows are read, so the test first checks that the plan uses
// it and then compares the results with and without it.
TEST(aggregation_script, damage_profiles_come_from_the_index_with_the_same_answer) {
  test::TempDir tmp;
  const fs::path file = raw_matches(tmp / "matches.db");
  test::RawSqlite raw(file);
  raw.exec(aggregation_script());

  bool from_index = false;
  // EXPLAIN QUERY PLAN only describes the query, so ?1 can stay unbound.
  for (const auto& line : raw.rows("EXPLAIN QUERY PLAN " + std::string(kDamageProfilesSql)))
    from_index = from_index || line.find("INDEX matches_damage_shares") != std::string::npos;
  EXPECT_TRUE(from_index);

  // Seventeen significant digits tell any two different doubles apart, so even a change in the
  // last bit would show.
  const std::string exact =
      "SELECT champion_name, games, printf('%.17g', pct_physical), printf('%.17g', pct_magic), "
      "printf('%.17g', pct_true) FROM (" +
      with_min_games(kDamageProfilesSql, "1") + ")";
  const auto indexed = raw.rows(exact);
  raw.exec("DROP INDEX matches_damage_shares");
  EXPECT_EQ(raw.rows(exact), indexed);
  // Guards against two empty results passing as equal; a minimum of one game lets all four
  // champions in.
  EXPECT_EQ(indexed.size(), 4u);
}
