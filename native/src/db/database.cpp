/*
 * Keeps the item catalogue in SQLite: it opens the file, creates the tables, and moves Item
 * records in and out of rows. Opening runs the schema before the handle is returned, so the
 * statements below can count on their tables. Writing turns lists and stats into JSON text and the
 * category into its storage text; item_from_row reverses that by column position. SQLite errors
 * pass through db_result and leave as DbError. The calls share the one connection inside Database,
 * and updates made while a transaction is open belong to it.
 */
#include "db/database.hpp"

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <type_traits>

#include "common/settings.hpp"
#include "common/text.hpp"

namespace korvane {

namespace {

// kCreate lets the first start make the file. kNoMutex turns off SQLite's own lock on the
// connection, so use from several threads relies on the lock that Database describes.
constexpr int kOpenFlags = sqlite::kReadWrite | sqlite::kCreate | sqlite::kUri | sqlite::kNoMutex;

// Runs at each open, so each statement has IF NOT EXISTS and leaves present data alone. For the
// same reason a column added here does not reach a table that already exists; that needs an ALTER
// TABLE as well. List columns hold JSON text and default to '[]', the exact spelling that
// kLegendaryIds compares with.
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

// The numbers ?1 to ?21 follow the column list, and upsert_item must pass its values in that
// order. On a known id the row is updated in place, with each column but id taken from the new
// values, so a field left at its default in the Item overwrites what was stored.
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

// The column order is a contract with item_from_row, which reads by index: id is 0, stats_json 5,
// category 11 and ranged_only 19. A new column belongs at the end, or the indexes there must move
// too. updated_at is written but not selected. It is a macro so that the literals join into one
// string at compile time.
#define KORVANE_ITEM_COLUMNS                                                                           \
  "SELECT id, name, description, plaintext, icon, stats_json, gold_base, gold_total, gold_sell, "      \
  "gold_purchasable, passives, category, from_items, into_items, tags, available_sr, available_aram, " \
  "required_champion, melee_only, ranged_only "

// Dearest first; items with equal gold_total come in no fixed order.
constexpr const char* kListAll = KORVANE_ITEM_COLUMNS "FROM items ORDER BY gold_total DESC";
constexpr const char* kListByCategory = KORVANE_ITEM_COLUMNS "FROM items WHERE category = ?1 ORDER BY gold_total DESC";
constexpr const char* kById = KORVANE_ITEM_COLUMNS "FROM items WHERE id = ?1";

#undef KORVANE_ITEM_COLUMNS

// An item counts here when it builds into nothing, is available_sr and can be bought. The test on
// into_items compares text, not JSON, so an empty list stored as '[ ]' would not match.
constexpr const char* kLegendaryIds =
    "SELECT id FROM items WHERE into_items = '[]' AND available_sr = 1 AND gold_purchasable = 1";
constexpr const char* kCount = "SELECT COUNT(*) FROM items";
constexpr const char* kGetMeta = "SELECT value FROM meta WHERE key = ?1";
constexpr const char* kSetMeta =
    "INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Just the message text survives the conversion; it becomes the detail of a DbError of kind
// Sqlite.
DbError to_db(sqlite::Error e) {
  return DbError::sqlite(std::move(e.message));
}

template <class T>
DbResult<T> db_result(sqlite::SqlResult<T> r) {
  // A success value passes through untouched. The move turns r into an rvalue, so a large result
  // such as the item list need not be copied.
  return std::move(r).transform_error(to_db);
}

// Stored list texts that are not UTF-8 or do not read give the empty list.
template <class T, class Read>
std::vector<T> list_or_empty(const std::string& text, Read read) {
  // Tested before parsing, because the text comes straight from the column and may hold any bytes.
  if (!is_valid_utf8(text)) return {};
  auto doc = parse_json(text);
  if (!doc) return {};
  // One unreadable element costs the whole list: [1, "x", 3] read as int32_t gives an empty list,
  // not {1, 3}.
  auto list = read_list<T>(*doc, read);
  if (!list) return {};
  return std::move(*list);
}

// The 20-column row of the item SELECT.
sqlite::SqlResult<Item> item_from_row(const sqlite::Row& row) {
  Item it;
  // KORVANE_TRY leaves the function with the error when a column cannot be read, so a half-filled
  // Item never gets out. What happens to the row then is up to the caller: the list queries skip
  // it.
  KORVANE_TRY(it.id, row.col_i32(0));
  KORVANE_TRY(it.name, row.col_text(1));
  KORVANE_TRY(it.description, row.col_text(2));
  KORVANE_TRY(it.plaintext, row.col_text(3));
  KORVANE_TRY(it.icon, row.col_text(4));
  // One buffer serves the stats, category and list columns in turn; each value must be decoded
  // before the next read overwrites it.
  std::string text;
  KORVANE_TRY(text, row.col_raw_text(5));
  // Broken stats do not fail the row: the item keeps its default StatVector and its other columns
  // are still read.
  if (is_valid_utf8(text))
    if (auto s = parse_json_as<StatVector>(text)) it.stats = *s;
  KORVANE_TRY(it.gold.base, row.col_i32(6));
  KORVANE_TRY(it.gold.total, row.col_i32(7));
  KORVANE_TRY(it.gold.sell, row.col_i32(8));
  KORVANE_TRY(it.gold.purchasable, row.col_bool(9));
  int64_t passives = 0;
  KORVANE_TRY(passives, row.col_int64(10));
  // Read as 64 bits and narrowed in from_stored, so an odd stored number gives a defined set of
  // flags instead of a failed row.
  it.passives = PassiveFlags::from_stored(passives);
  KORVANE_TRY(text, row.col_text(11));
  // An unknown category text becomes Basic here, while the filter in kListByCategory compares the
  // stored text itself. Such a row is therefore Basic in list_items but is not found by a query
  // for Basic.
  it.category = category_from_storage(text);
  KORVANE_TRY(text, row.col_raw_text(12));
  it.from = list_or_empty<int32_t>(text, read_i32);
  KORVANE_TRY(text, row.col_raw_text(13));
  it.into = list_or_empty<int32_t>(text, read_i32);
  KORVANE_TRY(text, row.col_raw_text(14));
  it.tags = list_or_empty<std::string>(text, read_string);
  KORVANE_TRY(it.available_on_sr, row.col_bool(15));
  KORVANE_TRY(it.available_on_aram, row.col_bool(16));
  // The one nullable column of the row, hence the optional read.
  KORVANE_TRY(it.required_champion, row.col_opt_text(17));
  KORVANE_TRY(it.melee_only, row.col_bool(18));
  KORVANE_TRY(it.ranged_only, row.col_bool(19));
  return it;
}

int64_t now_unix_seconds() {
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  // A system clock set before 1970 gives a negative count, which is stored as 0.
  return secs.count() < 0 ? 0 : static_cast<int64_t>(secs.count());
}

}  // namespace

std::optional<std::filesystem::path> item_db_data_dir() {
  return default_data_dir();
}

DbResult<Database> open_item_db() {
  auto dir = item_db_data_dir();
  // Without a data folder the call ends here, before anything on disk is touched.
  if (!dir) return err(DbError::no_data_dir());
  return open_item_db_at(*dir / "data.db");
}

DbResult<Database> open_item_db_at(const std::filesystem::path& file) {
  // A bare name such as "data.db" has no parent path, and there is then no folder to create.
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // An error code alone does not decide: if the folder is there after all, opening goes on.
    if (ec && !std::filesystem::is_directory(file.parent_path()))
      return err(DbError::sqlite("cannot create folder " + file.parent_path().string() + ": " + ec.message()));
  }
  KORVANE_TRY(auto conn, db_result(sqlite::Db::open(file.string(), kOpenFlags)));
  Database db(std::move(conn));
  // On failure the local handle is dropped and the caller gets the error, so it never holds a
  // Database whose schema step failed.
  KORVANE_TRY_VOID(init_schema(db));
  return db;
}

