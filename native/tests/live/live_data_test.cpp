/*
 * Checks parse_all_game_data, which turns the game's JSON into typed data or an error text.
 * Fixture documents are read first. After that doc() joins a player, an event, an active player
 * and a game section into one document, and player_with() swaps a single key of a valid player, so
 * a case departs from a readable document only in the part it is about. The tables compare exact
 * error texts, and an empty one means that the document must read.
 */
#include "live/live_data.hpp"

#include <gtest/gtest.h>

#include "support/fixture.hpp"

using namespace korvane;
using test::fixture;

namespace {

// A document with one player and one event, each given as `player` and `event`.
std::string doc(const std::string& player,
                const std::string& event = R"({"EventID":0,"EventName":"GameStart","EventTime":0.5})",
                const std::string& active = R"({"summonerName":"Me","currentGold":500,"level":1})",
                const std::string& game =
                    R"({"gameMode":"CLASSIC","gameTime":60,"mapName":"Map11","mapNumber":11,"mapTerrain":"Default"})") {
  // The parts are pasted in without a check, so a case can pass an array or a wrong value for a
  // section. To change a later section a caller has to repeat the ones before it, since defaults
  // apply only from the end.
  return R"({"activePlayer":)" + active + R"(,"allPlayers":[)" + player + R"(],"events":{"Events":[)" + event +
         R"(]},"gameData":)" + game + "}";
}

const std::string kScores = R"({"kills":1,"deaths":2,"assists":3,"creepScore":4,"wardScore":5.5})";
const std::string kItem = R"({"itemID":1055,"displayName":"Blade","slot":0,"count":1,"price":450})";

// Returns a valid player in which one member is replaced. `replacement` is the full member with
// its key and may hold several, as in "level":7,"x":1. An empty replacement removes the key, and
// an empty key returns the player as it is. The key must be one that the player has.
std::string player_with(const std::string& replace_key, const std::string& replacement) {
  std::string p = R"({"summonerName":"Me","riotId":"Me#1","championName":"Ahri","team":"ORDER","position":"MIDDLE",)"
                  R"("isBot":false,"isDead":false,"respawnTimer":0,"scores":)" +
                  kScores + R"(,"items":[)" + kItem + R"(],"level":7})";
  if (replace_key.empty()) return p;
  // Searching with both quotes and the colon keeps a key from matching inside a longer key or a
  // value.
  auto at = p.find("\"" + replace_key + "\":");
  auto end = at;
  int depth = 0;
  // Finds the end of the value, which is the first comma or closing bracket outside nested ones.
  // For "items" the depth goes 1, 2, 1, 0 and the scan stops at the comma before "level"; for
  // "level" it stops at the brace that ends the player. Text in quotes is not treated specially,
  // so the sample's strings must hold no commas or brackets.
  for (end = p.find(':', at) + 1; end < p.size(); ++end) {
    char c = p[end];
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') {
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) break;
  }
  std::string out = p.substr(0, at) + replacement + p.substr(end);
  // drop a dangling comma when the key is removed
  if (replacement.empty()) {
    // Which comma is left over depends on the place of the removed key: ",," in the middle, "{,"
    // at the start, ",}" at the end. Removing "level", the last key, leaves the third form.
    if (auto pos = out.find(",,"); pos != std::string::npos) out.erase(pos, 1);
    if (auto pos = out.find("{,"); pos != std::string::npos) out.erase(pos + 1, 1);
    if (auto pos = out.find(",}"); pos != std::string::npos) out.erase(pos, 1);
  }
  return out;
}

}  // namespace

TEST(live_data, reads_documents_of_the_game) {
  auto ranked = parse_all_game_data(fixture("live/allgamedata-ranked.json"));
  ASSERT_TRUE(ranked) << ranked.error();
  EXPECT_EQ(ranked->activePlayer.summonerName, "Quill");
  EXPECT_FALSE(ranked->activePlayer.riotId);
  EXPECT_EQ(ranked->activePlayer.championStats->armor, 80.5);
  EXPECT_EQ(ranked->allPlayers.size(), 4u);
  EXPECT_EQ(ranked->events.events.size(), 6u);
  EXPECT_EQ(ranked->events.events[1].DragonType, "Air");
  // The game sends this flag as text, so the field is a string; a real boolean is refused, as a
  // case further down shows.
  EXPECT_EQ(ranked->events.events[1].Stolen, "False");
  EXPECT_EQ(ranked->gameData.mapNumber, 11);

  auto arena = parse_all_game_data(fixture("live/allgamedata-arena.json"));
  ASSERT_TRUE(arena) << arena.error();
  EXPECT_EQ(arena->allPlayers[1].riotIdGameName, "Dune");
  EXPECT_EQ(arena->allPlayers[1].riotId, "Dune#NA1");
  ASSERT_TRUE(parse_all_game_data(fixture("live/allgamedata-endgame.json")));

  // Watching as an observer, the active player is an error object.
  auto observer = parse_all_game_data(fixture("live/allgamedata-observer.json"));
  ASSERT_FALSE(observer);
  EXPECT_EQ(observer.error(), "missing field `summonerName`");
}

