#include "app/sync_commands.hpp"

#include <functional>
#include <optional>
#include <utility>

#include "common/decimal.hpp"
#include "common/text.hpp"
#include "fetch/ddragon/ddragon_client.hpp"
#include "fetch/ddragon/ddragon_convert.hpp"
#include "fetch/meraki/meraki_fetch.hpp"

namespace korvane {
namespace {

// Writes the item `to_item` makes of each entry (none: the entry is dropped),
// one statement each, and answers how many were written. A close or a failed
// write stops it; the items written before stay. `word` gives a failed write's
// text.
template <class Entries, class ToItem, class Word>
Result<uint64_t, std::string> write_items(const AppState& s, const Database& db, Entries& entries, ToItem to_item,
                                          Word word) {
  uint64_t written = 0;
  for (auto& entry : entries) {
    // Each item is one statement: closing stops between two, never inside one.
    if (s.closing()) return err(std::string("Item sync stopped: the program is closing"));
    std::optional<Item> item = to_item(entry);
    if (!item) continue;
    if (auto r = upsert_item(db, *item); !r) return err(std::invoke(word, r.error()));
    ++written;
  }
  return written;
}

// The recommender's legendary filter from the catalogue, as start-up builds it;
// a failed read keeps the filter in use.
void refresh_legendary_filter(const AppState& s, const Database& db) {
  if (auto ids = load_legendary_item_ids(db)) s.ml_recommender.legendary_item_ids.replace(std::move(*ids));
}

Result<uint64_t, std::string> sync_static_data(AppState& s, const Database& db) {
  auto ddragon = s.ddragon_client.lock();
  auto version = get_latest_version(*ddragon);
  if (!version) return err(version.error().message());
  auto stored = get_meta(db, "ddragon_version");
  if (stored && *stored && **stored == *version) {
    auto count = count_items(db);
    if (count && *count != 0) return uint64_t{*count};
  }
  auto file = fetch_ddragon_items(*ddragon, *version);
  if (!file) return err(file.error().message());
  auto to_item = [&](auto& member) -> std::optional<Item> {
    auto& [key, record] = member;
    const auto id = parse_decimal<int32_t>(key, DecimalSign::Allowed);
    if (!id || *id == 0) return std::nullopt;
    return convert_ddragon_item(*id, std::move(record), *version, ddragon->base());
  };
  KORVANE_TRY(const uint64_t written, write_items(s, db, file->data, to_item,
                                                  [](const DbError& e) { return SyncError::database(e).message(); }));
  if (auto r = set_meta(db, "ddragon_version", *version); !r) return err(SyncError::database(r.error()).message());
  return written;
}

}  // namespace

Result<uint64_t, std::string> sync_community_items(const AppState& s, const Database& db, const PassiveFlagMap& flags) {
  KORVANE_TRY(auto doc, fetch_meraki_items(s.settings));
  auto to_item = [&](auto& member) { return take_meraki_item(member.second, flags, doc.upgrades); };
  return write_items(s, db, doc.entries, to_item, &DbError::message);
}

Result<uint64_t, std::string> sync_items(AppState& s) {
  auto db = s.db.lock();
  auto r = sync_static_data(s, *db);  // releases ddragon_client before db
  if (r) refresh_legendary_filter(s, *db);
  return r;
}

Result<uint64_t, std::string> sync_items_meraki(AppState& s) {
  if (s.settings.resource_dir.empty())
    return err(std::string("Failed to resolve resource path: the resource directory is unknown"));
  auto flags = load_passive_mappings(s.settings.resource_dir / "passive_mappings.json");
  if (!flags) return err(fill("Failed to load passive mappings: {}", {flags.error()}));
  auto db = s.db.lock();
  auto r = sync_community_items(s, *db, *flags);
  if (r) refresh_legendary_filter(s, *db);
  return r;
}

}  // namespace korvane
