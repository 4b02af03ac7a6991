#include "app/sync_commands.hpp"

#include <utility>

#include "common/text.hpp"
#include "fetch/ddragon/ddragon_client.hpp"
#include "fetch/ddragon/ddragon_convert.hpp"
#include "fetch/meraki/meraki_fetch.hpp"
#include "fetch/meraki/passive_mappings.hpp"

namespace korvane {

std::optional<int32_t> parse_item_key(std::string_view key) {
  bool negative = false;
  if (!key.empty() && (key.front() == '+' || key.front() == '-')) {
    negative = key.front() == '-';
    key.remove_prefix(1);
  }
  if (key.empty() || key.front() < '0' || key.front() > '9') return std::nullopt;
  int64_t v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > int64_t{2147483648}) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > int64_t{2147483647}) return std::nullopt;
  return static_cast<int32_t>(v);
}

Result<uint64_t, std::string> sync_items(AppState& s) {
  auto db = s.db.lock();
  auto ddragon = s.ddragon_client.lock();
  auto version = get_latest_version(*ddragon);
  if (!version) return err(version.error().message());
  auto stored = get_meta(*db, "ddragon_version");
  if (stored && *stored && **stored == *version) {
    auto count = count_items(*db);
    if (count && *count != 0) return uint64_t{*count};
  }
  auto file = fetch_ddragon_items(*ddragon, *version);
  if (!file) return err(file.error().message());
  uint64_t written = 0;
  for (auto& [key, record] : file->data) {
    const auto id = parse_item_key(key);
    if (!id || *id == 0) continue;
    auto r = upsert_item(*db, convert_ddragon_item(*id, std::move(record), *version, ddragon->base()));
    if (!r) return err(SyncError::database(r.error()).message());
    ++written;
  }
  if (auto r = set_meta(*db, "ddragon_version", *version); !r) return err(SyncError::database(r.error()).message());
  return written;
}

Result<uint64_t, std::string> sync_items_meraki(AppState& s) {
  if (s.settings.resource_dir.empty())
    return err(std::string("Failed to resolve resource path: the resource directory is unknown"));
  auto flags = load_passive_mappings(s.settings.resource_dir / "passive_mappings.json");
  if (!flags) return err(fill("Failed to load passive mappings: {}", {flags.error()}));
  auto db = s.db.lock();
  return fetch_meraki_items(*db, *flags, s.settings);
}

}  // namespace korvane
