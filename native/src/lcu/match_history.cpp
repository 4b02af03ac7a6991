/*
 * Fetches the current summoner's recent games and reduces each to a LastMatch. get_match_history
 * reads the answer into typed records, collect_last_matches goes through the games in the order
 * they came, and last_match_from_game takes the first participant as the summoner and those of
 * other teams as enemies.
 */
#include "lcu/match_history.hpp"

#include "common/text.hpp"
#include "lcu/lcu_client.hpp"

namespace korvane {

std::vector<EnemyChampion> collect_enemy_team(const std::vector<MatchParticipant>& participants, int64_t own_team) {
  std::vector<EnemyChampion> out;
  for (const auto& p : participants)
    if (p.teamId != own_team) out.push_back({p.championId, {}});
  return out;
}

std::optional<LastMatch> last_match_from_game(MatchHistoryGame game) {
  if (game.participants.empty()) return std::nullopt;
  // This reference and the next point into `game`, which the function owns until it returns.
  const MatchParticipant& first = game.participants.front();
  const MatchParticipantStats& st = first.stats;
  LastMatch m;
  m.gameId = game.gameId;
  m.gameCreation = game.gameCreation;
  m.gameDuration = game.gameDuration;
  m.win = st.win;
  m.championId = first.championId;
  m.kills = st.kills;
  m.deaths = st.deaths;
  m.assists = st.assists;
  m.totalDamageDealt = st.totalDamageDealtToChampions;
  m.goldEarned = st.goldEarned;
  m.items = {st.item0, st.item1, st.item2, st.item3, st.item4, st.item5};
  // With team ids 100, 100, 200 and the first participant on 100, only the third is an enemy; a
  // game that lists just one participant gives an empty team.
  m.enemyTeam = collect_enemy_team(game.participants, first.teamId);
  return m;
}

std::vector<LastMatch> collect_last_matches(std::vector<MatchHistoryGame> games) {
  std::vector<LastMatch> out;
  // Games without participants are skipped, so the result can be shorter than the input.
  for (auto& g : games)
    if (auto m = last_match_from_game(std::move(g))) out.push_back(std::move(*m));
  return out;
}

Result<std::vector<LastMatch>, LcuError> get_match_history(const LcuClient& client, uint32_t count) {
  auto r = client.send(
      "GET", "/lol-match-history/v1/products/lol/current-summoner/matches?begIndex=0&endIndex=" + to_decimal(count));
  auto history = http::read_document<MatchHistoryResponse>(r, kLcuDocument);
  if (!history) {
    // Every failure is Connection.
    const http::DocumentError& e = history.error();
    if (e.kind == http::DocumentError::Kind::Status)
      return err(LcuError::connection("Match history request failed: " + e.message()));
    return err(LcuError::connection(e.message()));
  }
  return collect_last_matches(std::move(history->games.games));
}

}  // namespace korvane
