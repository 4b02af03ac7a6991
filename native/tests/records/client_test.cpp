/*
 * Pins the JSON text of the records that describe the client: champion select state, data and
 * connection status, rune pages and the last match. Each test fills records, passes them to
 * to_json and compares with literal text, so key names, key order and the form of missing values
 * are fixed. The inputs favour the limits of the integer types, negative ids, absent optionals and
 * characters that need escaping.
 */
#include "records/client.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace korvane;

TEST(client_records, champ_select_state) {
  ChampSelectState outside;
  outside.status = ChampSelectStatus::not_in_champ_select();
  ChampSelectState failed;
  // The failed status carries a message, so it is written as an object with an error key where the
  // other states are a plain string.
  failed.status = ChampSelectStatus::failed("abc \"q\"");

  // The largest uint64_t value shows that the id is written as an unsigned integer with every
  // digit; passing through a double would round it.
  ChampSelectMember me{157, std::numeric_limits<uint64_t>::max(), true, "MIDDLE"};
  // The absent role must be written as null, and a champion id of 0 is still written as a number.
  ChampSelectMember ally{0, 12, false, std::nullopt};
  ChampSelectState picking;
  picking.status = ChampSelectStatus::connected();
  picking.inChampSelect = true;
  picking.myChampion = me;
  picking.myRole = "MIDDLE";
  picking.allies = {me, ally};
  picking.enemies = {ChampSelectMember{-1, 0, false, "TOP"}};
  picking.phase = ChampSelectPhase::Finalizing;

  struct Row {
    ChampSelectState state;
    const char* json;
  };
  // Inside the raw strings a backslash is an ordinary character, so \" here is the escape that the
  // JSON text itself must contain.
  const Row rows[] = {
      {ChampSelectState{},
       R"({"status":"disconnected","inChampSelect":false,"myChampion":null,"myRole":null,"allies":[],"enemies":[],"phase":"none"})"},
      {outside,
       R"({"status":"not_in_champ_select","inChampSelect":false,"myChampion":null,"myRole":null,"allies":[],"enemies":[],"phase":"none"})"},
      {failed,
       R"({"status":{"error":"abc \"q\""},"inChampSelect":false,"myChampion":null,"myRole":null,"allies":[],"enemies":[],"phase":"none"})"},
      {picking,
       R"({"status":"connected","inChampSelect":true,)"
       R"("myChampion":{"championId":157,"summonerId":18446744073709551615,"isLocked":true,"role":"MIDDLE"},)"
       R"("myRole":"MIDDLE","allies":[{"championId":157,"summonerId":18446744073709551615,"isLocked":true,"role":"MIDDLE"},)"
       R"({"championId":0,"summonerId":12,"isLocked":false,"role":null}],)"
       R"("enemies":[{"championId":-1,"summonerId":0,"isLocked":false,"role":"TOP"}],"phase":"finalizing"})"},
  };
  for (const auto& r : rows) EXPECT_EQ(to_json(r.state), r.json);

  const std::pair<ChampSelectPhase, const char*> phases[] = {{ChampSelectPhase::None, "none"},
                                                             {ChampSelectPhase::Planning, "planning"},
                                                             {ChampSelectPhase::Banning, "banning"},
                                                             {ChampSelectPhase::Picking, "picking"},
                                                             {ChampSelectPhase::Finalizing, "finalizing"},
                                                             {ChampSelectPhase::Complete, "complete"}};
  for (auto [p, text] : phases) EXPECT_EQ(enum_text(p), text);
}

TEST(client_records, status_records) {
  struct Row {
    // The rows hold finished text because the records have different types and could not share one
    // column.
    std::string json;
    const char* expected;
  };
  const Row rows[] = {
      {to_json(DataStatus{}), R"({"item_count":0,"ddragon_version":null})"},
      {to_json(DataStatus{4294967295u, "14.1.1"}), R"({"item_count":4294967295,"ddragon_version":"14.1.1"})"},
      {to_json(ConnectionStatus{}), R"({"connected":false,"summoner_name":null,"error":null})"},
      {to_json(ConnectionStatus{true, "Tab\t\"Q\"\\", std::nullopt}),
       R"({"connected":true,"summoner_name":"Tab\t\"Q\"\\","error":null})"},
      {to_json(ConnectionStatus{false, std::nullopt, std::string("Lockfile error: x\x01")}),
       R"({"connected":false,"summoner_name":null,"error":"Lockfile error: x\u0001"})"},
      {to_json(RunePage{"Korvane: Ahri", 8100, 8200, {8112, 8139, 8138, 8135, 8226, 8210, 5008, 5008, 5011}, true}),
       R"({"name":"Korvane: Ahri","primaryStyleId":8100,"subStyleId":8200,)"
       R"("selectedPerkIds":[8112,8139,8138,8135,8226,8210,5008,5008,5011],"current":true})"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.json, r.expected);
}

TEST(client_records, last_match) {
  LastMatch m;
  // This id and the creation time below exceed 32 bits, so they need 64-bit fields to come out
  // whole.
  m.gameId = 6543210987LL;
  m.gameCreation = 1700000000123LL;
  m.gameDuration = 1834;
  m.win = true;
  m.championId = 103;
  m.kills = 10;
  m.deaths = 2;
  m.assists = 7;
  m.totalDamageDealt = 31000;
  m.goldEarned = 14000;
  // The zeros must stay where they are, because dropping them would shift the later entries.
  m.items = {3089, 0, 3157, 3020, 0, 4645};
  EXPECT_EQ(to_json(m),
            R"({"gameId":6543210987,"gameCreation":1700000000123,"gameDuration":1834,"win":true,"championId":103,)"
            R"("kills":10,"deaths":2,"assists":7,"totalDamageDealt":31000,"goldEarned":14000,)"
            R"("items":[3089,0,3157,3020,0,4645],"enemyTeam":[]})");
  // Filled after the first check, so both the empty and the filled list are covered. The negative
  // id must keep its sign.
  m.enemyTeam = {{86, ""}, {-3, ""}};
  EXPECT_NE(to_json(m).find(R"("enemyTeam":[{"championId":86,"championName":""},)"
                            R"({"championId":-3,"championName":""}]})"),
            std::string::npos);
  // An absent match is written as a bare null and not as an object with default values.
  EXPECT_EQ(to_json(std::optional<LastMatch>{}), "null");
}
