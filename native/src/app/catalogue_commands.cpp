#include "app/catalogue_commands.hpp"

#include <utility>

namespace korvane {
namespace {

template <class T>
Result<T, std::string> or_text(DbResult<T>&& r) {
  return std::move(r).transform_error(&DbError::message);
}

}  // namespace

Result<std::optional<Item>, std::string> get_item(const Database& db, int32_t itemId) {
  return or_text(get_item_by_id(db, itemId));
}

Result<std::vector<Item>, std::string> get_legendary_items(const Database& db) {
  return or_text(list_items_by_category(db, ItemCategory::Legendary));
}

Result<std::vector<Item>, std::string> get_all_items(const Database& db) {
  return or_text(list_items(db));
}

DataStatus get_data_status(const Database& db) {
  DataStatus s;
  if (auto n = count_items(db)) s.item_count = *n;
  if (auto v = get_meta(db, "ddragon_version")) s.ddragon_version = std::move(*v);
  return s;
}

}  // namespace korvane
