/*
 * Plain value types for one moment of a game, the player's own side held flat and each enemy as a
 * list entry.
 */
#pragma once
// The live-game snapshot that poll_live_game answers and get_adaptive_recommendation
// receives back whole.
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

struct KDA {
  int32_t kills = 0;
  int32_t deaths = 0;
  int32_t assists = 0;
};

struct EnemyState {
  std::string championName;
  int32_t championId = 0;
  std::vector<int32_t> items;
  KDA kda;
  int32_t cs = 0;
  int32_t level = 0;
  // Worked out from scores and game time, not reported by the game.
  int32_t estimatedGold = 0;
  // The game's own spelling, unlike myPosition, which is normalized.
  std::string position;
};

struct ObjectiveState {
  uint8_t allyDragons = 0;
  uint8_t enemyDragons = 0;
  // One entry per counted dragon, empty when its type is unknown.
  std::vector<std::string> allyDragonTypes;
  std::vector<std::string> enemyDragonTypes;
  bool allyHasBaron = false;
  bool enemyHasBaron = false;
  uint8_t allyHeralds = 0;
  uint8_t enemyHeralds = 0;
};

enum class LivePollingState { Idle, Waiting, Connected, Disconnected };

struct LiveGameState {
  LivePollingState pollingState = LivePollingState::Idle;
  std::string gameMode;
  double gameTime = 0;  // seconds
  std::string myChampionName;
  // Stays 0 when the champion's name has no known id.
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
};

}  // namespace korvane
