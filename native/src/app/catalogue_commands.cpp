/*
 * Answers the item catalogue commands from the item database. Each body keeps the `db` guard for
 * as long as it reads, and a database error leaves as its message text, except in the status
 * command, which drops errors and keeps the defaults.
 */
#include "app/catalogue_commands.hpp"

#include <utility>

namespace korvane {
namespace {

template <class T>
Result<T, std::string> or_text(DbResult<T>&& r) {
  return std::move(r).transform_error(&DbError::message);
}

}  // namespace

Result<std::optional<Item>, std::string> get_item(AppState& s, ItemIdArgs args) {
  auto db = s.db.lock();
  return or_text(get_item_by_id(*db, args.itemId));
}

Result<std::vector<Item>, std::string> get_legendary_items(AppState& s) {
  auto db = s.db.lock();
  return or_text(list_items_by_category(*db, ItemCategory::Legendary));
}

Result<std::vector<Item>, std::string> get_all_items(AppState& s) {
  auto db = s.db.lock();
  return or_text(list_items(*db));
}

DataStatus get_data_status(AppState& s) {
  auto db = s.db.lock();
  DataStatus status;
  // The two reads fail independently: an unreadable count does not stop the version from being
  // read.
  if (auto n = count_items(*db)) status.item_count = *n;
  if (auto v = get_meta(*db, "ddragon_version")) status.ddragon_version = std::move(*v);
  return status;
}

}  // namespace korvane
