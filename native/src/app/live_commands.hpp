#pragma once
// Bodies of the live-game commands. Both hold `live_client` for the whole call.
#include "app/app_state.hpp"
#include "records/live.hpp"

namespace korvane {

// Never fails: "disconnected" without a live client, "idle" without a
// snapshot, else "connected" (champion ids 0 when the champion list could not
// be had; the static-data requests have the static-data time limits).
LiveGameState poll_live_game(AppState& s);
bool check_live_game(AppState& s);

}  // namespace korvane
