#pragma once
// Static-data items into catalogue items.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/ddragon/ddragon_records.hpp"
#include "records/item.hpp"

namespace korvane {

// Every text that reads as a signed 32-bit decimal id, in order; the others dropped.
std::vector<int32_t> parse_item_id_list(const std::vector<std::string>& texts);

// `static_data_base` is the service's address (no trailing slash), used for the icon.
Item convert_ddragon_item(int32_t id, DdragonItem item, std::string_view version, std::string_view static_data_base);

}  // namespace korvane
