/*
 * Holds one snapshot of a running game and gives it a JSON form. LiveGameState is the root: the
 * player's own figures lie flat in it, an opponent is an EnemyState with a nested KDA, and
 * dragons, barons and heralds sit in ObjectiveState. Keys and members are paired by hand in the
 * JsonRecord next to each struct, so a new member stays out of the JSON until it is listed there.
 */
#pragma once
// The live-game snapshot that poll_live_game answers and get_adaptive_recommendation
// receives back whole, with its JSON form. Read as a command argument is: each
// object as a map, its keys examined in ascending byte order.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/json_record.hpp"

namespace korvane {

// Champion text (static id, and display name where it differs) -> numeric id.
using ChampionIdMap = std::map<std::string, int32_t>;

// Shared by the player and by EnemyState, so changing its keys alters both places in the snapshot.
struct KDA {
  int32_t kills = 0;
  int32_t deaths = 0;
  int32_t assists = 0;
  bool operator==(const KDA&) const = default;
};

template <>
struct JsonRecord<KDA> {
  static constexpr std::string_view name = "struct KDA";
  static constexpr bool as_map = true;
  // This is not the order of reading: assists is examined before deaths and kills.
  static constexpr auto fields = std::tuple{
      field("kills", &KDA::kills),
      field("deaths", &KDA::deaths),
      field("assists", &KDA::assists),
  };
};

// A default object has id 0, an empty name and zero figures; no member marks such an entry as
// unfilled.
struct EnemyState {
  std::string championName;
  int32_t championId = 0;
  std::vector<int32_t> items;
  KDA kda;
  int32_t cs = 0;
  int32_t level = 0;
  int32_t estimatedGold = 0;
  std::string position;
  bool operator==(const EnemyState&) const = default;
};

template <>
struct JsonRecord<EnemyState> {
  static constexpr std::string_view name = "struct EnemyState";
  static constexpr bool as_map = true;
  static constexpr auto fields = std::tuple{
      field("championName", &EnemyState::championName),
      field("championId", &EnemyState::championId),
      field("items", &EnemyState::items),
      field("kda", &EnemyState::kda),
      field("cs", &EnemyState::cs),
      field("level", &EnemyState::level),
      field("estimatedGold", &EnemyState::estimatedGold),
      field("position", &EnemyState::position),
  };
};

// The counts are 8-bit and hold 0 to 255; assigning 256 would wrap to 0. Nothing ties allyDragons
// to the length of allyDragonTypes, so code that fills the one has to fill the other too.
struct ObjectiveState {
  uint8_t allyDragons = 0;
  uint8_t enemyDragons = 0;
  std::vector<std::string> allyDragonTypes;
  std::vector<std::string> enemyDragonTypes;
  bool allyHasBaron = false;
  bool enemyHasBaron = false;
  uint8_t allyHeralds = 0;
  uint8_t enemyHeralds = 0;
  bool operator==(const ObjectiveState&) const = default;
};

template <>
struct JsonRecord<ObjectiveState> {
  static constexpr std::string_view name = "struct ObjectiveState";
  static constexpr bool as_map = true;
  // Byte order puts capitals before small letters: allyDragonTypes is examined before allyDragons,
  // since T sorts ahead of s.
  static constexpr auto fields = std::tuple{
      field("allyDragons", &ObjectiveState::allyDragons),
      field("enemyDragons", &ObjectiveState::enemyDragons),
      field("allyDragonTypes", &ObjectiveState::allyDragonTypes),
      field("enemyDragonTypes", &ObjectiveState::enemyDragonTypes),
      field("allyHasBaron", &ObjectiveState::allyHasBaron),
      field("enemyHasBaron", &ObjectiveState::enemyHasBaron),
      field("allyHeralds", &ObjectiveState::allyHeralds),
      field("enemyHeralds", &ObjectiveState::enemyHeralds),
  };
};

enum class LivePollingState { Idle, Waiting, Connected, Disconnected };

template <>
struct JsonEnum<LivePollingState> {
  // The array takes its size from its entries, so an enumerator added without a pair here still
  // compiles.
  static constexpr std::array values = {
      std::pair{LivePollingState::Idle, std::string_view("idle")},
      std::pair{LivePollingState::Waiting, std::string_view("waiting")},
      std::pair{LivePollingState::Connected, std::string_view("connected")},
      std::pair{LivePollingState::Disconnected, std::string_view("disconnected")},
  };
};

// Starts out idle, with zeros and empty lists in place of game data, so look at pollingState
// before taking a zero for a real figure.
struct LiveGameState {
  LivePollingState pollingState = LivePollingState::Idle;
  std::string gameMode;
  double gameTime = 0;  // seconds
  std::string myChampionName;
  int32_t myChampionId = 0;
  std::string myPosition;
  std::vector<int32_t> myItems;
  int32_t myGold = 0;
  int32_t myLevel = 0;
  KDA myKda;
  int32_t myCs = 0;
  std::vector<EnemyState> enemies;
  ObjectiveState objectives;
  std::string ddragonVersion;
  bool operator==(const LiveGameState&) const = default;
};

template <>
struct JsonRecord<LiveGameState> {
  static constexpr std::string_view name = "struct LiveGameState";
  static constexpr bool as_map = true;
  // When read, ddragonVersion comes first and pollingState last, the reverse of their places here,
  // so handling of another key cannot count on pollingState being known already.
  static constexpr auto fields = std::tuple{
      field("pollingState", &LiveGameState::pollingState),
      field("gameMode", &LiveGameState::gameMode),
      field("gameTime", &LiveGameState::gameTime),
      field("myChampionName", &LiveGameState::myChampionName),
      field("myChampionId", &LiveGameState::myChampionId),
      field("myPosition", &LiveGameState::myPosition),
      field("myItems", &LiveGameState::myItems),
      field("myGold", &LiveGameState::myGold),
      field("myLevel", &LiveGameState::myLevel),
      field("myKda", &LiveGameState::myKda),
      field("myCs", &LiveGameState::myCs),
      field("enemies", &LiveGameState::enemies),
      field("objectives", &LiveGameState::objectives),
      field("ddragonVersion", &LiveGameState::ddragonVersion),
  };
};

}  // namespace korvane
