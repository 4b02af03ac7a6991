#pragma once
// The reader of a live-game state handed back by the interface ("liveState").
#include "common/json_reader.hpp"
#include "records/live.hpp"

namespace korvane {

// The declared record; it reads each object as a map, its keys examined in
// ascending byte order at every level, so the first bad value reported is that
// of the smallest key.
ReadResult<LiveGameState> read_live_game_state(const JsonValue& v);

}  // namespace korvane
