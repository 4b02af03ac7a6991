#pragma once
// Bodies of the two item syncs. sync_items holds `db`, then `ddragon_client`,
// for its whole run; sync_items_meraki reads the passive mappings before it
// takes `db`, then holds it across the download and every write. Both write
// their items through one writer, in one transaction: a failed write, a close
// (looked at between two writes) or the process ending before the commit leaves
// the catalogue as it was. After a successful sync both rebuild the
// recommender's legendary filter from the catalogue, still under `db`.
#include <cstdint>
#include <string>

#include "app/app_state.hpp"
#include "common/result.hpp"
#include "fetch/meraki/passive_mappings.hpp"

namespace korvane {

Result<uint64_t, std::string> sync_items(AppState& s);
Result<uint64_t, std::string> sync_items_meraki(AppState& s);

// The community sync's work under `db`: the download, then every kept item's
// write. A failed write answers its DbError text and writes nothing.
Result<uint64_t, std::string> sync_community_items(const AppState& s, const Database& db, const PassiveFlagMap& flags);

}  // namespace korvane
