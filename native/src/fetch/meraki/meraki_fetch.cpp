#include "fetch/meraki/meraki_fetch.hpp"

#include <utility>

#include "fetch/meraki/meraki_convert.hpp"
#include "fetch/public_service.hpp"
#include "http/http.hpp"

namespace korvane {

bool meraki_item_kept(const MerakiItem& record) {
  return !record.removed && record.shop.purchasable && record.requiredChampion.empty();
}

Result<uint64_t, std::string> fetch_meraki_items(const Database& db, const PassiveFlagMap& flags,
                                                 const Settings& settings) {
  const http::Client client(public_service_options(settings, settings.community_timeout_s, kCommunityConnectTimeoutS));
  KORVANE_TRY(const auto& response,
              client.get(settings.community_base + kMerakiItemsPath).transform_error(&http::Error::message));
  auto doc = parse_json_as<MerakiItemsDocument>(response.body);
  if (!doc) return err(http::Error::decode().message());
  const MerakiUpgradeIds upgrades = meraki_upgrade_ids(*doc);
  uint64_t count = 0;
  for (auto& [key, record] : *doc) {
    if (!meraki_item_kept(record)) continue;
    auto it = flags.find(record.id);
    const PassiveFlags f = it == flags.end() ? PassiveFlags{} : it->second;
    KORVANE_TRY_VOID(
        upsert_item(db, convert_meraki_item(std::move(record), f, upgrades)).transform_error(&DbError::message));
    ++count;
  }
  return count;
}

}  // namespace korvane
