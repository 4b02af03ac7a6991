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
// then what `finish` writes, all in one transaction, and answers how many items
// were written. A close, a failed write or the process ending before the commit
// leaves the catalogue as it was. `word` gives a failed write's text.
template <class Entries, class ToItem, class Finish, class Word>
Result<uint64_t, std::string> write_items(const AppState& s, const Database& db, Entries& entries, ToItem to_item,
                                          Finish finish, Word word) {
  const auto failed = [&](const DbError& e) { return err(std::invoke(word, e)); };
  auto tx = begin_transaction(db);
  if (!tx) return failed(tx.error());
  uint64_t written = 0;
  for (auto& entry : entries) {
    // Closing stops between two items; the transaction rolls back.
    if (s.closing()) return err(std::string("Item sync stopped: the program is closing"));
    std::optional<Item> item = to_item(entry);
    if (!item) continue;
    if (auto r = upsert_item(db, *item); !r) return failed(r.error());
    ++written;
  }
  if (auto r = finish(); !r) return failed(r.error());
  if (auto r = commit(*tx); !r) return failed(r.error());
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
  // The version is recorded with the items, in their transaction.
  const auto record_version = [&] { return set_meta(db, "ddragon_version", *version); };
  return write_items(s, db, file->data, to_item, record_version,
                     [](const DbError& e) { return SyncError::database(e).message(); });
}

}  // namespace

Result<uint64_t, std::string> sync_community_items(const AppState& s, const Database& db, const PassiveFlagMap& flags) {
  KORVANE_TRY(auto doc, fetch_meraki_items(s.settings));
  auto to_item = [&](auto& member) { return take_meraki_item(member.second, flags, doc.upgrades); };
  return write_items(
      s, db, doc.entries, to_item, [] { return DbResult<void>{}; }, &DbError::message);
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
