/*
 * Polls the running game and builds the live state for the interface. No client gives a
 * disconnected state and a failed fetch an idle one, so a poll never rejects for either.
 */
#include "app/live_commands.hpp"

#include <utility>

#include "live/live_client.hpp"
#include "live/live_state_builder.hpp"

namespace korvane {
namespace {

LiveGameState empty_state(LivePollingState polling) {
  LiveGameState s;
  s.pollingState = polling;
  return s;
}

}  // namespace

LiveGameState poll_live_game(AppState& s) {
  auto live = s.live_client.lock();
  if (!*live) return empty_state(LivePollingState::Disconnected);
  auto snapshot = fetch_all_game_data(**live);
  if (!snapshot) return empty_state(LivePollingState::Idle);
  // These locks are taken while `live` is held; other code that needs several of them must keep
  // this order to avoid a deadlock.
  auto ids = s.champion_ids.lock();
  auto version = s.live_ddragon_version.lock();
  // The champion ids are fetched once and kept. If that fetch fails the map stays empty, and the
  // next poll with a snapshot tries again.
  if (ids->empty()) {
    auto ddragon = s.ddragon_client.lock();
    if (auto map = get_champion_id_map(*ddragon)) *ids = std::move(*map);
    if (auto latest = get_latest_version(*ddragon)) *version = std::move(*latest);
  }
  return build_live_game_state(std::move(*snapshot), *ids, *version);
}

bool check_live_game(AppState& s) {
  auto live = s.live_client.lock();
  return *live && is_game_running(**live);
}

}  // namespace korvane
