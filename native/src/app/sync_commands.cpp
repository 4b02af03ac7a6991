#include "app/sync_commands.hpp"

#include <utility>

#include "common/text.hpp"
#include "fetch/ddragon/ddragon_client.hpp"
#include "fetch/ddragon/ddragon_convert.hpp"
#include "fetch/ids.hpp"
#include "fetch/meraki/meraki_fetch.hpp"
#include "fetch/meraki/passive_mappings.hpp"

namespace korvane {

std::optional<int32_t> parse_item_key(std::string_view key) {
  return parse_decimal_i32(key);
}

namespace {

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
  uint64_t written = 0;
  for (auto& [key, record] : file->data) {
    // Each item is one statement: closing stops between two, never inside one.
    if (s.closing()) return err(std::string("Item sync stopped: the program is closing"));
    const auto id = parse_item_key(key);
    if (!id || *id == 0) continue;
    auto r = upsert_item(db, convert_ddragon_item(*id, std::move(record), *version, ddragon->base()));
    if (!r) return err(SyncError::database(r.error()).message());
    ++written;
  }
  if (auto r = set_meta(db, "ddragon_version", *version); !r) return err(SyncError::database(r.error()).message());
  return written;
}

}  // namespace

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
  auto r = fetch_meraki_items(*db, *flags, s.settings);
  if (r) refresh_legendary_filter(s, *db);
  return r;
}

}  // namespace korvane
