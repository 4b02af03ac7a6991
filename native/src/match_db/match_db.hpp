/*
 * Declares the access layer for match statistics: a handle around one SQLite connection, plain row
 * structs, and free query functions that take the handle. A caller opens the handle from a path,
 * can ask whether the required tables exist, and then passes it to the queries. Each of these
 * calls returns a Result, so a failure arrives as a MatchDbError in place of the rows.
 */
#pragma once
// Read-only reader of the match-statistics database "matches.db".
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "common/sqlite.hpp"
#include "match_db/match_db_error.hpp"

namespace korvane {

template <class T>
using MatchDbResult = Result<T, MatchDbError>;

struct MatchupItemStat {
  std::string champion;
  std::string role;
  std::string enemy;
  std::string enemy_role;
  int32_t item_id = 0;
  int32_t games = 0;
  int32_t wins = 0;
  float win_rate = 0;  // percent
};

struct PopularBuildItem {
  std::string champion_name;
  std::string role;
  int32_t item_id = 0;
  int32_t games = 0;
  int32_t wins = 0;
  float win_rate = 0;   // percent
  float pick_rate = 0;  // percent
  int32_t item_order = 0;
};

struct ChampionDamageProfile {
  std::string champion_name;
  int32_t games = 0;
  // Unlike win_rate and pick_rate above, a quarter is 0.25 here and not 25.
  float pct_physical = 0;  // fractions 0..1
  float pct_magic = 0;
  float pct_true = 0;
};

// One read-only connection behind a mutex; copies share it.
class MatchDb {
 public:
  explicit MatchDb(sqlite::Db db) : db_(std::move(db)) {}
  // The reference points into this object and must not outlive it.
  const sqlite::Db& sql() const { return db_; }

 private:
  sqlite::Db db_;
};

// The damage-profile statement; data/aggregation.sql indexes its expressions.
extern const std::string_view kDamageProfilesSql;

MatchDbResult<MatchDb> open_match_db(const std::filesystem::path& path);
MatchDbResult<bool> has_required_tables(const MatchDb& db);
MatchDbResult<std::vector<MatchupItemStat>> get_matchup_item_stats(const MatchDb& db, const std::string& champion,
                                                                   const std::string& role, const std::string& enemy);
MatchDbResult<std::vector<PopularBuildItem>> get_popular_build(const MatchDb& db, const std::string& champion_name,
                                                               const std::string& role);
MatchDbResult<std::vector<ChampionDamageProfile>> get_champion_damage_profiles(const MatchDb& db, int32_t min_games);

}  // namespace korvane
