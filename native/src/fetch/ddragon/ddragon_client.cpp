/*
 * Downloads static-data JSON files through one HTTP client and turns the champion file into a
 * name-to-id map. get_champion_id_map first asks get_latest_version for the version, puts it into
 * the champion file's address and hands the parsed records to build_champion_id_map. The version
 * stays in the client object, so later calls skip the version list.
 */
#include "fetch/ddragon/ddragon_client.hpp"

#include <utility>
#include <vector>

#include "fetch/ids.hpp"
#include "fetch/public_service.hpp"

namespace korvane {
namespace {

// GET `url`, whole body, any status; the body read as T.
template <class T>
SyncResult<T> fetch_document(const http::Client& client, const std::string& url) {
  return http::read_document<T>(client.get(url), kPublicDocument).transform_error([](const http::DocumentError& e) {
    return SyncError::http(e.message());
  });
}

}  // namespace

DdragonClient::DdragonClient(const Settings& settings)
    : DdragonClient(settings.static_data_base,
                    http::Client(public_service_options(settings, settings.static_data_timeout_s,
                                                        settings.static_data_connect_timeout_s))) {}

DdragonClient::DdragonClient(std::string base, http::Client client)
    : base_(std::move(base)), client_(std::move(client)) {}

SyncResult<std::string> get_latest_version(DdragonClient& c) {
  // The field is public, so a version set by a caller is used as well and saves the request.
  if (c.version) return *c.version;
  KORVANE_TRY(auto list, fetch_document<std::vector<std::string>>(c.client(), c.base() + "/api/versions.json"));
  // An empty list is no error: the fallback is cached like a real entry. A failed download returns
  // earlier and caches nothing, so the next call tries again.
  std::string v = list.empty() ? std::string(kFallbackVersion) : std::move(list.front());
  c.version = v;
  return v;
}

SyncResult<DdragonItemResponse> fetch_ddragon_items(const DdragonClient& c, const std::string& version) {
  return fetch_document<DdragonItemResponse>(c.client(), c.base() + "/cdn/" + version + "/data/en_US/item.json");
}

SyncResult<ChampionIdMap> get_champion_id_map(DdragonClient& c) {
  KORVANE_TRY(const std::string version, get_latest_version(c));
  KORVANE_TRY(auto file, fetch_document<DdragonChampionResponse>(
                             c.client(), c.base() + "/cdn/" + version + "/data/en_US/champion.json"));
  return build_champion_id_map(std::move(file.data));
}

ChampionIdMap build_champion_id_map(std::map<std::string, DdragonChampion> data) {
  ChampionIdMap out;
  for (const auto& [static_id, champ] : data) {
    if (auto id = parse_decimal_i32(champ.key)) out.emplace(static_id, *id);
  }
  // Display names second, so a static id always keeps its own entry.
  for (auto& [static_id, champ] : data) {
    if (!champ.name || champ.name->empty()) continue;
    // emplace leaves an existing entry alone, so of two champions sharing a display name the one
    // with the smaller static id wins. Static id "MonkeyKing" with key "62" and name "Wukong"
    // yields two entries, both 62.
    if (auto id = parse_decimal_i32(champ.key)) out.emplace(std::move(*champ.name), *id);
  }
  return out;
}

}  // namespace korvane
