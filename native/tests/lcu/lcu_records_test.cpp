/*
 * Feeds JSON text to parse_json_as and checks both what lands in the record structs and the exact
 * error text when reading fails. Each test begins with a document that must read and ends with
 * broken ones passed to read_error. Two of the records are also given as arrays, where the
 * position of a value replaces its key. Error texts are compared whole, so a change of wording
 * shows up here.
 */
#include "lcu/lcu_records.hpp"

#include <gtest/gtest.h>

#include "lcu/lcu_client.hpp"
#include "support/read_error.hpp"

using namespace korvane;
using test::read_error;

TEST(lcu_records, current_summoner) {
  auto riot = parse_json_as<CurrentSummoner>(
      R"({"accountId":204374295,"displayName":"","gameName":"Tyroneous","internalName":"","summonerId":41749132,)"
      R"("rerollPoints":{"currentPoints":318},"tagLine":"GEORG","unnamed":false})");
  ASSERT_TRUE(riot) << riot.error();
  // Keys that are not compared here, such as rerollPoints with its nested object, must not make
  // the read fail.
  EXPECT_EQ(riot->summonerId, 41749132u);
  EXPECT_EQ(riot->displayName, "");
  EXPECT_EQ(riot->gameName, "Tyroneous");
  EXPECT_EQ(riot->tagLine, "GEORG");

  // The Riot ID fields of current clients: a value of another type reads as none.
  auto odd = parse_json_as<CurrentSummoner>(R"({"summonerId":1,"displayName":"","gameName":5,"tagLine":{"x":1}})");
  ASSERT_TRUE(odd) << odd.error();
  EXPECT_FALSE(odd->gameName);
  EXPECT_FALSE(odd->tagLine);
  // One odd optional field does not take the other with it: gameName stays while the tagLine 7
  // reads as none, and the display name is then the bare game name.
  auto half = parse_json_as<CurrentSummoner>(R"({"summonerId":1,"displayName":"","gameName":"Tyroneous","tagLine":7})");
  ASSERT_TRUE(half) << half.error();
  EXPECT_EQ(summoner_display_name(*half), "Tyroneous");

  // In the array form 7 is summonerId and "Name" is displayName. gameName and tagLine have no
  // place in it, which is why the three values of [1,"a","b"] below are too many.
  auto arr = parse_json_as<CurrentSummoner>(R"([7,"Name"])");
  ASSERT_TRUE(arr);
  EXPECT_EQ(arr->displayName, "Name");

  // summonerId is unsigned, so -1 is a bad value, while 1.0 is a bad type although it is whole. An
  // empty displayName reads, but null or no key does not.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"summonerId":-1,"displayName":"x"})", "invalid value: integer `-1`, expected u64"},
      {R"({"summonerId":1.0,"displayName":"x"})", "invalid type: floating point `1.0`, expected u64"},
      {R"({"summonerId":1})", "missing field `displayName`"},
      {R"({"summonerId":1,"displayName":null})", "invalid type: null, expected a string"},
      {R"({"summonerId":1,"displayName":"a","displayName":"b"})", "duplicate field `displayName`"},
      {R"([1])", "invalid length 1, expected struct CurrentSummoner with 2 elements"},
      {R"([1,"a","b"])", "invalid length 3, expected fewer elements in array"},
  };
  for (auto [json, error] : bad) EXPECT_EQ(read_error<CurrentSummoner>(json), error) << json;
}

