/*
 * Turns one champion-select session of the League client into a ChampSelectState. Players are
 * matched to the session's actions by cell id: each player becomes a ChampSelectMember whose lock
 * flag comes from those actions, and the local player is kept apart from the allies. The phase is
 * then worked out from the lock flags alone. Nothing is kept between calls, so a state reflects
 * just the session passed in.
 */
#include "lcu/champ_select.hpp"

#include <algorithm>

#include "common/unicode.hpp"
#include "lcu/lcu_client.hpp"

namespace korvane {
namespace {

// Needs a completed action of type "pick" by this cell; a completed action of another type, or a
// pick not yet completed, leaves the player unlocked.
bool is_locked(int64_t cell_id, const std::vector<std::vector<ChampSelectAction>>& actions) {
  for (const auto& group : actions)
    for (const auto& a : group)
      if (a.actorCellId == cell_id && a.type == "pick" && a.completed) return true;
  return false;
}

// An empty position means no role, so callers get none and not an empty string.
std::optional<std::string> role_of(const ChampSelectPlayer& p) {
  if (p.assignedPosition.empty()) return std::nullopt;
  return unicode_upper(p.assignedPosition);
}

ChampSelectMember member_of(const ChampSelectPlayer& p, const std::vector<std::vector<ChampSelectAction>>& actions) {
  return {p.championId, p.summonerId, is_locked(p.cellId, actions), role_of(p)};
}

// True for an empty list as well, so a side with no listed players does not hold the phase back.
bool all_locked(const std::vector<ChampSelectMember>& members) {
  return std::all_of(members.begin(), members.end(), [](const ChampSelectMember& m) { return m.isLocked; });
}

ChampSelectState empty_state(ChampSelectStatus status) {
  ChampSelectState s;
  s.status = std::move(status);
  s.inChampSelect = false;
  s.phase = ChampSelectPhase::None;
  return s;
}

}  // namespace

std::vector<ChampSelectMember> collect_ally_members(const std::vector<ChampSelectPlayer>& my_team,
                                                    int64_t local_player_cell_id,
                                                    const std::vector<std::vector<ChampSelectAction>>& actions) {
  std::vector<ChampSelectMember> out;
  for (const auto& p : my_team)
    if (p.cellId != local_player_cell_id) out.push_back(member_of(p, actions));
  return out;
}

std::vector<ChampSelectMember> collect_enemy_members(const std::vector<ChampSelectPlayer>& their_team,
                                                     const std::vector<std::vector<ChampSelectAction>>& actions) {
  std::vector<ChampSelectMember> out;
  out.reserve(their_team.size());
  for (const auto& p : their_team) out.push_back(member_of(p, actions));
  return out;
}

ChampSelectState champ_select_state_from_session(const ChampSelectSession& session) {
  ChampSelectState s;
  s.status = ChampSelectStatus::connected();
  s.inChampSelect = true;
  // With no match, myChampion and myRole are not assigned, me_locked is false and the phase is
  // Picking, and collect_ally_members leaves nobody out.
  auto local = std::find_if(session.myTeam.begin(), session.myTeam.end(),
                            [&](const ChampSelectPlayer& p) { return p.cellId == session.localPlayerCellId; });
  if (local != session.myTeam.end()) {
    s.myChampion = member_of(*local, session.actions);
    s.myRole = s.myChampion->role;
  }
  s.allies = collect_ally_members(session.myTeam, session.localPlayerCellId, session.actions);
  s.enemies = collect_enemy_members(session.theirTeam, session.actions);
  const bool me_locked = s.myChampion && s.myChampion->isLocked;
  // The local player's own lock decides first: locked with one ally still open gives Finalizing,
  // while unlocked gives Picking even if everyone else is locked.
  if (me_locked && all_locked(s.allies) && all_locked(s.enemies))
    s.phase = ChampSelectPhase::Complete;
  else if (me_locked)
    s.phase = ChampSelectPhase::Finalizing;
  else
    s.phase = ChampSelectPhase::Picking;
  return s;
}

std::optional<int64_t> find_current_champion_id(const ChampSelectSession& session) {
  for (const auto& p : session.myTeam)
    if (p.cellId == session.localPlayerCellId)
      return p.championId != 0 ? std::optional<int64_t>(p.championId) : std::nullopt;
  return std::nullopt;
}

ChampSelectState not_in_champ_select_state() {
  return empty_state(ChampSelectStatus::not_in_champ_select());
}

ChampSelectState disconnected_champ_select_state() {
  return empty_state(ChampSelectStatus::disconnected());
}

ChampSelectState get_champ_select_state(const LcuClient& client) {
  auto session = get_champ_select_session(client);
  if (!session) return not_in_champ_select_state();
  return champ_select_state_from_session(*session);
}

}  // namespace korvane
