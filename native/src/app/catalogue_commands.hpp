#pragma once
// The item catalogue commands get_item, get_legendary_items, get_all_items and
// get_data_status; each holds `db` for its read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "common/json_record.hpp"
#include "common/result.hpp"
#include "records/client.hpp"

namespace korvane {

// The arguments of get_item and get_gold_efficiency.
struct ItemIdArgs {
  int32_t itemId = 0;
};

template <>
struct JsonRecord<ItemIdArgs> {
  static constexpr std::string_view name = "struct ItemIdArgs";
  static constexpr auto fields = std::tuple{field("itemId", &ItemIdArgs::itemId)};
};

Result<std::optional<Item>, std::string> get_item(AppState& s, ItemIdArgs args);
Result<std::vector<Item>, std::string> get_legendary_items(AppState& s);
Result<std::vector<Item>, std::string> get_all_items(AppState& s);
// Never fails: an unreadable count is 0, an unreadable version none.
DataStatus get_data_status(AppState& s);

}  // namespace korvane
