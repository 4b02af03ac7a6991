#pragma once
// The one application state, built by start-up and shared by every command.
// Lock orders (never the reverse): live_client -> champion_ids ->
// live_ddragon_version -> ddragon_client; db -> ddragon_client;
// champion_tags -> champion_scaling_factors; champion_tags -> threat_recommender.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/locks.hpp"
#include "common/settings.hpp"
#include "db/database.hpp"
#include "fetch/ddragon/ddragon_client.hpp"
#include "lcu/lcu_client.hpp"
#include "live/live_client.hpp"
#include "ml_adaptive/adaptive_model.hpp"
#include "ml_recommender/model.hpp"
#include "ml_recommender/threat_analysis.hpp"
#include "threat_recommender/threat_recommender.hpp"

namespace korvane {

struct AppState {
  AppState(Settings s, Database database, MlRecommender ml, ChampionTagMap tags, ChampionScalingMap factors,
           std::shared_ptr<PoisonLocked<AdaptiveModel>> adaptive,
           std::unique_ptr<PoisonLocked<ThreatRecommender>> threat)
      : settings(std::move(s)),
        threat_recommender(std::move(threat)),
        ml_recommender(std::move(ml)),
        db(std::move(database)),
        ddragon_client(DdragonClient(settings)),
        live_client(build_live(settings)),
        champion_tags(std::move(tags)),
        champion_scaling_factors(std::move(factors)),
        adaptive_model(std::move(adaptive)) {}

  const Settings settings;
  // Null when the statistics file could not be opened; fixed for the run.
  const std::unique_ptr<PoisonLocked<ThreatRecommender>> threat_recommender;
  const MlRecommender ml_recommender;  // read without a lock
  // Set by connect_to_lcu only; the other League-client commands hold it for their whole run.
  FairLocked<std::optional<LcuClient>> lcu_client;
  FairLocked<Database> db;
  // The newest static-data version once fetched, and the static-data requests'
  // client with the settings' time limits.
  FairLocked<DdragonClient> ddragon_client;
  // None for the whole run when the client could not be built.
  FairLocked<std::optional<LiveClient>> live_client;
  FairLocked<ChampionIdMap> champion_ids;
  FairLocked<std::string> live_ddragon_version;
  FairLocked<ChampionTagMap> champion_tags;
  FairLocked<ChampionScalingMap> champion_scaling_factors;
  // Null when no adaptive model was loaded; fixed for the run.
  const std::shared_ptr<PoisonLocked<AdaptiveModel>> adaptive_model;

  // The program ends: every wait for a member's lock, now or later, throws
  // LockCancelled; holders finish with what they hold.
  void close() {
    closing_.store(true);
    lcu_client.close();
    db.close();
    ddragon_client.close();
    live_client.close();
    champion_ids.close();
    live_ddragon_version.close();
    champion_tags.close();
    champion_scaling_factors.close();
  }
  bool closing() const { return closing_.load(); }

 private:
  std::atomic<bool> closing_{false};

  static std::optional<LiveClient> build_live(const Settings& s) {
    auto c = build_live_client_http(s);
    if (!c) return std::nullopt;
    return std::move(*c);
  }
};

}  // namespace korvane