TEST(lcu_records, champ_select_session) {
  auto s = parse_json_as<ChampSelectSession>(
      R"({"myTeam":[{"cellId":0,"championId":16,"summonerId":76838801,"assignedPosition":"","extra":[1,{"a":null}]}],)"
      R"("theirTeam":[],"localPlayerCellId":0,"timer":{"phase":"FINALIZATION"}})");
  ASSERT_TRUE(s) << s.error();
  // The document has no "actions" key, which gives an empty list instead of a missing field error.
  EXPECT_TRUE(s->actions.empty());
  EXPECT_EQ(s->myTeam[0].championId, 16);

  // Read by position: myTeam is [[3,1,2]], theirTeam is [], localPlayerCellId is 3, and the rest
  // is actions. The team member stops before assignedPosition, and the actions {} and [] carry
  // nothing, so their fields take the defaults "" and 0.
  auto arrays = parse_json_as<ChampSelectSession>(R"([[[3,1,2]],[],3,[[[3,0,true,"pick"]],[{}],[[]]]])");
  ASSERT_TRUE(arrays) << arrays.error();
  EXPECT_EQ(arrays->myTeam[0].assignedPosition, "");
  EXPECT_TRUE(arrays->actions[0][0].completed);
  EXPECT_EQ(arrays->actions[1][0].type, "");
  EXPECT_EQ(arrays->actions[2][0].actorCellId, 0);

  // Defaults stand in for an absent value only: a null assignedPosition fails. The number 1 is not
  // taken for true. An array of three is enough, since actions may be left out, but two values
  // lack localPlayerCellId.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"theirTeam":[],"localPlayerCellId":0})", "missing field `myTeam`"},
      {R"({"myTeam":[],"theirTeam":[]})", "missing field `localPlayerCellId`"},
      {R"({"myTeam":[{"cellId":0,"championId":1,"summonerId":1,"assignedPosition":null}],"theirTeam":[],"localPlayerCellId":0})",
       "invalid type: null, expected a string"},
      {R"({"myTeam":[],"theirTeam":[],"localPlayerCellId":0,"actions":[[{"completed":1}]]})",
       "invalid type: integer `1`, expected a boolean"},
      {R"([[],[]])", "invalid length 2, expected struct ChampSelectSession with 3 elements"},
  };
  for (auto [json, error] : bad) EXPECT_EQ(read_error<ChampSelectSession>(json), error) << json;
}

TEST(lcu_records, match_history) {
  const char* stats = R"({"win":true,"kills":1,"deaths":2,"assists":3,"totalDamageDealtToChampions":4,"goldEarned":5,)"
                      R"("item0":6,"item1":0,"item2":7,"item3":0,"item4":0,"item5":8,"item6":3340})";
  // One complete game, which the wrapper text below puts into the nested "games" object and list.
  // Each failing case edits a copy of it in one place, so the error can come from that edit alone.
  std::string game =
      std::string(R"({"gameId":1,"gameCreation":2,"gameDuration":3,"gameMode":"CLASSIC","participants":[)") +
      R"({"championId":1,"teamId":100,"stats":)" + stats + "}]}";
  auto ok = parse_json_as<MatchHistoryResponse>(R"({"games":{"games":[)" + game + "]}}");
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->games.games[0].participants[0].stats.item6, 3340);

  // The 13 characters are the key, its value and the comma before it, so the remaining stats
  // object is still valid JSON.
  std::string no_item6 = game;
  no_item6.replace(no_item6.find(R"(,"item6":3340)"), 13, "");
  EXPECT_EQ(read_error<MatchHistoryResponse>(R"({"games":{"games":[)" + no_item6 + "]}}"), "missing field `item6`");
  std::string fraction = game;
  // A whole number written with a fraction is still refused for an integer field; 12.0 is not
  // rounded to 12.
  fraction.replace(fraction.find(R"("gameDuration":3)"), 16, R"("gameDuration":12.0)");
  EXPECT_EQ(read_error<MatchHistoryResponse>(R"({"games":{"games":[)" + fraction + "]}}"),
            "invalid type: floating point `12.0`, expected i64");
  std::string no_mode = game;
  no_mode.replace(no_mode.find(R"("gameMode":"CLASSIC",)"), 21, "");
  EXPECT_EQ(read_error<MatchHistoryResponse>(R"({"games":{"games":[)" + no_mode + "]}}"), "missing field `gameMode`");
}
