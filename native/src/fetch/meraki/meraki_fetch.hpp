#pragma once
// The community item sync's download: the items document, and the catalogue item of
// every entry a player can buy for any champion.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "common/settings.hpp"
#include "fetch/meraki/meraki_convert.hpp"
#include "fetch/meraki/meraki_records.hpp"
#include "fetch/meraki/passive_mappings.hpp"

namespace korvane {

inline constexpr const char* kMerakiItemsPath = "/riot/lol/resources/latest/en-US/items.json";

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

// The whole document, or the HTTP layer's text.
Result<MerakiSyncDocument, std::string> fetch_meraki_items(const Settings& settings);

// The item a kept entry becomes, its flags from `flags` (none: 0); none for an
// entry the sync drops. The record moves out of the entry.
std::optional<Item> take_meraki_item(MerakiEntry& entry, const PassiveFlagMap& flags, const MerakiUpgradeIds& upgrades);

}  // namespace korvane
