#pragma once
// The champion-select view: the local player, both teams, who has locked in, the phase.
#include <cstdint>
#include <optional>
#include <vector>

#include "lcu/lcu_records.hpp"
#include "records/client.hpp"

namespace korvane {

class LcuClient;

std::vector<ChampSelectMember> collect_ally_members(const std::vector<ChampSelectPlayer>& my_team,
                                                    int64_t local_player_cell_id,
                                                    const std::vector<std::vector<ChampSelectAction>>& actions);
std::vector<ChampSelectMember> collect_enemy_members(const std::vector<ChampSelectPlayer>& their_team,
                                                     const std::vector<std::vector<ChampSelectAction>>& actions);

ChampSelectState champ_select_state_from_session(const ChampSelectSession& session);
ChampSelectState not_in_champ_select_state();
ChampSelectState disconnected_champ_select_state();

// The local player's champion; none when it has no pick yet (0) or is not in "myTeam".
std::optional<int64_t> find_current_champion_id(const ChampSelectSession& session);

// One session request; every failure gives the not-in-champion-select state.
ChampSelectState get_champ_select_state(const LcuClient& client);

}  // namespace korvane
