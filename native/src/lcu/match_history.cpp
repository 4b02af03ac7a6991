#include "lcu/match_history.hpp"

#include "common/json_reader.hpp"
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
  m.enemyTeam = collect_enemy_team(game.participants, first.teamId);
  return m;
}

std::vector<LastMatch> collect_last_matches(std::vector<MatchHistoryGame> games) {
  std::vector<LastMatch> out;
  for (auto& g : games)
    if (auto m = last_match_from_game(std::move(g))) out.push_back(std::move(*m));
  return out;
}

Result<std::vector<LastMatch>, LcuError> get_match_history(const LcuClient& client, uint32_t count) {
  auto r = client.send(
      "GET", "/lol-match-history/v1/products/lol/current-summoner/matches?begIndex=0&endIndex=" + to_decimal(count));
  const int status = head_status(r);
  if (status != 0 && !is_success_status(status))
    return err(LcuError::connection("Match history request failed: " + http::status_text(status)));
  if (!r) return err(LcuError::connection(r.error().message()));
  auto doc = parse_json(r->text());
  if (!doc) return err(LcuError::connection(http::Error::decode().message()));
  auto history = read_json<MatchHistoryResponse>(*doc);
  if (!history) return err(LcuError::connection(http::Error::decode().message()));
  return collect_last_matches(std::move(history->games.games));
}

}  // namespace korvane
