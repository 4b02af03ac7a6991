#include "fetch/meraki/meraki_fetch.hpp"

#include <utility>

#include "fetch/meraki/meraki_convert.hpp"
#include "fetch/public_service.hpp"
#include "http/document.hpp"
#include "http/http.hpp"

namespace korvane {

bool meraki_item_kept(const MerakiItem& record) {
  return !record.removed && record.shop.purchasable && record.requiredChampion.empty();
}

ReadResult<MerakiSyncDocument> read_meraki_sync_document(std::string_view text) {
  KORVANE_TRY(const JsonValue& doc, parse_json(text));
  if (doc.kind() != JsonValue::Kind::Object) return err(invalid_type(doc, "a map"));
  MerakiSyncDocument out;
  for (const auto& m : doc.members()) {
    KORVANE_TRY(auto record, read_json<MerakiItem>(m.value()));
    MerakiEntry e{record.id, !record.requiredAlly.empty(), nullptr};
    if (meraki_item_kept(record)) e.kept = std::make_unique<MerakiItem>(std::move(record));
    out.entries.insert_or_assign(std::string(m.key()), std::move(e));
  }
  MerakiUpgradeIds held;
  MerakiUpgradeIds ally_only;
  for (const auto& [key, e] : out.entries) (e.ally_only ? ally_only : held).insert(e.id);
  out.upgrades = meraki_upgrade_ids(std::move(held), ally_only);
  return out;
}

Result<uint64_t, std::string> fetch_meraki_items(const Database& db, const PassiveFlagMap& flags,
                                                 const Settings& settings) {
  const http::Client client(public_service_options(settings, settings.community_timeout_s, kCommunityConnectTimeoutS));
  auto doc = http::read_document<MerakiSyncDocument>(client.get(settings.community_base + kMerakiItemsPath),
                                                     kPublicDocument, read_meraki_sync_document);
  if (!doc) return err(doc.error().message());
  uint64_t count = 0;
  for (auto& [key, entry] : doc->entries) {
    if (!entry.kept) continue;
    MerakiItem& record = *entry.kept;
    auto it = flags.find(record.id);
    const PassiveFlags f = it == flags.end() ? PassiveFlags{} : it->second;
    KORVANE_TRY_VOID(
        upsert_item(db, convert_meraki_item(std::move(record), f, doc->upgrades)).transform_error(&DbError::message));
    entry.kept.reset();
    ++count;
  }
  return count;
}

}  // namespace korvane
