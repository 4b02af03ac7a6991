/*
 * Holds plain value records for answers about item data, the client connection, champion select
 * and the last match, plus the rune page that goes out. The records own their strings and lists
 * and start from defaults, so a fresh one reads as disconnected, empty or zero until it is filled.
 * A writer that takes a JsonWriter puts its record into a document under construction, which lets
 * one record sit inside another; the functions ending in _json return the text of one whole
 * record.
 */
#pragma once
// Records of the status and League-client commands, and the rune page sent to
// the League client, with their JSON writers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_writer.hpp"

namespace korvane {

struct DataStatus {
  uint32_t item_count = 0;
  std::optional<std::string> ddragon_version;
};

struct ConnectionStatus {
  bool connected = false;
  std::optional<std::string> summoner_name;
  std::optional<std::string> error;
};

struct ChampSelectMember {
  int64_t championId = 0;
  uint64_t summonerId = 0;
  bool isLocked = false;
  std::optional<std::string> role;
};

// Written as a string, except Error: {"error": text}.
struct ChampSelectStatus {
  enum class Kind { Connected, Disconnected, NotInChampSelect, Error };
  // A default-built ChampSelectState takes its status from here, so it starts as Disconnected and
  // not as an error.
  Kind kind = Kind::Disconnected;
  std::string error;  // Error only

  // These factories keep kind and error in step: text goes in with Error, and the other three
  // kinds leave it empty.
  static ChampSelectStatus connected() { return {Kind::Connected, {}}; }
  static ChampSelectStatus disconnected() { return {Kind::Disconnected, {}}; }
  static ChampSelectStatus not_in_champ_select() { return {Kind::NotInChampSelect, {}}; }
  static ChampSelectStatus failed(std::string text) { return {Kind::Error, std::move(text)}; }
};

enum class ChampSelectPhase { None, Planning, Banning, Picking, Finalizing, Complete };

std::string_view champ_select_phase_text(ChampSelectPhase p);

struct ChampSelectState {
  ChampSelectStatus status;
  bool inChampSelect = false;
  // This is a separate object, not a reference into allies, so changing one does not change the
  // other.
  std::optional<ChampSelectMember> myChampion;
  std::optional<std::string> myRole;
  std::vector<ChampSelectMember> allies;
  std::vector<ChampSelectMember> enemies;
  ChampSelectPhase phase = ChampSelectPhase::None;
};

struct EnemyChampion {
  int64_t championId = 0;
  std::string championName;
};

struct LastMatch {
  int64_t gameId = 0;
  int64_t gameCreation = 0;
  int64_t gameDuration = 0;
  bool win = false;
  int64_t championId = 0;
  int64_t kills = 0;
  int64_t deaths = 0;
  int64_t assists = 0;
  int64_t totalDamageDealt = 0;
  int64_t goldEarned = 0;
  std::vector<int64_t> items;  // item0..item5
  std::vector<EnemyChampion> enemyTeam;
};

struct RunePage {
  std::string name;
  uint32_t primaryStyleId = 0;
  uint32_t subStyleId = 0;
  std::vector<uint32_t> selectedPerkIds;
  bool current = false;
};

void write_data_status(JsonWriter& w, const DataStatus& s);
void write_connection_status(JsonWriter& w, const ConnectionStatus& s);
void write_champ_select_member(JsonWriter& w, const ChampSelectMember& m);
void write_champ_select_status(JsonWriter& w, const ChampSelectStatus& s);
void write_champ_select_state(JsonWriter& w, const ChampSelectState& s);
void write_enemy_champion(JsonWriter& w, const EnemyChampion& e);
void write_last_match(JsonWriter& w, const LastMatch& m);
void write_rune_page(JsonWriter& w, const RunePage& p);

std::string data_status_json(const DataStatus& s);
std::string connection_status_json(const ConnectionStatus& s);
std::string champ_select_state_json(const ChampSelectState& s);
// null when there is no match.
std::string last_match_json(const std::optional<LastMatch>& m);
std::string rune_page_json(const RunePage& p);

}  // namespace korvane
