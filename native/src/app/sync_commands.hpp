#pragma once
// Bodies of the two item syncs. sync_items holds `db`, then `ddragon_client`,
// for its whole run; sync_items_meraki reads the passive mappings before it
// takes `db`, then holds it across the download and every write. After a
// successful sync both rebuild the recommender's legendary filter from the
// catalogue, still under `db`.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.hpp"
#include "common/result.hpp"

namespace korvane {

Result<uint64_t, std::string> sync_items(AppState& s);
Result<uint64_t, std::string> sync_items_meraki(AppState& s);

// A signed 32-bit decimal: an optional "+" or "-", then digits only.
std::optional<int32_t> parse_item_key(std::string_view key);

}  // namespace korvane
