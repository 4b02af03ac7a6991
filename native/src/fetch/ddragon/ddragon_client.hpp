#pragma once
// The publisher's static-data service: the version list, and a version's item
// and champion files. Every failure is SyncError Http.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "common/result.hpp"
#include "common/settings.hpp"
#include "fetch/ddragon/ddragon_records.hpp"
#include "fetch/sync_error.hpp"
#include "http/http.hpp"
#include "records/live.hpp"

namespace korvane {

inline constexpr const char* kFallbackVersion = "14.24.1";

template <class T>
using SyncResult = Result<T, SyncError>;

class DdragonClient {
 public:
  // The settings' base address and limits.
  explicit DdragonClient(const Settings& settings);
  DdragonClient(std::string base, http::Client client);

  // The newest version, once learned; never cleared.
  std::optional<std::string> version;

  const std::string& base() const { return base_; }
  const http::Client& client() const { return client_; }

 private:
  std::string base_;
  http::Client client_;
};

// The cached version, or the first entry of "/api/versions.json" ("14.24.1" for an empty list).
SyncResult<std::string> get_latest_version(DdragonClient& c);
// "/cdn/{version}/data/en_US/item.json"; the version is used as given.
SyncResult<DdragonItemResponse> fetch_ddragon_items(const DdragonClient& c, const std::string& version);
// The newest version's champion file as a champion-id map.
SyncResult<ChampionIdMap> get_champion_id_map(DdragonClient& c);
// Static id -> numeric id for every champion whose "key" reads as a signed
// 32-bit decimal number; each such champion's display name maps to the same id
// unless it is already a static id.
ChampionIdMap build_champion_id_map(std::map<std::string, DdragonChampion> data);

}  // namespace korvane
