/*
 * Downloads the community items document and gives out its catalogue items one by one.
 * read_meraki_sync_document reduces the parsed JSON to entries and the set of upgrade ids;
 * take_meraki_item then converts an entry with that set.
 */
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
    // The id and restriction are taken before the next line may move the record away. Dropped
    // records still need them, since their ids count for the upgrades.
    MerakiEntry e{record.id, !record.requiredAlly.empty(), nullptr};
    if (meraki_item_kept(record)) e.kept = std::make_unique<MerakiItem>(std::move(record));
    out.entries.insert_or_assign(std::string(m.key()), std::move(e));
  }
  MerakiUpgradeIds held;
  MerakiUpgradeIds ally_only;
  // Runs after the loop because a repeated name replaces its earlier entry, whose id must not
  // count. An id found in both sets is removed by meraki_upgrade_ids.
  for (const auto& [key, e] : out.entries) (e.ally_only ? ally_only : held).insert(e.id);
  out.upgrades = meraki_upgrade_ids(std::move(held), ally_only);
  return out;
}

Result<MerakiSyncDocument, std::string> fetch_meraki_items(const Settings& settings) {
  const http::Client client(
      public_service_options(settings, settings.community_timeout_s, settings.community_connect_timeout_s));
  return http::read_document<MerakiSyncDocument>(client.get(settings.community_base + kMerakiItemsPath),
                                                 kPublicDocument, read_meraki_sync_document)
      .transform_error(&http::DocumentError::message);
}

std::optional<Item> take_meraki_item(MerakiEntry& entry, const PassiveFlagMap& flags,
                                     const MerakiUpgradeIds& upgrades) {
  if (!entry.kept) return std::nullopt;
  // Taking the pointer empties the entry, so a second call for it returns none, and the record is
  // freed on return.
  const std::unique_ptr<MerakiItem> record = std::move(entry.kept);
  auto it = flags.find(record->id);
  const PassiveFlags f = it == flags.end() ? PassiveFlags{} : it->second;
  return convert_meraki_item(std::move(*record), f, upgrades);
}

}  // namespace korvane
