#pragma once
// The community item sync: download the items document and write every item a
// player can buy for any champion into the catalogue.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "common/settings.hpp"
#include "db/database.hpp"
#include "fetch/meraki/meraki_convert.hpp"
#include "fetch/meraki/meraki_records.hpp"
#include "fetch/meraki/passive_mappings.hpp"

namespace korvane {

inline constexpr const char* kMerakiItemsPath = "/riot/lol/resources/latest/en-US/items.json";
inline constexpr double kCommunityConnectTimeoutS = 15;

// Not removed, purchasable, and restricted to no champion.
bool meraki_item_kept(const MerakiItem& record);

// The items document as the sync needs it, read entry by entry so that the
// records it drops are never all held at once: every member (by name, the later
// of two equal names winning) with its id and ally restriction, and the record
// itself only where meraki_item_kept holds.
struct MerakiEntry {
  uint32_t id = 0;
  bool ally_only = false;
  std::unique_ptr<MerakiItem> kept;
};
struct MerakiSyncDocument {
  std::map<std::string, MerakiEntry, std::less<>> entries;
  MerakiUpgradeIds upgrades;
};
// Fails where parse_json_as<MerakiItemsDocument> fails, with the same text.
ReadResult<MerakiSyncDocument> read_meraki_sync_document(std::string_view text);

// The number of items written, or the message of the first failure: the HTTP
// layer's text (the whole document is read before any write) or the failed
// write's DbError text (items written before it stay).
Result<uint64_t, std::string> fetch_meraki_items(const Database& db, const PassiveFlagMap& flags,
                                                 const Settings& settings);

}  // namespace korvane
