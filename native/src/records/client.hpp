/*
 * Groups small records: data and connection status, the champion-select snapshot, the last match
 * and a rune page. They have no behaviour beyond their defaults and the named constructors of
 * ChampSelectStatus, and their JSON shape comes from the specialisations beside them.
 * ChampSelectStatus differs from the rest: its JSON is a string or an object depending on its
 * kind, so it has a hand-written codec in place of a field table. Keys are snake_case in the first
 * two records and camelCase after them, so copy the spelling exactly.
 */
#pragma once
// Records of the status and League-client commands, and the rune page sent to
// the League client, with their JSON forms.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.hpp"

namespace korvane {

struct DataStatus {
  uint32_t item_count = 0;
  // No value means there is no version to report, which stays distinct from an empty string.
  std::optional<std::string> ddragon_version;
};

template <>
struct JsonRecord<DataStatus> {
  static constexpr std::string_view name = "struct DataStatus";
  static constexpr auto fields = std::tuple{
      field("item_count", &DataStatus::item_count),
      optional_field("ddragon_version", &DataStatus::ddragon_version),
  };
};

// The members are independent: nothing here stops a connected status from carrying an error text,
// so the producer must set them together.
struct ConnectionStatus {
  bool connected = false;
  std::optional<std::string> summoner_name;
  std::optional<std::string> error;
};

template <>
struct JsonRecord<ConnectionStatus> {
  static constexpr std::string_view name = "struct ConnectionStatus";
  static constexpr auto fields = std::tuple{
      field("connected", &ConnectionStatus::connected),
      optional_field("summoner_name", &ConnectionStatus::summoner_name),
      optional_field("error", &ConnectionStatus::error),
  };
};

// One shape for the player's own champion, the allies and the enemies in ChampSelectState.
struct ChampSelectMember {
  int64_t championId = 0;
  uint64_t summonerId = 0;
  bool isLocked = false;
  std::optional<std::string> role;
};

template <>
struct JsonRecord<ChampSelectMember> {
  static constexpr std::string_view name = "struct ChampSelectMember";
  static constexpr auto fields = std::tuple{
      field("championId", &ChampSelectMember::championId),
      field("summonerId", &ChampSelectMember::summonerId),
      field("isLocked", &ChampSelectMember::isLocked),
      optional_field("role", &ChampSelectMember::role),
  };
};

// Written as a string, except Error: {"error": text}.
struct ChampSelectStatus {
  enum class Kind { Connected, Disconnected, NotInChampSelect, Error };
  // A default-constructed status is Disconnected, so a snapshot that was never filled in does not
  // claim a connection.
  Kind kind = Kind::Disconnected;
  std::string error;  // Error only

