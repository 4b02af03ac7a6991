#pragma once
// Community item records into catalogue items.
#include <cstdint>
#include <unordered_set>

#include "fetch/meraki/meraki_records.hpp"
#include "records/item.hpp"

namespace korvane {

// The ids a record's buildsInto may name: items the document holds that need no ally.
// An upgrade only an allied champion can forge (and an id the document lacks) leaves
// the item it comes from finished.
using MerakiUpgradeIds = std::unordered_set<uint32_t>;
MerakiUpgradeIds meraki_upgrade_ids(const MerakiItemsDocument& doc);
// The same from the ids the document holds and those of them some record restricts to an ally.
MerakiUpgradeIds meraki_upgrade_ids(MerakiUpgradeIds held, const MerakiUpgradeIds& ally_only);

// `into` and the category rule take only the buildsInto ids found in `upgrades`;
// an item restricted to an ally is stored as not purchasable. Percentages are stored as
// fractions of 1, the catalogue's unit.
Item convert_meraki_item(MerakiItem record, PassiveFlags flags, const MerakiUpgradeIds& upgrades);

}  // namespace korvane
