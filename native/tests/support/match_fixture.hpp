/*
 * Builds a throwaway SQLite match database for a test and fills it row by row. Construction makes
 * a temp folder, opens matches.db in it and, unless told otherwise, creates five empty tables. The
 * row helpers then pass their arguments as bound values through insert() on that one open
 * connection. Code under test opens the same file by path() while the fixture is alive, since the
 * folder goes away with it.
 */
#pragma once
// A small matches.db written inside a test, and item builders.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "records/item.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace korvane::test {

class MatchFixture {
 public:
  // `tables` false leaves the file without any table.
  explicit MatchFixture(bool tables = true) : path_(dir_ / "matches.db"), db_(path_) {
    // The INSERT statements below name no columns, so their value order must follow the column
    // order written here. With `tables` false, the row helpers report test failures until a script
    // creates the tables.
    if (tables)
      exec(
          "CREATE TABLE champion_item_stats (champion_name TEXT, role TEXT, item_id INTEGER, games INTEGER);"
          "CREATE TABLE matchup_item_stats (champion TEXT, role TEXT, enemy TEXT, enemy_role TEXT,"
          " item_id INTEGER, games INTEGER, wins INTEGER, win_rate REAL);"
          "CREATE TABLE popular_builds (champion_name TEXT, role TEXT, item_id INTEGER, games INTEGER,"
          " wins INTEGER, win_rate REAL, pick_rate REAL, item_order INTEGER);"
          "CREATE TABLE champion_stats (champion_name TEXT, role TEXT, games INTEGER);"
          "CREATE TABLE matches (champion_name TEXT, raw_participant TEXT);");
  }
  MatchFixture(const MatchFixture&) = delete;
  MatchFixture& operator=(const MatchFixture&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Fixed schema text only; rows go through insert().
  void exec(const char* sql) { db_.exec(sql); }

  void popular(const std::string& champion, const std::string& role, int64_t item_id, int64_t games, double win_rate,
               double pick_rate, int64_t order) {
    // wins is half of games, rounded down, and is not tied to win_rate: 101 games store 50 wins
    // even when win_rate is 0.6.
    insert("INSERT INTO popular_builds VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
           {champion, role, item_id, games, games / 2, win_rate, pick_rate, order});
  }

  void matchup(const std::string& champion, const std::string& role, const std::string& enemy, int64_t item_id,
               int64_t games, double win_rate) {
    // enemy_role is fixed to 'UNKNOWN', so there are seven parameters for eight columns.
    insert("INSERT INTO matchup_item_stats VALUES (?1, ?2, ?3, 'UNKNOWN', ?4, ?5, ?6, ?7)",
           {champion, role, enemy, item_id, games, games / 2, win_rate});
  }

  // One participant row with its damage to champions.
  void match(const std::string& champion, int64_t physical, int64_t magic, int64_t true_damage, int64_t total) {
    const std::string json = "{\"physicalDamageDealtToChampions\":" + std::to_string(physical) +
                             ",\"magicDamageDealtToChampions\":" + std::to_string(magic) +
                             ",\"trueDamageDealtToChampions\":" + std::to_string(true_damage) +
                             ",\"totalDamageDealtToChampions\":" + std::to_string(total) + "}";
    insert("INSERT INTO matches VALUES (?1, ?2)", {champion, json});
  }

  using Value = SqlValue;
  void insert(const char* sql, const std::vector<Value>& values) { db_.insert(sql, values); }

 private:
  // Declaration order matters: path_ is built from dir_, and db_ opens path_. Destruction runs
  // backwards, so the connection closes before the folder is removed.
  TempDir dir_;
  std::filesystem::path path_;
  RawSqlite db_;
};

// Gold derives from `total`: the default 3000 gives 1000, 3000 and 2100. The product by 7 is taken
// in 64 bits, because in 32 bits it would overflow for totals above 306,783,378.
inline Item make_item(int32_t id, std::string name, ItemCategory category, int32_t total = 3000,
                      uint32_t passives = 0) {
  Item i;
  i.id = id;
  i.name = std::move(name);
  i.plaintext = "Does things";
  i.category = category;
  i.gold = {total / 3, total, static_cast<int32_t>(int64_t{total} * 7 / 10), true};
  i.passives.bits = passives;
  i.available_on_sr = true;
  return i;
}

}  // namespace korvane::test