  // The factories initialise by position, kind first and text second, so the order of the two data
  // members must stay as it is.
  static ChampSelectStatus connected() { return {Kind::Connected, {}}; }
  static ChampSelectStatus disconnected() { return {Kind::Disconnected, {}}; }
  static ChampSelectStatus not_in_champ_select() { return {Kind::NotInChampSelect, {}}; }
  // Takes the text by value and moves it in, so passing a temporary costs no copy of the
  // characters.
  static ChampSelectStatus failed(std::string text) { return {Kind::Error, std::move(text)}; }
};

// The Error row matters when a Kind is written on its own; the codec for ChampSelectStatus handles
// that kind before it gets to this table.
template <>
struct JsonEnum<ChampSelectStatus::Kind> {
  static constexpr std::array values = {
      std::pair{ChampSelectStatus::Kind::Connected, std::string_view("connected")},
      std::pair{ChampSelectStatus::Kind::Disconnected, std::string_view("disconnected")},
      std::pair{ChampSelectStatus::Kind::NotInChampSelect, std::string_view("not_in_champ_select")},
      std::pair{ChampSelectStatus::Kind::Error, std::string_view("error")},
  };
};

template <>
struct JsonCodec<ChampSelectStatus> {
  // not_in_champ_select() is written as "not_in_champ_select", while failed("timeout") is written
  // as {"error":"timeout"}. A reader therefore has to accept both a string and an object.
  static void write(JsonWriter& w, const ChampSelectStatus& s) {
    // Without this branch a failure would come out as a bare kind name and its text would be lost.
    if (s.kind == ChampSelectStatus::Kind::Error)
      w.begin_object().key("error").str(s.error).end_object();
    else
      write_json(w, s.kind);
  }
};

// None is an ordinary value with its own text, so a state without a phase carries "none" and needs
// no optional.
enum class ChampSelectPhase { None, Planning, Banning, Picking, Finalizing, Complete };

template <>
struct JsonEnum<ChampSelectPhase> {
  static constexpr std::array values = {
      std::pair{ChampSelectPhase::None, std::string_view("none")},
      std::pair{ChampSelectPhase::Planning, std::string_view("planning")},
      std::pair{ChampSelectPhase::Banning, std::string_view("banning")},
      std::pair{ChampSelectPhase::Picking, std::string_view("picking")},
      std::pair{ChampSelectPhase::Finalizing, std::string_view("finalizing")},
      std::pair{ChampSelectPhase::Complete, std::string_view("complete")},
  };
};

// status, inChampSelect and phase are separate fields that nothing here ties together, so a
// producer that changes one must check the others.
struct ChampSelectState {
  ChampSelectStatus status;
  bool inChampSelect = false;
  std::optional<ChampSelectMember> myChampion;
  // Separate from the role inside myChampion, so it can be set while myChampion is empty, and the
  // two can differ.
  std::optional<std::string> myRole;
  std::vector<ChampSelectMember> allies;
  std::vector<ChampSelectMember> enemies;
  ChampSelectPhase phase = ChampSelectPhase::None;
};

template <>
struct JsonRecord<ChampSelectState> {
  static constexpr std::string_view name = "struct ChampSelectState";
  static constexpr auto fields = std::tuple{
      field("status", &ChampSelectState::status),
      field("inChampSelect", &ChampSelectState::inChampSelect),
      optional_field("myChampion", &ChampSelectState::myChampion),
      optional_field("myRole", &ChampSelectState::myRole),
      field("allies", &ChampSelectState::allies),
      field("enemies", &ChampSelectState::enemies),
      field("phase", &ChampSelectState::phase),
  };
};

struct EnemyChampion {
  int64_t championId = 0;
  std::string championName;
};

template <>
struct JsonRecord<EnemyChampion> {
  static constexpr std::string_view name = "struct EnemyChampion";
  static constexpr auto fields = std::tuple{
      field("championId", &EnemyChampion::championId),
      field("championName", &EnemyChampion::championName),
  };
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
  // The vector has no fixed length, so check its size before reading a given slot.
  std::vector<int64_t> items;  // item0..item5
  std::vector<EnemyChampion> enemyTeam;
};

// Written as null when there is no match: to_json(std::optional<LastMatch>).
template <>
struct JsonRecord<LastMatch> {
  static constexpr std::string_view name = "struct LastMatch";
  static constexpr auto fields = std::tuple{
      field("gameId", &LastMatch::gameId),
      field("gameCreation", &LastMatch::gameCreation),
      field("gameDuration", &LastMatch::gameDuration),
      field("win", &LastMatch::win),
      field("championId", &LastMatch::championId),
      field("kills", &LastMatch::kills),
      field("deaths", &LastMatch::deaths),
      field("assists", &LastMatch::assists),
      field("totalDamageDealt", &LastMatch::totalDamageDealt),
      field("goldEarned", &LastMatch::goldEarned),
      field("items", &LastMatch::items),
      field("enemyTeam", &LastMatch::enemyTeam),
  };
};

// This record goes to the League client, so its keys must keep the names that client expects,
// whatever the members are called.
struct RunePage {
  std::string name;
  uint32_t primaryStyleId = 0;
  uint32_t subStyleId = 0;
  std::vector<uint32_t> selectedPerkIds;
  // A page is not marked as current unless the caller sets this.
  bool current = false;
};

template <>
struct JsonRecord<RunePage> {
  static constexpr std::string_view name = "struct RunePage";
  static constexpr auto fields = std::tuple{
      field("name", &RunePage::name),
      field("primaryStyleId", &RunePage::primaryStyleId),
      field("subStyleId", &RunePage::subStyleId),
      field("selectedPerkIds", &RunePage::selectedPerkIds),
      field("current", &RunePage::current),
  };
};

}  // namespace korvane
