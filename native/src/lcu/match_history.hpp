#pragma once
// The logged-in summoner's recent games as last-match records.
#include <cstdint>
#include <optional>
#include <vector>

#include "common/result.hpp"
#include "lcu/lcu_error.hpp"
#include "lcu/lcu_records.hpp"
#include "records/client.hpp"

namespace korvane {

class LcuClient;

std::vector<EnemyChampion> collect_enemy_team(const std::vector<MatchParticipant>& participants, int64_t own_team);
// None when the game has no participants; the first participant is the summoner.
std::optional<LastMatch> last_match_from_game(MatchHistoryGame game);
std::vector<LastMatch> collect_last_matches(std::vector<MatchHistoryGame> games);

// The newest `count` games; every failure is the Connection case.
Result<std::vector<LastMatch>, LcuError> get_match_history(const LcuClient& client, uint32_t count);

}  // namespace korvane
