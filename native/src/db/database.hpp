#pragma once
// The item catalogue: "data.db" in the per-user data folder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/result.hpp"
#include "common/sqlite.hpp"
#include "db/db_error.hpp"
#include "records/item.hpp"

namespace korvane {

template <class T>
using DbResult = Result<T, DbError>;

// $XDG_DATA_HOME (when absolute, else ~/.local/share) + marrowquintels/Marrowquintels/data;
// none when no home folder is known.
std::optional<std::filesystem::path> item_db_data_dir();

// One SQLite connection behind a mutex, shared by copies of the handle. Every
// operation holds the lock for exactly one statement; a transaction
// (`begin_transaction`) holds it from its begin to its end, and the operations
// on its thread meanwhile run inside it.
class Database {
 public:
  explicit Database(sqlite::Db db) : db_(std::move(db)) {}
  const sqlite::Db& sql() const { return db_; }

 private:
  sqlite::Db db_;
};

DbResult<Database> open_item_db();
// Opens (creating folders and schema) at an explicit file path.
DbResult<Database> open_item_db_at(const std::filesystem::path& file);

DbResult<void> init_schema(const Database& db);
DbResult<uint32_t> count_items(const Database& db);
// One statement: committed at once, or with the transaction it runs in.
DbResult<void> upsert_item(const Database& db, const Item& item);
DbResult<std::vector<Item>> list_items(const Database& db);
DbResult<std::vector<Item>> list_items_by_category(const Database& db, ItemCategory category);
DbResult<std::optional<Item>> get_item_by_id(const Database& db, int32_t id);
DbResult<std::unordered_set<int32_t>> load_legendary_item_ids(const Database& db);
DbResult<std::optional<std::string>> get_meta(const Database& db, const std::string& key);
DbResult<void> set_meta(const Database& db, const std::string& key, const std::string& value);

// A transaction that rolls back unless committed (sqlite::Transaction).
DbResult<sqlite::Transaction> begin_transaction(const Database& db);
DbResult<void> commit(sqlite::Transaction& tx);

}  // namespace korvane