DbResult<void> init_schema(const Database& db) {
  return db_result(db.sql().exec_script(kSchema));
}

DbResult<uint32_t> count_items(const Database& db) {
  // The outer result carries SQL errors, the inner optional tells whether a row came. COUNT(*)
  // yields a row even for an empty table, so no items means 0 and not an error.
  KORVANE_TRY(const auto& n, db_result(db.sql().one(kCount, {}, [](const sqlite::Row& r) { return r.col_u32(0); })));
  if (!n) return err(DbError::sqlite("Query returned no rows"));
  return *n;
}

DbResult<void> upsert_item(const Database& db, const Item& item) {
  // The JSON texts are named locals so that they live until the statement has run, however the
  // parameter list refers to them.
  const std::string stats = to_json(item.stats);
  const std::string from = to_json(item.from), into = to_json(item.into), tags = to_json(item.tags);
  const std::string_view category = category_storage_text(item.category);
  const int64_t updated_at = now_unix_seconds();
  // The position in this list is the parameter number: item.id is ?1, stats ?6, category ?12 and
  // updated_at ?21. Swapping two values of the same type would compile and store them in each
  // other's columns.
  return db_result(db.sql().run(kUpsert, {item.id,
                                          item.name,
                                          item.description,
                                          item.plaintext,
                                          item.icon,
                                          stats,
                                          item.gold.base,
                                          item.gold.total,
                                          item.gold.sell,
                                          item.gold.purchasable,
                                          item.passives.bits,
                                          category,
                                          from,
                                          into,
                                          tags,
                                          item.available_on_sr,
                                          item.available_on_aram,
                                          item.required_champion,
                                          item.melee_only,
                                          item.ranged_only,
                                          updated_at}));
}

