#pragma once
// Bodies of the two item syncs. sync_items holds `db`, then `ddragon_client`,
// for its whole run; sync_items_meraki reads the passive mappings before it
// takes `db`, then holds it across the download and every write. Both write
// their items through one writer, which stops between two writes once the
// program is closing. After a successful sync both rebuild the recommender's
// legendary filter from the catalogue, still under `db`.
#include <cstdint>
#include <string>

#include "app/app_state.hpp"
#include "common/result.hpp"
#include "fetch/meraki/passive_mappings.hpp"

namespace korvane {

Result<uint64_t, std::string> sync_items(AppState& s);
Result<uint64_t, std::string> sync_items_meraki(AppState& s);

// The community sync's work under `db`: the download, then every kept item's
// write. A failed write answers its DbError text.
Result<uint64_t, std::string> sync_community_items(const AppState& s, const Database& db, const PassiveFlagMap& flags);

}  // namespace korvane
