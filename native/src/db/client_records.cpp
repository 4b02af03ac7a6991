/*
 * Turns client state records into JSON. Each writer adds one complete value to the JsonWriter it
 * is given, so writers nest: the champion-select state calls the status and member writers, and
 * the last match calls the enemy writer. The functions that return a string run a writer on a
 * fresh document and hand back its text. Key spellings are part of the output format and differ
 * between records, snake_case in some and camelCase in others.
 */
#include "db/client_records.hpp"

namespace korvane {

// The switch has no default, so a compiler can warn when a new phase lacks a text; the final
// return covers values outside the enum.
std::string_view champ_select_phase_text(ChampSelectPhase p) {
  switch (p) {
    case ChampSelectPhase::None:
      return "none";
    case ChampSelectPhase::Planning:
      return "planning";
    case ChampSelectPhase::Banning:
      return "banning";
    case ChampSelectPhase::Picking:
      return "picking";
    case ChampSelectPhase::Finalizing:
      return "finalizing";
    case ChampSelectPhase::Complete:
      return "complete";
  }
  return "none";
}

void write_data_status(JsonWriter& w, const DataStatus& s) {
  w.begin_object();
  w.key("item_count").u64(s.item_count);
  w.key("ddragon_version").opt_str(s.ddragon_version);
  w.end_object();
}

void write_connection_status(JsonWriter& w, const ConnectionStatus& s) {
  w.begin_object();
  w.key("connected").boolean(s.connected);
  w.key("summoner_name").opt_str(s.summoner_name);
  w.key("error").opt_str(s.error);
  w.end_object();
}

void write_champ_select_member(JsonWriter& w, const ChampSelectMember& m) {
  w.begin_object();
  w.key("championId").i64(m.championId);
  w.key("summonerId").u64(m.summonerId);
  w.key("isLocked").boolean(m.isLocked);
  w.key("role").opt_str(m.role);
  w.end_object();
}

// The value's shape depends on the kind: a bare string such as "connected" for three of them, but
// an object such as {"error":"timeout"} for Error. A reader must accept both.
void write_champ_select_status(JsonWriter& w, const ChampSelectStatus& s) {
  switch (s.kind) {
    case ChampSelectStatus::Kind::Connected:
      w.str("connected");
      return;
    case ChampSelectStatus::Kind::Disconnected:
      w.str("disconnected");
      return;
    case ChampSelectStatus::Kind::NotInChampSelect:
      w.str("not_in_champ_select");
      return;
    case ChampSelectStatus::Kind::Error:
      w.begin_object().key("error").str(s.error).end_object();
      return;
  }
}

void write_champ_select_state(JsonWriter& w, const ChampSelectState& s) {
  w.begin_object();
  w.key("status");
  // The key is already written, so the status writer must add exactly one value to keep the
  // document well formed.
  write_champ_select_status(w, s.status);
  w.key("inChampSelect").boolean(s.inChampSelect);
  w.key("myChampion");
  // Without a champion the key stays, with null as its value, so the object has the same keys in
  // either case.
  if (s.myChampion)
    write_champ_select_member(w, *s.myChampion);
  else
    w.null();
  w.key("myRole").opt_str(s.myRole);
  // A team without members is written as an empty array, not null.
  w.key("allies").begin_array();
  for (const auto& m : s.allies) write_champ_select_member(w, m);
  w.end_array();
  w.key("enemies").begin_array();
  for (const auto& m : s.enemies) write_champ_select_member(w, m);
  w.end_array();
  // The phase goes out as its lower-case text, so renumbering the enum does not change the output.
  w.key("phase").str(champ_select_phase_text(s.phase));
  w.end_object();
}

void write_enemy_champion(JsonWriter& w, const EnemyChampion& e) {
  w.begin_object();
  w.key("championId").i64(e.championId);
  w.key("championName").str(e.championName);
  w.end_object();
}

void write_last_match(JsonWriter& w, const LastMatch& m) {
  w.begin_object();
  w.key("gameId").i64(m.gameId);
  w.key("gameCreation").i64(m.gameCreation);
  w.key("gameDuration").i64(m.gameDuration);
  w.key("win").boolean(m.win);
  w.key("championId").i64(m.championId);
  w.key("kills").i64(m.kills);
  w.key("deaths").i64(m.deaths);
  w.key("assists").i64(m.assists);
  w.key("totalDamageDealt").i64(m.totalDamageDealt);
  w.key("goldEarned").i64(m.goldEarned);
  w.key("items").int_array(m.items);
  // The array must be closed before the object: the writer calls mirror the nesting of the text.
  w.key("enemyTeam").begin_array();
  for (const auto& e : m.enemyTeam) write_enemy_champion(w, e);
  w.end_array();
  w.end_object();
}

void write_rune_page(JsonWriter& w, const RunePage& p) {
  w.begin_object();
  w.key("name").str(p.name);
  w.key("primaryStyleId").u64(p.primaryStyleId);
  w.key("subStyleId").u64(p.subStyleId);
  w.key("selectedPerkIds").int_array(p.selectedPerkIds);
  w.key("current").boolean(p.current);
  w.end_object();
}

// The lambda captures by reference, so the record is not copied into it.
std::string data_status_json(const DataStatus& s) {
  return json_text([&](JsonWriter& w) { write_data_status(w, s); });
}

std::string connection_status_json(const ConnectionStatus& s) {
  return json_text([&](JsonWriter& w) { write_connection_status(w, s); });
}

std::string champ_select_state_json(const ChampSelectState& s) {
  return json_text([&](JsonWriter& w) { write_champ_select_state(w, s); });
}

// Having no match is a valid answer, and the whole document is then the single value null. A
// reader must test for that before looking up keys.
std::string last_match_json(const std::optional<LastMatch>& m) {
  JsonWriter w;
  if (m)
    write_last_match(w, *m);
  else
    w.null();
  return w.take();
}

std::string rune_page_json(const RunePage& p) {
  return json_text([&](JsonWriter& w) { write_rune_page(w, p); });
}

}  // namespace korvane
