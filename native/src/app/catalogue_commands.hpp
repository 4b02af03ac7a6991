#pragma once
// Bodies of the item catalogue commands get_item, get_legendary_items,
// get_all_items and get_data_status. The caller holds `db`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database.hpp"
#include "records/client.hpp"

namespace korvane {

Result<std::optional<Item>, std::string> get_item(const Database& db, int32_t itemId);
Result<std::vector<Item>, std::string> get_legendary_items(const Database& db);
Result<std::vector<Item>, std::string> get_all_items(const Database& db);
// Never fails: an unreadable count is 0, an unreadable version none.
DataStatus get_data_status(const Database& db);

}  // namespace korvane
