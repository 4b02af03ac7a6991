/*
 * Answers questions about item, build and damage statistics from a SQLite file that it opens
 * read-only. open_match_db yields the MatchDb that the other functions query. Each query runs
 * fixed SQL with bound parameters, and a row function turns each row into a record by column
 * position. match_result then converts SQLite errors to MatchDbError, so callers meet a single
 * error type.
 */
#include "match_db/match_db.hpp"

#include <system_error>

namespace korvane {

namespace {

// EXISTS always yields one row, holding 0 or 1, so a missing table shows as a false value and not
// as an empty result.
constexpr const char* kTableExists = "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1)";

constexpr const char* kRequiredTables[] = {"champion_item_stats", "matchup_item_stats", "popular_builds",
                                           "champion_stats"};

// The order of the selected columns is fixed by matchup_from_row, which reads them by index;
// change both together. Rows come with the highest win rate first.
constexpr const char* kMatchupStats =
    "SELECT champion, role, enemy, enemy_role, item_id, games, wins, win_rate\n"
    "FROM matchup_item_stats\n"
    "WHERE champion = ?1 AND role = ?2 AND enemy = ?3\n"
    "ORDER BY win_rate DESC";

// popular_from_row reads these columns by index, so their order must stay in step with it.
constexpr const char* kPopularBuild =
    "SELECT champion_name, role, item_id, games, wins, win_rate, pick_rate, item_order\n"
    "FROM popular_builds\n"
    "WHERE champion_name = ?1 AND role = ?2\n"
    "ORDER BY item_order";

}  // namespace

// Averages each game's damage shares, so every game weighs the same: physical damage of 50 out of
// 100 and 100 out of 400 gives (0.5 + 0.25) / 2 = 0.375, not 150 / 500 = 0.3. The casts to REAL
// avoid integer division. NULLIF makes the share of a game with no damage NULL, which AVG leaves
// out, though COUNT(*) still counts that game towards the minimum in ?1.
const std::string_view kDamageProfilesSql = R"SQL(WITH champion_damage AS (
    SELECT
        champion_name,
        COUNT(*) as games,
        AVG(
            CAST(json_extract(raw_participant, '$.physicalDamageDealtToChampions') AS REAL) /
            NULLIF(CAST(json_extract(raw_participant, '$.totalDamageDealtToChampions') AS REAL), 0)
        ) as pct_physical,
        AVG(
            CAST(json_extract(raw_participant, '$.magicDamageDealtToChampions') AS REAL) /
            NULLIF(CAST(json_extract(raw_participant, '$.totalDamageDealtToChampions') AS REAL), 0)
        ) as pct_magic,
        AVG(
            CAST(json_extract(raw_participant, '$.trueDamageDealtToChampions') AS REAL) /
            NULLIF(CAST(json_extract(raw_participant, '$.totalDamageDealtToChampions') AS REAL), 0)
        ) as pct_true
    FROM matches
    GROUP BY champion_name
    HAVING games >= ?1
)
SELECT champion_name, games, pct_physical, pct_magic, pct_true
FROM champion_damage)SQL";

