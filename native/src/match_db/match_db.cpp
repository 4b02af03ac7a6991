#include "match_db/match_db.hpp"

#include <mutex>
#include <system_error>

#include "common/sqlite.hpp"

namespace korvane {

struct MatchDb::Impl {
  explicit Impl(sqlite::Connection c) : conn(std::move(c)) {}
  sqlite::Connection conn;
  std::mutex mutex;
};

namespace {

constexpr const char* kTableExists = "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1)";

constexpr const char* kRequiredTables[] = {"champion_item_stats", "matchup_item_stats", "popular_builds",
                                           "champion_stats"};

constexpr const char* kMatchupStats =
    "SELECT champion, role, enemy, enemy_role, item_id, games, wins, win_rate\n"
    "FROM matchup_item_stats\n"
    "WHERE champion = ?1 AND role = ?2 AND enemy = ?3\n"
    "ORDER BY win_rate DESC";

constexpr const char* kPopularBuild =
    "SELECT champion_name, role, item_id, games, wins, win_rate, pick_rate, item_order\n"
    "FROM popular_builds\n"
    "WHERE champion_name = ?1 AND role = ?2\n"
    "ORDER BY item_order";

constexpr const char* kDamageProfiles = R"SQL(WITH champion_damage AS (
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

MatchDbError to_match(sqlite::Error e) {
  return MatchDbError::sqlite(std::move(e.message));
}

sqlite::SqlResult<MatchupItemStat> matchup_from_row(const sqlite::Statement& st) {
  MatchupItemStat r;
  KORVANE_SQL_COL(r.champion, st.col_text(0));
  KORVANE_SQL_COL(r.role, st.col_text(1));
  KORVANE_SQL_COL(r.enemy, st.col_text(2));
  KORVANE_SQL_COL(r.enemy_role, st.col_text(3));
  KORVANE_SQL_COL(r.item_id, st.col_i32(4));
  KORVANE_SQL_COL(r.games, st.col_i32(5));
  KORVANE_SQL_COL(r.wins, st.col_i32(6));
  KORVANE_SQL_COL(r.win_rate, st.col_f32(7));
  return r;
}

sqlite::SqlResult<PopularBuildItem> popular_from_row(const sqlite::Statement& st) {
  PopularBuildItem r;
  KORVANE_SQL_COL(r.champion_name, st.col_text(0));
  KORVANE_SQL_COL(r.role, st.col_text(1));
  KORVANE_SQL_COL(r.item_id, st.col_i32(2));
  KORVANE_SQL_COL(r.games, st.col_i32(3));
  KORVANE_SQL_COL(r.wins, st.col_i32(4));
  KORVANE_SQL_COL(r.win_rate, st.col_f32(5));
  KORVANE_SQL_COL(r.pick_rate, st.col_f32(6));
  KORVANE_SQL_COL(r.item_order, st.col_i32(7));
  return r;
}

sqlite::SqlResult<ChampionDamageProfile> profile_from_row(const sqlite::Statement& st) {
  ChampionDamageProfile r;
  double share = 0;
  KORVANE_SQL_COL(r.champion_name, st.col_text(0));
  KORVANE_SQL_COL(r.games, st.col_i32(1));
  KORVANE_SQL_COL(share, st.col_f64(2));
  r.pct_physical = static_cast<float>(share);
  KORVANE_SQL_COL(share, st.col_f64(3));
  r.pct_magic = static_cast<float>(share);
  KORVANE_SQL_COL(share, st.col_f64(4));
  r.pct_true = static_cast<float>(share);
  return r;
}

enum class BadRow { Skip, Fail };

// Prepares `sql`, binds the texts to ?1.., and converts every row. A failing
// step always fails the call; a row that does not convert is skipped or fails
// the call as `bad_row` says.
template <class Row, class Bind, class Convert>
MatchDbResult<std::vector<Row>> run_query(const MatchDb& db, const char* sql, Bind bind, Convert convert,
                                          BadRow bad_row) {
  auto& impl = db.impl();
  std::lock_guard lock(impl.mutex);
  auto st = sqlite::Statement::prepare(impl.conn, sql);
  if (!st) return err(to_match(std::move(st).error()));
  if (auto b = bind(*st); !b) return err(to_match(std::move(b).error()));
  std::vector<Row> out;
  auto done = st->each_row([&](const sqlite::Statement& s) -> sqlite::SqlResult<void> {
    auto row = convert(s);
    if (row)
      out.push_back(std::move(*row));
    else if (bad_row == BadRow::Fail)
      return err(std::move(row).error());
    return {};
  });
  if (!done) return err(to_match(std::move(done).error()));
  return out;
}

sqlite::SqlResult<void> bind_texts(sqlite::Statement& st, std::initializer_list<const std::string*> texts) {
  int i = 1;
  for (const auto* t : texts) {
    if (auto r = st.bind_text(i++, *t); !r) return r;
  }
  return {};
}

}  // namespace

MatchDbResult<MatchDb> open_match_db(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) || ec) return err(MatchDbError::not_found(path.string()));
  auto conn = sqlite::Connection::open(path.string(), SQLITE_OPEN_READONLY);
  if (!conn) return err(to_match(std::move(conn).error()));
  return MatchDb(std::make_shared<MatchDb::Impl>(std::move(*conn)));
}

MatchDbResult<bool> has_required_tables(const MatchDb& db) {
  auto& impl = db.impl();
  std::lock_guard lock(impl.mutex);
  for (const char* name : kRequiredTables) {
    auto st = sqlite::Statement::prepare(impl.conn, kTableExists);
    if (!st) return err(to_match(std::move(st).error()));
    if (auto b = st->bind_text(1, name); !b) return err(to_match(std::move(b).error()));
    auto step = st->step();
    if (!step) return err(to_match(std::move(step).error()));
    if (*step == sqlite::Step::Done) return err(MatchDbError::sqlite("Query returned no rows"));
    auto exists = st->col_bool(0);
    if (!exists) return err(to_match(std::move(exists).error()));
    if (!*exists) return false;
  }
  return true;
}

MatchDbResult<std::vector<MatchupItemStat>> get_matchup_item_stats(const MatchDb& db, const std::string& champion,
                                                                   const std::string& role, const std::string& enemy) {
  return run_query<MatchupItemStat>(
      db, kMatchupStats,
      [&](sqlite::Statement& st) {
        return bind_texts(st, {&champion, &role, &enemy});
      },
      matchup_from_row, BadRow::Skip);
}

MatchDbResult<std::vector<PopularBuildItem>> get_popular_build(const MatchDb& db, const std::string& champion_name,
                                                               const std::string& role) {
  return run_query<PopularBuildItem>(
      db, kPopularBuild,
      [&](sqlite::Statement& st) {
        return bind_texts(st, {&champion_name, &role});
      },
      popular_from_row, BadRow::Skip);
}

MatchDbResult<std::vector<ChampionDamageProfile>> get_champion_damage_profiles(const MatchDb& db, int32_t min_games) {
  return run_query<ChampionDamageProfile>(
      db, kDamageProfiles, [&](sqlite::Statement& st) { return st.bind_int64(1, min_games); }, profile_from_row,
      BadRow::Fail);
}

}  // namespace korvane
