#pragma once
// Bodies of the League-client commands. Every one but connect_to_lcu and
// check_lcu_available holds `lcu_client` for its whole run, requests included.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "common/result.hpp"
#include "lcu/lcu_records.hpp"
#include "records/client.hpp"
#include "records/item_set.hpp"

namespace korvane {

bool check_lcu_available(const Settings& settings);
ConnectionStatus connect_to_lcu(AppState& s);
Result<std::optional<int64_t>, std::string> get_current_champion(AppState& s);
ChampSelectState poll_champ_select(AppState& s);
Result<void, std::string> push_item_set(AppState& s, const ItemSet& set);
ConnectionStatus get_connection_status(AppState& s);
Result<std::optional<LastMatch>, std::string> get_last_match(AppState& s);
// Without stat shards the page ends with 5008, 5008, 5011.
Result<void, std::string> push_rune_page(AppState& s, std::string name, uint32_t primaryStyle,
                                         uint32_t secondaryStyle, std::vector<uint32_t> selections,
                                         std::optional<std::vector<uint32_t>> statShards);

}  // namespace korvane
