#include "db/database.hpp"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "common/settings.hpp"
#include "common/sqlite.hpp"

namespace korvane {

struct Database::Impl {
  explicit Impl(sqlite::Connection c) : conn(std::move(c)) {}
  sqlite::Connection conn;
  std::mutex mutex;
};

namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS items (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    plaintext TEXT NOT NULL DEFAULT '',
    icon TEXT NOT NULL DEFAULT '',
    stats_json TEXT NOT NULL DEFAULT '{}',
    gold_base INTEGER NOT NULL DEFAULT 0,
    gold_total INTEGER NOT NULL DEFAULT 0,
    gold_sell INTEGER NOT NULL DEFAULT 0,
    gold_purchasable INTEGER NOT NULL DEFAULT 1,
    passives INTEGER NOT NULL DEFAULT 0,
    category TEXT NOT NULL DEFAULT 'basic',
    from_items TEXT NOT NULL DEFAULT '[]',
    into_items TEXT NOT NULL DEFAULT '[]',
    tags TEXT NOT NULL DEFAULT '[]',
    available_sr INTEGER NOT NULL DEFAULT 1,
    available_aram INTEGER NOT NULL DEFAULT 1,
    required_champion TEXT,
    melee_only INTEGER NOT NULL DEFAULT 0,
    ranged_only INTEGER NOT NULL DEFAULT 0,
    updated_at INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS champions (
    id INTEGER PRIMARY KEY,
    key TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    patch TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS meta_builds (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    champion_id INTEGER NOT NULL,
    position TEXT NOT NULL,
    patch TEXT NOT NULL,
    starting_items TEXT NOT NULL DEFAULT '[]',
    core_items TEXT NOT NULL DEFAULT '[]',
    boots_json TEXT,
    situational_items TEXT NOT NULL DEFAULT '[]',
    win_rate REAL NOT NULL DEFAULT 0,
    pick_rate REAL NOT NULL DEFAULT 0,
    ban_rate REAL NOT NULL DEFAULT 0,
    games INTEGER NOT NULL DEFAULT 0,
    updated_at INTEGER NOT NULL DEFAULT 0,
    UNIQUE(champion_id, position, patch)
);
CREATE TABLE IF NOT EXISTS matchup_builds (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    champion_id INTEGER NOT NULL,
    position TEXT NOT NULL,
    enemy_champion_id INTEGER NOT NULL,
    enemy_position TEXT NOT NULL,
    patch TEXT NOT NULL,
    recommended_items TEXT NOT NULL DEFAULT '[]',
    avoid_items TEXT NOT NULL DEFAULT '[]',
    win_rate REAL NOT NULL DEFAULT 0,
    matchup_frequency REAL NOT NULL DEFAULT 0,
    games INTEGER NOT NULL DEFAULT 0,
    notes TEXT,
    updated_at INTEGER NOT NULL DEFAULT 0,
    UNIQUE(champion_id, position, enemy_champion_id, enemy_position, patch)
);
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_items_category ON items(category);
CREATE INDEX IF NOT EXISTS idx_champions_key ON champions(key);
CREATE INDEX IF NOT EXISTS idx_meta_builds_champ ON meta_builds(champion_id, position);
CREATE INDEX IF NOT EXISTS idx_matchup_builds_champ ON matchup_builds(champion_id, position);
)SQL";

constexpr const char* kUpsert =
    "INSERT INTO items (id, name, description, plaintext, icon, stats_json, gold_base, gold_total, gold_sell, "
    "gold_purchasable, passives, category, from_items, into_items, tags, available_sr, available_aram, "
    "required_champion, melee_only, ranged_only, updated_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21) "
    "ON CONFLICT(id) DO UPDATE SET "
    "name = excluded.name, description = excluded.description, plaintext = excluded.plaintext, "
    "icon = excluded.icon, stats_json = excluded.stats_json, gold_base = excluded.gold_base, "
    "gold_total = excluded.gold_total, gold_sell = excluded.gold_sell, "
    "gold_purchasable = excluded.gold_purchasable, passives = excluded.passives, category = excluded.category, "
    "from_items = excluded.from_items, into_items = excluded.into_items, tags = excluded.tags, "
    "available_sr = excluded.available_sr, available_aram = excluded.available_aram, "
    "required_champion = excluded.required_champion, melee_only = excluded.melee_only, "
    "ranged_only = excluded.ranged_only, updated_at = excluded.updated_at";

#define KORVANE_ITEM_COLUMNS                                                                           \
  "SELECT id, name, description, plaintext, icon, stats_json, gold_base, gold_total, gold_sell, "      \
  "gold_purchasable, passives, category, from_items, into_items, tags, available_sr, available_aram, " \
  "required_champion, melee_only, ranged_only "

constexpr const char* kListAll = KORVANE_ITEM_COLUMNS "FROM items ORDER BY gold_total DESC";
constexpr const char* kListByCategory = KORVANE_ITEM_COLUMNS "FROM items WHERE category = ?1 ORDER BY gold_total DESC";
constexpr const char* kById = KORVANE_ITEM_COLUMNS "FROM items WHERE id = ?1";

#undef KORVANE_ITEM_COLUMNS

constexpr const char* kLegendaryIds =
    "SELECT id FROM items WHERE into_items = '[]' AND available_sr = 1 AND gold_purchasable = 1";
constexpr const char* kCount = "SELECT COUNT(*) FROM items";
constexpr const char* kGetMeta = "SELECT value FROM meta WHERE key = ?1";
constexpr const char* kSetMeta =
    "INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

DbError to_db(sqlite::Error e) {
  return DbError::sqlite(std::move(e.message));
}

// Propagates a failed SqlResult as a DbError from the enclosing function.
#define KORVANE_TRY_SQL(expr)                                          \
  do {                                                                 \
    auto korvane_r_ = (expr);                                          \
    if (!korvane_r_) return err(to_db(std::move(korvane_r_).error())); \
  } while (0)

std::vector<int32_t> id_list_or_empty(const std::string& text) {
  auto doc = parse_json(text);
  if (!doc) return {};
  auto list = read_list<int32_t>(*doc, read_i32);
  if (!list) return {};
  return std::move(*list);
}

std::vector<std::string> text_list_or_empty(const std::string& text) {
  auto doc = parse_json(text);
  if (!doc) return {};
  auto list = read_list<std::string>(*doc, read_string);
  if (!list) return {};
  return std::move(*list);
}

// The 20-column row of the item SELECT.
sqlite::SqlResult<Item> item_from_row(const sqlite::Statement& st) {
  Item it;
  KORVANE_SQL_COL(it.id, st.col_i32(0));
  KORVANE_SQL_COL(it.name, st.col_text(1));
  KORVANE_SQL_COL(it.description, st.col_text(2));
  KORVANE_SQL_COL(it.plaintext, st.col_text(3));
  KORVANE_SQL_COL(it.icon, st.col_text(4));
  std::string stats_text;
  KORVANE_SQL_COL(stats_text, st.col_text(5));
  if (auto s = parse_stat_vector(stats_text)) it.stats = *s;
  KORVANE_SQL_COL(it.gold.base, st.col_i32(6));
  KORVANE_SQL_COL(it.gold.total, st.col_i32(7));
  KORVANE_SQL_COL(it.gold.sell, st.col_i32(8));
  KORVANE_SQL_COL(it.gold.purchasable, st.col_bool(9));
  int64_t passives = 0;
  KORVANE_SQL_COL(passives, st.col_int64(10));
  it.passives = PassiveFlags::from_stored(passives);
  std::string category;
  KORVANE_SQL_COL(category, st.col_text(11));
  it.category = category_from_storage(category);
  std::string list_text;
  KORVANE_SQL_COL(list_text, st.col_text(12));
  it.from = id_list_or_empty(list_text);
  KORVANE_SQL_COL(list_text, st.col_text(13));
  it.into = id_list_or_empty(list_text);
  KORVANE_SQL_COL(list_text, st.col_text(14));
  it.tags = text_list_or_empty(list_text);
  KORVANE_SQL_COL(it.available_on_sr, st.col_bool(15));
  KORVANE_SQL_COL(it.available_on_aram, st.col_bool(16));
  KORVANE_SQL_COL(it.required_champion, st.col_opt_text(17));
  KORVANE_SQL_COL(it.melee_only, st.col_bool(18));
  KORVANE_SQL_COL(it.ranged_only, st.col_bool(19));
  return it;
}

int64_t now_unix_seconds() {
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return secs.count() < 0 ? 0 : static_cast<int64_t>(secs.count());
}

// Runs an item SELECT (with an optional text bound to ?1) and converts every row;
// rows that do not convert are skipped, a failing step fails the listing.
DbResult<std::vector<Item>> run_item_listing(const Database& db, const char* sql, const std::string* param) {
  auto& impl = db.impl();
  std::lock_guard lock(impl.mutex);
  auto st = sqlite::Statement::prepare(impl.conn, sql);
  if (!st) return err(to_db(std::move(st).error()));
  if (param) KORVANE_TRY_SQL(st->bind_text(1, *param));
  std::vector<Item> out;
  KORVANE_TRY_SQL(st->each_row([&](const sqlite::Statement& row) {
    if (auto item = item_from_row(row)) out.push_back(std::move(*item));
  }));
  return out;
}

}  // namespace

std::optional<std::filesystem::path> item_db_data_dir() {
  return default_data_dir();
}

DbResult<Database> open_item_db() {
  auto dir = item_db_data_dir();
  if (!dir) return err(DbError::no_data_dir());
  return open_item_db_at(*dir / "data.db");
}

DbResult<Database> open_item_db_at(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  auto conn = sqlite::Connection::open(file.string(), kOpenFlags);
  if (!conn) return err(to_db(std::move(conn).error()));
  Database db(std::make_shared<Database::Impl>(std::move(*conn)));
  if (auto r = init_schema(db); !r) return err(std::move(r).error());
  return db;
}

DbResult<void> init_schema(const Database& db) {
  auto& impl = db.impl();
  std::lock_guard lock(impl.mutex);
  KORVANE_TRY_SQL(impl.conn.exec_script(kSchema));
  return {};
}

DbResult<uint32_t> count_items(const Database& db) {
  auto& impl = db.impl();
  std::lock_guard lock(impl.mutex);
  auto st = sqlite::Statement::prepare(impl.conn, kCount);
  if (!st) return err(to_db(std::move(st).error()));
  auto step = st->step();
  if (!step) return err(to_db(std::move(step).error()));
  if (*step == sqlite::Step::Done) return err(DbError::sqlite("Query returned no rows"));
  auto n = st->col_u32(0);
  if (!n) return err(to_db(std::move(n).error()));
  return *n;
}

DbResult<void> upsert_item(const Database& db, const Item& item) {
  const std::string stats = stat_vector_json(item.stats);
  std::string from, into, tags;
  {
    JsonWriter w;
    w.int_array(item.from);
    from = w.take();
  }
  {
    JsonWriter w;
    w.int_array(item.into);
    into = w.take();
  }
  {
    JsonWriter w;
    w.str_array(item.tags);
    tags = w.take();
  }
  const std::string_view category = category_storage_text(item.category);
  const int64_t updated_at = now_unix_seconds();

  auto& impl = db.impl();
  std::lock_guard lock(impl.mutex);
  auto st = sqlite::Statement::prepare(impl.conn, kUpsert);
  if (!st) return err(to_db(std::move(st).error()));
  KORVANE_TRY_SQL(st->bind_int64(1, item.id));
  KORVANE_TRY_SQL(st->bind_text(2, item.name));
  KORVANE_TRY_SQL(st->bind_text(3, item.description));
  KORVANE_TRY_SQL(st->bind_text(4, item.plaintext));
  KORVANE_TRY_SQL(st->bind_text(5, item.icon));
  KORVANE_TRY_SQL(st->bind_text(6, stats));
  KORVANE_TRY_SQL(st->bind_int64(7, item.gold.base));
  KORVANE_TRY_SQL(st->bind_int64(8, item.gold.total));
  KORVANE_TRY_SQL(st->bind_int64(9, item.gold.sell));
  KORVANE_TRY_SQL(st->bind_int64(10, item.gold.purchasable ? 1 : 0));
  KORVANE_TRY_SQL(st->bind_int64(11, int64_t{item.passives.bits}));
  KORVANE_TRY_SQL(st->bind_text(12, category));
  KORVANE_TRY_SQL(st->bind_text(13, from));
  KORVANE_TRY_SQL(st->bind_text(14, into));
  KORVANE_TRY_SQL(st->bind_text(15, tags));
  KORVANE_TRY_SQL(st->bind_int64(16, item.available_on_sr ? 1 : 0));
  KORVANE_TRY_SQL(st->bind_int64(17, item.available_on_aram ? 1 : 0));
  if (item.required_champion)
    KORVANE_TRY_SQL(st->bind_text(18, *item.required_champion));
  else
    KORVANE_TRY_SQL(st->bind_null(18));
  KORVANE_TRY_SQL(st->bind_int64(19, item.melee_only ? 1 : 0));
  KORVANE_TRY_SQL(st->bind_int64(20, item.ranged_only ? 1 : 0));
  KORVANE_TRY_SQL(st->bind_int64(21, updated_at));
  KORVANE_TRY_SQL(st->step());
  return {};
}

DbResult<std::vector<Item>> list_items(const Database& db) {
  return run_item_listing(db, kListAll, nullptr);
}

DbResult<std::vector<Item>> list_items_by_category(const Database& db, ItemCategory category) {
  const std::string text(category_storage_text(category));
  return run_item_listing(db, kListByCategory, &text);
}

DbResult<std::optional<Item>> get_item_by_id(const Database& db, int32_t id) {
  auto& impl = db.impl();
  std::lock_guard lock(impl.mutex);
  auto st = sqlite::Statement::prepare(impl.conn, kById);
  if (!st) return err(to_db(std::move(st).error()));
  KORVANE_TRY_SQL(st->bind_int64(1, id));
  auto step = st->step();
  if (!step) return err(to_db(std::move(step).error()));
  if (*step == sqlite::Step::Done) return std::optional<Item>{};
  auto item = item_from_row(*st);
  if (!item) return err(to_db(std::move(item).error()));
  return std::optional<Item>{std::move(*item)};
}

DbResult<std::unordered_set<int32_t>> load_legendary_item_ids(const Database& db) {
  auto& impl = db.impl();
  std::lock_guard lock(impl.mutex);
  auto st = sqlite::Statement::prepare(impl.conn, kLegendaryIds);
  if (!st) return err(to_db(std::move(st).error()));
  std::unordered_set<int32_t> ids;
  KORVANE_TRY_SQL(st->each_row([&](const sqlite::Statement& row) {
    if (auto id = row.col_i32(0)) ids.insert(*id);
  }));
  return ids;
}

DbResult<std::optional<std::string>> get_meta(const Database& db, const std::string& key) {
  auto& impl = db.impl();
  std::lock_guard lock(impl.mutex);
  auto st = sqlite::Statement::prepare(impl.conn, kGetMeta);
  if (!st) return err(to_db(std::move(st).error()));
  KORVANE_TRY_SQL(st->bind_text(1, key));
  auto step = st->step();
  if (!step) return err(to_db(std::move(step).error()));
  if (*step == sqlite::Step::Done) return std::optional<std::string>{};
  auto value = st->col_text(0);
  if (!value) return err(to_db(std::move(value).error()));
  return std::optional<std::string>{std::move(*value)};
}

DbResult<void> set_meta(const Database& db, const std::string& key, const std::string& value) {
  auto& impl = db.impl();
  std::lock_guard lock(impl.mutex);
  auto st = sqlite::Statement::prepare(impl.conn, kSetMeta);
  if (!st) return err(to_db(std::move(st).error()));
  KORVANE_TRY_SQL(st->bind_text(1, key));
  KORVANE_TRY_SQL(st->bind_text(2, value));
  KORVANE_TRY_SQL(st->step());
  return {};
}

}  // namespace korvane