// A player reads from an object or from an array. The array has 11 places in the key order of the
// sample player, from summonerName to level, and scores may be an array of five in turn.
// riotIdGameName has no place there, so a twelfth value is an error.
TEST(live_data, player_fields) {
  struct Case {
    const char* what;
    std::string player;
    const char* error;  // empty: reads
  };
  // riotId may be absent or null, while the other keys removed here are required. Whole-number
  // fields take neither 7.0 nor -0, which is read as the fraction -0.0, and 2147483648 is one more
  // than an i32 can hold. A repeated key fails instead of the last one winning. Unknown keys are
  // skipped, and "Level" is one of them because case matters.
  const Case cases[] = {
      {"as written", player_with("", ""), ""},
      {"no riotId", player_with("riotId", ""), ""},
      {"null riotId", player_with("riotId", R"("riotId":null)"), ""},
      {"no level", player_with("level", ""), "missing field `level`"},
      {"no isBot", player_with("isBot", ""), "missing field `isBot`"},
      {"no respawnTimer", player_with("respawnTimer", ""), "missing field `respawnTimer`"},
      {"level 7.0", player_with("level", R"("level":7.0)"), "invalid type: floating point `7.0`, expected i32"},
      {"level -0", player_with("level", R"("level":-0)"), "invalid type: floating point `-0.0`, expected i32"},
      {"level 2147483648", player_with("level", R"("level":2147483648)"),
       "invalid value: integer `2147483648`, expected i32"},
      {"two teams", player_with("team", R"("team":"ORDER","team":"CHAOS")"), "duplicate field `team`"},
      {"count 1.0", player_with("items", R"("items":[{"itemID":1,"displayName":"x","slot":0,"count":1.0,"price":0}])"),
       "invalid type: floating point `1.0`, expected i32"},
      {"itemID too large",
       player_with("items", R"("items":[{"itemID":2147483648,"displayName":"x","slot":0,"count":1,"price":0}])"),
       "invalid value: integer `2147483648`, expected i32"},
      {"no items", player_with("items", R"("items":[])"), ""},
      {"unknown keys", player_with("level", R"("level":7,"x":{"y":[null]},"Level":"seven")"), ""},
      {"team null", player_with("team", R"("team":null)"), "invalid type: null, expected a string"},
      {"array of 11", R"(["Me",null,"Ahri","ORDER","","false" ,false,0,[1,2,3,4,5],[],1])",
       "invalid type: string \"false\", expected a boolean"},
      {"array of 11 values", R"(["Me",null,"Ahri","ORDER","",false,false,0,[1,2,3,4,5],[],1])", ""},
      {"array of 12", R"(["Me",null,"Ahri","ORDER","",false,false,0,[1,2,3,4,5],[],1,"Me"])",
       "invalid length 12, expected fewer elements in array"},
  };
  for (const auto& c : cases) {
    auto r = parse_all_game_data(doc(c.player));
    // An unwanted error and an unwanted success both fail this one comparison, and the output
    // shows the error text.
    EXPECT_EQ(r ? "" : r.error(), c.error) << c.what;
  }
  // The Riot ID's name part of current games: a value of another type reads as none.
  for (const char* v : {R"("Sable")", "5", "null", "[\"Sable\"]", R"({"name":"Sable"})", "true"}) {
    // The sample player has no riotIdGameName, so it is added behind "level" by replacing that key
    // with both.
    auto r = parse_all_game_data(doc(player_with("level", std::string(R"("level":7,"riotIdGameName":)") + v)));
    ASSERT_TRUE(r) << v << ": " << r.error();
    // Only the plain text value begins with a quote, so the first character tells whether a name
    // is expected.
    EXPECT_EQ(r->allPlayers[0].riotIdGameName, v[0] == '"' ? std::optional<std::string>("Sable") : std::nullopt) << v;
  }
  // Leniency about the type does not reach a repeated key: the second value, 1, would read as none
  // on its own, yet the document fails.
  EXPECT_EQ(
      parse_all_game_data(doc(player_with("level", R"("level":7,"riotIdGameName":"a","riotIdGameName":1)"))).error(),
      "duplicate field `riotIdGameName`");

  // "-0" stays a number where a fraction is allowed, and text inside strings is left alone.
  auto zero = parse_all_game_data(doc(player_with("respawnTimer", R"("respawnTimer":-0)"),
                                      R"({"EventID":0,"EventName":"a-0","EventTime":-0,"KillerName":"x\"-0"})"));
  ASSERT_TRUE(zero) << zero.error();
  EXPECT_EQ(zero->events.events[0].EventName, "a-0");
  // The escaped quote must not be taken for the end of the string, or the -0 behind it would look
  // like a number.
  EXPECT_EQ(zero->events.events[0].KillerName, "x\"-0");
}

