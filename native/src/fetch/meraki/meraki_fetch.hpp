#pragma once
// The community item sync: download the items document and write every item a
// player can buy for any champion into the catalogue.
#include <cstdint>
#include <string>

#include "common/result.hpp"
#include "common/settings.hpp"
#include "db/database.hpp"
#include "fetch/meraki/meraki_records.hpp"
#include "fetch/meraki/passive_mappings.hpp"

namespace korvane {

inline constexpr const char* kMerakiItemsPath = "/riot/lol/resources/latest/en-US/items.json";
inline constexpr double kCommunityConnectTimeoutS = 15;

// Not removed, purchasable, and restricted to no champion.
bool meraki_item_kept(const MerakiItem& record);

// The number of items written, or the message of the first failure: the HTTP
// layer's text (the whole document is read before any write) or the failed
// write's DbError text (items written before it stay).
Result<uint64_t, std::string> fetch_meraki_items(const Database& db, const PassiveFlagMap& flags,
                                                 const Settings& settings);

}  // namespace korvane
