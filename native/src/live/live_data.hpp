/*
 * Declares the structs that a live-data body is read into, with a JsonRecord specialization beside
 * each that ties JSON keys to members. parse_all_game_data fills an AllGameData, which nests the
 * active player, the player list, the events and the game facts. A member reaches the reader only
 * through its entry in the fields tuple, so a new member needs both. Members held as std::optional
 * are listed with optional_field or lenient_field, the others with field.
 */
#pragma once
// The running game's whole live-data document, as the Live Client Data
// interface serves it at /liveclientdata/allgamedata.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json_record.hpp"
#include "common/peer_record.hpp"

namespace korvane {

// The four counts are 32-bit integers and refuse a fraction such as 3.5; wardScore is floating
// point and takes one.
struct PlayerScores {
  int32_t kills = 0;
  int32_t deaths = 0;
  int32_t assists = 0;
  // Copied as the creep score of the live state, and worth 20 gold each in the estimate for
  // enemies.
  int32_t creepScore = 0;
  double wardScore = 0;
};

template <>
struct JsonRecord<PlayerScores> {
  static constexpr std::string_view name = "struct PlayerScores";
  static constexpr auto fields = std::tuple{
      field("kills", &PlayerScores::kills),         field("deaths", &PlayerScores::deaths),
      field("assists", &PlayerScores::assists),     field("creepScore", &PlayerScores::creepScore),
      field("wardScore", &PlayerScores::wardScore),
  };
};

struct PlayerItem {
  // The one member the live state keeps of an item; item_ids copies it in list order, without
  // merging repeats or using count.
  int32_t itemID = 0;
  std::string displayName;
  int32_t slot = 0;
  int32_t count = 0;
  int32_t price = 0;
};

template <>
struct JsonRecord<PlayerItem> {
  static constexpr std::string_view name = "struct PlayerItem";
  static constexpr auto fields = std::tuple{
      field("itemID", &PlayerItem::itemID), field("displayName", &PlayerItem::displayName),
      field("slot", &PlayerItem::slot),     field("count", &PlayerItem::count),
      field("price", &PlayerItem::price),
  };
};

// Reached only through ActivePlayer::championStats; entries of the player list carry no such
// values.
struct ChampionStats {
  double armor = 0;
  double magicResist = 0;
  double attackDamage = 0;
  double abilityPower = 0;
};

template <>
struct JsonRecord<ChampionStats> {
  static constexpr std::string_view name = "struct ChampionStats";
  static constexpr auto fields = std::tuple{
      field("armor", &ChampionStats::armor),
      field("magicResist", &ChampionStats::magicResist),
      field("attackDamage", &ChampionStats::attackDamage),
      field("abilityPower", &ChampionStats::abilityPower),
  };
};

// One entry of the player list, for allies and enemies alike. The active player's own entry is in
// the same list and has to be found by name, since no member marks it.
struct Player {
  std::string summonerName;
  // May be absent; same_riot_id treats two absent IDs as different players.
  std::optional<std::string> riotId;
  std::string championName;
  // Compared as exact text: an entry whose team differs from the active player's is an enemy.
  std::string team;
  // Kept as the game writes it. Only the active player's position is later brought to the fixed
  // set of names.
  std::string position;
  bool isBot = false;
  bool isDead = false;
  double respawnTimer = 0;
  PlayerScores scores;
  std::vector<PlayerItem> items;
  int32_t level = 0;
  // Object form only: the name part of the Riot ID; a value of another type reads as none.
  std::optional<std::string> riotIdGameName;
};

template <>
struct JsonRecord<Player> {
  static constexpr std::string_view name = "struct Player";
  static constexpr auto fields = std::tuple{
      field("summonerName", &Player::summonerName),
      optional_field("riotId", &Player::riotId),
      field("championName", &Player::championName),
      field("team", &Player::team),
      field("position", &Player::position),
      field("isBot", &Player::isBot),
      field("isDead", &Player::isDead),
      field("respawnTimer", &Player::respawnTimer),
      field("scores", &Player::scores),
      field("items", &Player::items),
      field("level", &Player::level),
      lenient_field("riotIdGameName", &Player::riotIdGameName),
  };
};
// Player names its codec explicitly. Its tuple lists riotIdGameName last, behind eleven other
// fields, and that one is read from the object form only, so the place of a new field in the tuple
// matters.
template <>
struct JsonCodec<Player> : PeerRecordCodec<Player, 11, 11> {};

// What the document tells about the local player alone. Gold is found here and not in the player
// list, while champion, items and scores have to be taken from the matching Player.
struct ActivePlayer {
  std::string summonerName;
  std::optional<std::string> riotId;
  // Fractional in the document; the live state holds it truncated to a whole number.
  double currentGold = 0;
  int32_t level = 0;
  std::optional<ChampionStats> championStats;
};

template <>
struct JsonRecord<ActivePlayer> {
  static constexpr std::string_view name = "struct ActivePlayer";
  static constexpr auto fields = std::tuple{
      field("summonerName", &ActivePlayer::summonerName),
      optional_field("riotId", &ActivePlayer::riotId),
      field("currentGold", &ActivePlayer::currentGold),
      field("level", &ActivePlayer::level),
      optional_field("championStats", &ActivePlayer::championStats),
  };
};

// One entry of the event log. The members are spelled with capitals exactly like their JSON keys.
// The optional ones depend on the kind of event, so test them before use.
struct GameEvent {
  int32_t EventID = 0;
  std::string EventName;
  double EventTime = 0;
  // Holds either a text with a team marker such as T100 or a player's name; count_objectives
  // handles both and skips events without it.
  std::optional<std::string> KillerName;
  std::optional<std::string> VictimName;
  // A dragon kill without this still counts, with an empty string as its type.
  std::optional<std::string> DragonType;
  // Text, not a bool, so compare it as a string.
  std::optional<std::string> Stolen;
};

template <>
struct JsonRecord<GameEvent> {
  static constexpr std::string_view name = "struct GameEvent";
  static constexpr auto fields = std::tuple{
      field("EventID", &GameEvent::EventID),
      field("EventName", &GameEvent::EventName),
      field("EventTime", &GameEvent::EventTime),
      optional_field("KillerName", &GameEvent::KillerName),
      optional_field("VictimName", &GameEvent::VictimName),
      optional_field("DragonType", &GameEvent::DragonType),
      optional_field("Stolen", &GameEvent::Stolen),
  };
};

// The document nests the list one level deeper, as "events" holding "Events", which is why the
// builder reads data.events.events.
struct Events {
  std::vector<GameEvent> events;  // "Events"
};

template <>
struct JsonRecord<Events> {
  static constexpr std::string_view name = "struct Events";
  static constexpr auto fields = std::tuple{field("Events", &Events::events)};
};

struct GameData {
  std::string gameMode;
  // In seconds; the builder divides it by 60 for the gold estimate, so 1230 becomes 20.5 minutes.
  double gameTime = 0;
  std::string mapName;
  int32_t mapNumber = 0;
  std::string mapTerrain;
};

template <>
struct JsonRecord<GameData> {
  static constexpr std::string_view name = "struct GameData";
  static constexpr auto fields = std::tuple{
      field("gameMode", &GameData::gameMode),     field("gameTime", &GameData::gameTime),
      field("mapName", &GameData::mapName),       field("mapNumber", &GameData::mapNumber),
      field("mapTerrain", &GameData::mapTerrain),
  };
};

// The root of the document. activePlayer and allPlayers are not linked by an index; find_me joins
// them by name or Riot ID.
struct AllGameData {
  ActivePlayer activePlayer;
  std::vector<Player> allPlayers;
  Events events;
  GameData gameData;
};

template <>
struct JsonRecord<AllGameData> {
  static constexpr std::string_view name = "struct AllGameData";
  static constexpr auto fields = std::tuple{
      field("activePlayer", &AllGameData::activePlayer),
      field("allPlayers", &AllGameData::allPlayers),
      field("events", &AllGameData::events),
      field("gameData", &AllGameData::gameData),
  };
};

// Reads a whole /allgamedata body; integers written "-0" are refused like fractions.
ReadResult<AllGameData> parse_all_game_data(std::string_view body);

}  // namespace korvane
