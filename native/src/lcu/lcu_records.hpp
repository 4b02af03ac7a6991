/*
 * Typed records for the League client's answers on the current summoner, champion select and match
 * history, each with a JsonRecord table that ties JSON keys to struct members. The summoner and
 * champion-select records also get a JsonCodec based on PeerRecordCodec; the match-history ones
 * have only the table. The request functions name the outermost types, and the nested records are
 * reached through their members. C++ wants an explicit specialisation declared before the first
 * use that would instantiate it, so keep each one next to its struct.
 */
#pragma once
// Records the League client answers, declared for the strict reader.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json_record.hpp"
#include "common/peer_record.hpp"

namespace korvane {

struct CurrentSummoner {
  uint64_t summonerId = 0;
  std::string displayName;
  // Object form only: the Riot ID of current clients, whose displayName is empty;
  // a value of another type reads as none.
  std::optional<std::string> gameName;
  std::optional<std::string> tagLine;
};

template <>
struct JsonRecord<CurrentSummoner> {
  static constexpr std::string_view name = "struct CurrentSummoner";
  static constexpr auto fields = std::tuple{
      field("summonerId", &CurrentSummoner::summonerId),
      field("displayName", &CurrentSummoner::displayName),
      lenient_field("gameName", &CurrentSummoner::gameName),
      lenient_field("tagLine", &CurrentSummoner::tagLine),
  };
};
// The numbers fit the table above: 2 plain field entries, and no defaulted_field to raise the
// second number. The two lenient fields are in neither count.
template <>
struct JsonCodec<CurrentSummoner> : PeerRecordCodec<CurrentSummoner, 2, 2> {};

// cellId joins the records: it is compared with the session's localPlayerCellId and with an
// action's actorCellId.
struct ChampSelectPlayer {
  int64_t cellId = 0;
  // find_current_champion_id reads 0 as no pick, while member_of passes it on unchanged.
  int64_t championId = 0;
  uint64_t summonerId = 0;
  // May be empty; role_of then gives no role.
  std::string assignedPosition;
};

template <>
struct JsonRecord<ChampSelectPlayer> {
  static constexpr std::string_view name = "struct ChampSelectPlayer";
  static constexpr auto fields = std::tuple{
      field("cellId", &ChampSelectPlayer::cellId),
      field("championId", &ChampSelectPlayer::championId),
      field("summonerId", &ChampSelectPlayer::summonerId),
      defaulted_field("assignedPosition", &ChampSelectPlayer::assignedPosition),
  };
};
// 3 plain field entries, and 4 with the defaulted assignedPosition.
template <>
struct JsonCodec<ChampSelectPlayer> : PeerRecordCodec<ChampSelectPlayer, 3, 4> {};

// With its initial values an action locks nobody in: completed is false and type is not "pick".
struct ChampSelectAction {
  int64_t actorCellId = 0;
  int64_t championId = 0;
  bool completed = false;
  std::string type;
};

template <>
struct JsonRecord<ChampSelectAction> {
  static constexpr std::string_view name = "struct ChampSelectAction";
  static constexpr auto fields = std::tuple{
      defaulted_field("actorCellId", &ChampSelectAction::actorCellId),
      defaulted_field("championId", &ChampSelectAction::championId),
      defaulted_field("completed", &ChampSelectAction::completed),
      defaulted_field("type", &ChampSelectAction::type),
  };
};
// No plain field entries, hence 0, and 4 defaulted ones.
template <>
struct JsonCodec<ChampSelectAction> : PeerRecordCodec<ChampSelectAction, 0, 4> {};

struct ChampSelectSession {
  std::vector<ChampSelectPlayer> myTeam;
  std::vector<ChampSelectPlayer> theirTeam;
  int64_t localPlayerCellId = 0;
  // A list of groups; is_locked searches across them, and their order does not matter to it. When
  // empty, it leaves every player unlocked.
  std::vector<std::vector<ChampSelectAction>> actions;
};

template <>
struct JsonRecord<ChampSelectSession> {
  static constexpr std::string_view name = "struct ChampSelectSession";
  static constexpr auto fields = std::tuple{
      field("myTeam", &ChampSelectSession::myTeam),
      field("theirTeam", &ChampSelectSession::theirTeam),
      field("localPlayerCellId", &ChampSelectSession::localPlayerCellId),
      defaulted_field("actions", &ChampSelectSession::actions),
  };
};
template <>
struct JsonCodec<ChampSelectSession> : PeerRecordCodec<ChampSelectSession, 3, 4> {};

// Figures of one participant in one game; last_match_from_game copies them into a LastMatch.
struct MatchParticipantStats {
  bool win = false;
  int64_t kills = 0;
  int64_t deaths = 0;
  int64_t assists = 0;
  int64_t totalDamageDealtToChampions = 0;
  int64_t goldEarned = 0;
  int64_t item0 = 0;
  int64_t item1 = 0;
  int64_t item2 = 0;
  int64_t item3 = 0;
  int64_t item4 = 0;
  int64_t item5 = 0;
  // Declared in the table like the other item slots, but last_match_from_game copies only item0 to
  // item5.
  int64_t item6 = 0;
};

template <>
struct JsonRecord<MatchParticipantStats> {
  using S = MatchParticipantStats;
  static constexpr std::string_view name = "struct MatchParticipantStats";
  static constexpr auto fields = std::tuple{
      field("win", &S::win),
      field("kills", &S::kills),
      field("deaths", &S::deaths),
      field("assists", &S::assists),
      field("totalDamageDealtToChampions", &S::totalDamageDealtToChampions),
      field("goldEarned", &S::goldEarned),
      field("item0", &S::item0),
      field("item1", &S::item1),
      field("item2", &S::item2),
      field("item3", &S::item3),
      field("item4", &S::item4),
      field("item5", &S::item5),
      field("item6", &S::item6),
  };
};

// teamId tells the sides apart: collect_enemy_team takes the participants whose value differs from
// the first participant's.
struct MatchParticipant {
  int64_t championId = 0;
  int64_t teamId = 0;
  MatchParticipantStats stats;
};

template <>
struct JsonRecord<MatchParticipant> {
  static constexpr std::string_view name = "struct MatchParticipant";
  static constexpr auto fields = std::tuple{
      field("championId", &MatchParticipant::championId),
      field("teamId", &MatchParticipant::teamId),
      field("stats", &MatchParticipant::stats),
  };
};

struct MatchHistoryGame {
  int64_t gameId = 0;
  int64_t gameCreation = 0;
  int64_t gameDuration = 0;
  std::string gameMode;
  // last_match_from_game takes the first entry as the summoner's own; a game with no entries is
  // left out of the result.
  std::vector<MatchParticipant> participants;
};

template <>
struct JsonRecord<MatchHistoryGame> {
  static constexpr std::string_view name = "struct MatchHistoryGame";
  static constexpr auto fields = std::tuple{
      field("gameId", &MatchHistoryGame::gameId),
      field("gameCreation", &MatchHistoryGame::gameCreation),
      field("gameDuration", &MatchHistoryGame::gameDuration),
      field("gameMode", &MatchHistoryGame::gameMode),
      field("participants", &MatchHistoryGame::participants),
  };
};

// The list sits one level down in the answer, as {"games": {"games": [...]}}, so this wrapper is
// needed to reach it.
struct MatchHistoryGames {
  std::vector<MatchHistoryGame> games;
};

template <>
struct JsonRecord<MatchHistoryGames> {
  static constexpr std::string_view name = "struct MatchHistoryGames";
  static constexpr auto fields = std::tuple{field("games", &MatchHistoryGames::games)};
};

struct MatchHistoryResponse {
  MatchHistoryGames games;
};

template <>
struct JsonRecord<MatchHistoryResponse> {
  static constexpr std::string_view name = "struct MatchHistoryResponse";
  static constexpr auto fields = std::tuple{field("games", &MatchHistoryResponse::games)};
};

}  // namespace korvane
