#pragma once
// Community item records into catalogue items.
#include "db/item.hpp"
#include "fetch/meraki/meraki_records.hpp"

namespace korvane {

Item convert_meraki_item(MerakiItem record, PassiveFlags flags);

}  // namespace korvane