DbResult<std::vector<Item>> list_items(const Database& db) {
  // With BadRow::Skip an unreadable row is left out instead of failing the call, so the list can
  // be shorter than count_items says.
  return db_result(db.sql().all(kListAll, {}, item_from_row, sqlite::BadRow::Skip));
}

DbResult<std::vector<Item>> list_items_by_category(const Database& db, ItemCategory category) {
  // Uses the same category_storage_text as upsert_item, which is what makes the text comparison
  // find the rows.
  return db_result(
      db.sql().all(kListByCategory, {category_storage_text(category)}, item_from_row, sqlite::BadRow::Skip));
}

DbResult<std::optional<Item>> get_item_by_id(const Database& db, int32_t id) {
  // An unknown id is a success with an empty optional. No skip is asked for here, unlike in the
  // list queries.
  return db_result(db.sql().one(kById, {id}, item_from_row));
}

DbResult<std::unordered_set<int32_t>> load_legendary_item_ids(const Database& db) {
  KORVANE_TRY(const auto& ids,
              db_result(db.sql().all(
                  kLegendaryIds, {}, [](const sqlite::Row& r) { return r.col_i32(0); }, sqlite::BadRow::Skip)));
  // An empty catalogue gives an empty set, not an error.
  return std::unordered_set<int32_t>(ids.begin(), ids.end());
}

DbResult<std::optional<std::string>> get_meta(const Database& db, const std::string& key) {
  // An absent key gives an empty optional, which a caller can tell from a key stored with an empty
  // value.
  return db_result(db.sql().one(kGetMeta, {key}, [](const sqlite::Row& r) { return r.col_text(0); }));
}

DbResult<void> set_meta(const Database& db, const std::string& key, const std::string& value) {
  // An existing key has its value replaced, so there is at most one row per key.
  return db_result(db.sql().run(kSetMeta, {key, value}));
}

DbResult<sqlite::Transaction> begin_transaction(const Database& db) {
  // The caller must keep the returned object alive for the whole batch, since letting it go
  // without commit undoes the batch.
  return db_result(db.sql().begin());
}

DbResult<void> commit(sqlite::Transaction& tx) {
  // Takes the transaction by reference, so the object stays with the caller even when the commit
  // fails.
  return db_result(tx.commit());
}

}  // namespace korvane
