#pragma once
// Turns one live-data snapshot into the live-game state that the poll answers.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "live/live_data.hpp"
#include "records/live.hpp"

namespace korvane {

// Never fails; writes one warning line to stderr per champion missing from `ids`.
LiveGameState build_live_game_state(AllGameData data, const ChampionIdMap& ids, const std::string& ddragon_version);

// The id stored under exactly `name`, else 0 and the warning line.
int32_t lookup_champion_id(const ChampionIdMap& ids, std::string_view name);

// "TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY" or empty.
std::string normalize_position(std::string_view position);

// The entry of `players` that is the active player, or nullptr.
const Player* find_me(const ActivePlayer& active, const std::vector<Player>& players);

std::vector<EnemyState> collect_enemy_states(const std::vector<Player>& players, const std::string& my_team,
                                             const ChampionIdMap& ids, double minutes);

// Objectives taken by each side; `players` names the killers that carry no team marker.
ObjectiveState count_objectives(const std::vector<GameEvent>& events, const std::string& my_team,
                                const std::vector<Player>& players);

// kills x 300 + assists x 150 + cs x 20 + minutes x 100, wrapping as 32-bit.
int32_t estimated_gold(const PlayerScores& scores, double minutes);

// Truncated toward zero and clamped to the 32-bit range; NaN gives 0.
int32_t truncate_to_i32(double v);

}  // namespace korvane
