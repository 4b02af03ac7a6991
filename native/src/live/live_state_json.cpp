/*
 * Hands the JSON value to the generic record reader for LiveGameState.
 */
#include "live/live_state_json.hpp"

namespace korvane {

ReadResult<LiveGameState> read_live_game_state(const JsonValue& v) {
  return read_json<LiveGameState>(v);
}

}  // namespace korvane