namespace {

// Only the message text is carried over into the new error.
MatchDbError to_match(sqlite::Error e) {
  return MatchDbError::sqlite(std::move(e.message));
}

// Columns are read in order, and the first that cannot be read ends the function with its error
// instead of a half-filled record.
sqlite::SqlResult<MatchupItemStat> matchup_from_row(const sqlite::Row& st) {
  MatchupItemStat r;
  KORVANE_TRY(r.champion, st.col_text(0));
  KORVANE_TRY(r.role, st.col_text(1));
  KORVANE_TRY(r.enemy, st.col_text(2));
  KORVANE_TRY(r.enemy_role, st.col_text(3));
  KORVANE_TRY(r.item_id, st.col_i32(4));
  KORVANE_TRY(r.games, st.col_i32(5));
  KORVANE_TRY(r.wins, st.col_i32(6));
  KORVANE_TRY(r.win_rate, st.col_f32(7));
  return r;
}

sqlite::SqlResult<PopularBuildItem> popular_from_row(const sqlite::Row& st) {
  PopularBuildItem r;
  KORVANE_TRY(r.champion_name, st.col_text(0));
  KORVANE_TRY(r.role, st.col_text(1));
  KORVANE_TRY(r.item_id, st.col_i32(2));
  KORVANE_TRY(r.games, st.col_i32(3));
  KORVANE_TRY(r.wins, st.col_i32(4));
  KORVANE_TRY(r.win_rate, st.col_f32(5));
  KORVANE_TRY(r.pick_rate, st.col_f32(6));
  KORVANE_TRY(r.item_order, st.col_i32(7));
  return r;
}

sqlite::SqlResult<ChampionDamageProfile> profile_from_row(const sqlite::Row& st) {
  ChampionDamageProfile r;
  // One variable serves all three shares in turn: each is read as a double, then narrowed to the
  // record's float before the next read.
  double share = 0;
  KORVANE_TRY(r.champion_name, st.col_text(0));
  KORVANE_TRY(r.games, st.col_i32(1));
  KORVANE_TRY(share, st.col_f64(2));
  r.pct_physical = static_cast<float>(share);
  KORVANE_TRY(share, st.col_f64(3));
  r.pct_magic = static_cast<float>(share);
  KORVANE_TRY(share, st.col_f64(4));
  r.pct_true = static_cast<float>(share);
  return r;
}

// Takes the result by value and moves it on, so rows are not copied; a success passes through
// unchanged.
template <class T>
MatchDbResult<T> match_result(sqlite::SqlResult<T> r) {
  return std::move(r).transform_error(to_match);
}

}  // namespace

MatchDbResult<MatchDb> open_match_db(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code overload does not throw. A path that cannot be examined is reported as not
  // found, just like a missing one, before SQLite is asked to open it.
  if (!std::filesystem::exists(path, ec) || ec) return err(MatchDbError::not_found(path.string()));
  KORVANE_TRY(auto conn, sqlite::Db::open(path.string(), sqlite::kReadOnly).transform_error(to_match));
  return MatchDb(std::move(conn));
}

MatchDbResult<bool> has_required_tables(const MatchDb& db) {
  for (const char* name : kRequiredTables) {
    // Two layers come back: the query may fail, which returns its error here, or it may succeed
    // without a row, which is tested next.
    KORVANE_TRY(const auto& exists,
                match_result(db.sql().one(kTableExists, {name}, [](const sqlite::Row& r) { return r.col_bool(0); })));
    if (!exists) return err(MatchDbError::sqlite("Query returned no rows"));
    // The first missing table settles the answer. False means the file could be read but lacks a
    // table; a failed query is an error instead.
    if (!*exists) return false;
  }
  return true;
}

MatchDbResult<std::vector<MatchupItemStat>> get_matchup_item_stats(const MatchDb& db, const std::string& champion,
                                                                   const std::string& role, const std::string& enemy) {
  // Asks for unreadable rows to be skipped, so one bad row does not cost the caller the rest.
  return match_result(db.sql().all(kMatchupStats, {champion, role, enemy}, matchup_from_row, sqlite::BadRow::Skip));
}

MatchDbResult<std::vector<PopularBuildItem>> get_popular_build(const MatchDb& db, const std::string& champion_name,
                                                               const std::string& role) {
  return match_result(db.sql().all(kPopularBuild, {champion_name, role}, popular_from_row, sqlite::BadRow::Skip));
}

MatchDbResult<std::vector<ChampionDamageProfile>> get_champion_damage_profiles(const MatchDb& db, int32_t min_games) {
  // Unlike the two queries above, a row that cannot be read fails the whole call, so callers do
  // not get a list with champions silently left out.
  return match_result(db.sql().all(kDamageProfilesSql, {min_games}, profile_from_row, sqlite::BadRow::Fail));
}

}  // namespace korvane