TEST(live_data, active_player_events_and_game_data) {
  struct Case {
    const char* what;
    std::string document;
    const char* error;
  };
  const std::string p = player_with("", "");
  // In an object the active player's riotId and championStats may be absent or null, but the array
  // form needs all five places, with null for an empty one. Text such as "18" is not converted to
  // a number. An event reads with just its id, name and time, and an unknown key in it is skipped.
  const Case cases[] = {
      {"active without riotId or stats", doc(p), ""},
      {"active null stats",
       doc(p, R"({"EventID":0,"EventName":"x","EventTime":0})",
           R"({"summonerName":"Me","riotId":null,"currentGold":500,"level":1,"championStats":null})"),
       ""},
      {"active without level",
       doc(p, R"({"EventID":0,"EventName":"x","EventTime":0})", R"({"summonerName":"Me","currentGold":1})"),
       "missing field `level`"},
      {"active without gold",
       doc(p, R"({"EventID":0,"EventName":"x","EventTime":0})", R"({"summonerName":"Me","level":1})"),
       "missing field `currentGold`"},
      {"active level text",
       doc(p, R"({"EventID":0,"EventName":"x","EventTime":0})",
           R"({"summonerName":"Me","currentGold":1,"level":"18"})"),
       "invalid type: string \"18\", expected i32"},
      {"active as an array", doc(p, R"({"EventID":0,"EventName":"x","EventTime":0})", R"(["Me",null,500.0,1,null])"),
       ""},
      {"active array of 4", doc(p, R"({"EventID":0,"EventName":"x","EventTime":0})", R"(["Me",null,500.0,1])"),
       "invalid length 4, expected struct ActivePlayer with 5 elements"},
      {"event minimal", doc(p, R"({"EventID":1,"EventName":"DragonKill","EventTime":3,"Unknown":[1]})"), ""},
      {"event without time", doc(p, R"({"EventID":1,"EventName":"DragonKill"})"), "missing field `EventTime`"},
      {"stolen as flag", doc(p, R"({"EventID":1,"EventName":"x","EventTime":3,"Stolen":false})"),
       "invalid type: boolean `false`, expected a string"},
      {"killer twice", doc(p, R"({"EventID":1,"EventName":"x","EventTime":3,"KillerName":"a","KillerName":"b"})"),
       "duplicate field `KillerName`"},
      {"map number text",
       doc(p, R"({"EventID":0,"EventName":"x","EventTime":0})", R"({"summonerName":"Me","currentGold":1,"level":1})",
           R"({"gameMode":"x","gameTime":1,"mapName":"m","mapNumber":"11","mapTerrain":"t"})"),
       "invalid type: string \"11\", expected i32"},
      {"no map terrain",
       doc(p, R"({"EventID":0,"EventName":"x","EventTime":0})", R"({"summonerName":"Me","currentGold":1,"level":1})",
           R"({"gameMode":"x","gameTime":1,"mapName":"m","mapNumber":11})"),
       "missing field `mapTerrain`"},
  };
  for (const auto& c : cases) {
    auto r = parse_all_game_data(c.document);
    EXPECT_EQ(r ? "" : r.error(), c.error) << c.what;
  }
  const std::string base = doc(p);
  std::string no_events = base;
  // Cuts from the brace before "Events" through the first "]}", where the 2 covers those two
  // characters. That pair is the end of the events because the player's item list is followed by
  // "level" and not by a brace. Positions found in `base` fit the copy, which is still unchanged.
  no_events.replace(no_events.find(R"({"Events":[)"), base.find("]}") - base.find(R"({"Events":[)") + 2, "{}");
  EXPECT_EQ(parse_all_game_data(no_events).error(), "missing field `Events`");
  std::string empty_events = base;
  empty_events.replace(empty_events.find(R"({"Events":[)"), base.find("]}") - base.find(R"({"Events":[)") + 2,
                       R"({"Events":[]})");
  // An empty list is a valid state; only a missing "Events" key is an error.
  EXPECT_TRUE(parse_all_game_data(empty_events));
  // The document must be the whole text: a second value after it fails, trailing white space does
  // not.
  EXPECT_FALSE(parse_all_game_data(base + " {}"));
  EXPECT_TRUE(parse_all_game_data(base + " \n\t"));
}
