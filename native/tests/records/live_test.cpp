/*
 * Pins the JSON text of a live game state in both directions. A default state must be written
 * exactly as `kIdle`, and a filled `sample` must come back equal after writing and parsing. The
 * reading rules then start mostly from `kIdle` with one or two fragments swapped, and compare the
 * full error text. Changing the written form therefore affects the inputs of the reading tests
 * too.
 */
#include "records/live.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;

namespace {

// Serves as expected output and as input template, so key order, the missing spaces and `0.0` for
// a zero double all matter.
const std::string kIdle =
    R"({"pollingState":"idle","gameMode":"","gameTime":0.0,"myChampionName":"","myChampionId":0,"myPosition":"",)"
    R"("myItems":[],"myGold":0,"myLevel":0,"myKda":{"kills":0,"deaths":0,"assists":0},"myCs":0,"enemies":[],)"
    R"("objectives":{"allyDragons":0,"enemyDragons":0,"allyDragonTypes":[],"enemyDragonTypes":[],)"
    R"("allyHasBaron":false,"enemyHasBaron":false,"allyHeralds":0,"enemyHeralds":0},"ddragonVersion":""})";

// Fills the fields with non-default values so that a field lost on the way shows up in the
// comparison. 612.25 is exact in binary, the second enemy has empty lists and texts, and the last
// herald count is 255, the top of u8.
LiveGameState sample() {
  LiveGameState s;
  s.pollingState = LivePollingState::Connected;
  s.gameMode = "CLASSIC";
  s.gameTime = 612.25;
  s.myChampionName = "Ahri";
  s.myChampionId = 103;
  s.myPosition = "MIDDLE";
  s.myItems = {1056, 3020};
  s.myGold = 1250;
  s.myLevel = 9;
  s.myKda = {3, 1, 4};
  s.myCs = 88;
  s.enemies = {{"Zed", 238, {3142}, {2, 3, 0}, 75, 8, 5400, "MIDDLE"}, {"Lux", 99, {}, {}, 0, 1, 0, ""}};
  s.objectives = {2, 1, {"Fire", ""}, {"Ocean"}, true, false, 1, 255};
  s.ddragonVersion = "14.1.1";
  return s;
}

// `t` with `from` (a key with its value) replaced by `to`.
std::string swapped(std::string t, const std::string& from, const std::string& to) {
  // First match only. `from` must occur byte for byte, since npos would make `replace` throw
  // std::out_of_range.
  return t.replace(t.find(from), from.size(), to);
}

// A second edit is made by passing the result through `swapped`, as the rows with two faults do.
std::string idle_with(const std::string& from, const std::string& to) {
  return swapped(kIdle, from, to);
}

}  // namespace

TEST(live_records, written_form_and_round_trip) {
  LiveGameState idle;
  EXPECT_EQ(to_json(idle), kIdle);
  // The four states are written and read back through the same sample, so a mismatch between the
  // writer's and the reader's state names fails here.
  for (auto p : {LivePollingState::Idle, LivePollingState::Waiting, LivePollingState::Connected,
                 LivePollingState::Disconnected}) {
    LiveGameState s = sample();
    s.pollingState = p;
    auto back = parse_json_as<LiveGameState>(to_json(s));
    // Has to stop the test on failure, because the next line dereferences `back`.
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, s);
  }
  // A round trip alone would not notice a key renamed on both sides, so the text of the first
  // enemy is checked too. Its closing comma shows that a second enemy follows.
  EXPECT_NE(to_json(sample()).find(R"("enemies":[{"championName":"Zed","championId":238,"items":[3142],)"
                                   R"("kda":{"kills":2,"deaths":3,"assists":0},"cs":75,"level":8,)"
                                   R"("estimatedGold":5400,"position":"MIDDLE"},)"),
            std::string::npos);
}

TEST(live_records, reading_rules) {
  struct Row {
    std::string text;
    const char* error;  // nullptr: reads
  };
  // The comma before the key goes with it; otherwise the text would fail as JSON before the
  // missing field is noticed.
  const std::string no_version = idle_with(R"(,"ddragonVersion":"")", "");
  const std::string extra = idle_with(R"({"pollingState")", R"({"timestamp":[1,{"x":null}],"pollingState")");
  // Numbers sit just past the limit: 2147483648 is one above the i32 maximum, and 12.0 is refused
  // for an integer although it has no fraction. The array form needs all 14 elements in field
  // order, so dropping the last one gives "invalid length 13".
  const Row rows[] = {
      {kIdle, nullptr},
      {extra, nullptr},
      {no_version, "missing field `ddragonVersion`"},
      {idle_with(R"("myChampionId":0)", R"("myChampionId":12.0)"), "invalid type: floating point `12.0`, expected i32"},
      {idle_with(R"("myGold":0)", R"("myGold":2147483648)"), "invalid value: integer `2147483648`, expected i32"},
      {idle_with(R"("pollingState":"idle")", R"("pollingState":"waiting")"), nullptr},
      {idle_with(R"("pollingState":"idle")", R"("pollingState":{"connected":null})"), nullptr},
      {idle_with(R"("pollingState":"idle")", R"("pollingState":"Idle")"),
       "unknown variant `Idle`, expected one of `idle`, `waiting`, `connected`, `disconnected`"},
      {idle_with(R"("myItems":[])", R"("myItems":null)"), "invalid type: null, expected a sequence"},
      {idle_with(R"("myKda":{"kills":0,"deaths":0,"assists":0})", R"("myKda":[1,2,3])"), nullptr},
      {idle_with(R"("myKda":{"kills":0,"deaths":0,"assists":0})", R"("myKda":[1,2])"),
       "invalid length 2, expected struct KDA with 3 elements"},
      {idle_with(R"("gameTime":0.0)", R"("gameTime":"1")"), "invalid type: string \"1\", expected f64"},
      {R"(["idle","",0,"",0,"",[],0,0,[0,0,0],0,[],[0,0,[],[],false,false,0,0],""])", nullptr},
      {R"(["idle","",0,"",0,"",[],0,0,[0,0,0],0,[],[0,0,[],[],false,false,0,0]])",
       "invalid length 13, expected struct LiveGameState with 14 elements"},
      {"null", "invalid type: null, expected struct LiveGameState"},
      // keys in byte order: "enemies" before "myGold", whatever the document order
      {swapped(idle_with(R"("myGold":0)", R"("myGold":"x")"), R"("enemies":[])", R"("enemies":{})"),
       "invalid type: map, expected a sequence"},
      // a missing key only after every present value fitted
      {swapped(idle_with(R"(,"ddragonVersion":"")", ""), R"("myCs":0)", R"("myCs":true)"),
       "invalid type: boolean `true`, expected i32"},
      // a repeated key keeps its last value
      {idle_with(R"("myCs":0)", R"("myCs":"x","myCs":4)"), nullptr},
  };
  for (const auto& r : rows) {
    auto got = parse_json_as<LiveGameState>(r.text);
    if (r.error) {
      ASSERT_FALSE(got) << r.text;
      EXPECT_EQ(got.error(), r.error) << r.text;
    } else {
      // The streamed text is evaluated only when the check fails, so `error()` is not called on a
      // successful result.
      EXPECT_TRUE(got) << r.text << ": " << got.error();
    }
  }
  // The opposite of the 12.0 row: an integer is accepted where a double is expected, and 600
  // becomes 600.0.
  auto t = parse_json_as<LiveGameState>(idle_with(R"("gameTime":0.0)", R"("gameTime":600)"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->gameTime, 600.0);

  // One step outside u8 on either side. Both count as a bad value and not a bad type, so the two
  // messages differ only in the number.
  for (const char* dragons : {"256", "-1"}) {
    auto got =
        parse_json_as<LiveGameState>(idle_with(R"("allyDragons":0)", std::string(R"("allyDragons":)") + dragons));
    ASSERT_FALSE(got) << dragons;
    EXPECT_EQ(got.error(), std::string("invalid value: integer `") + dragons + "`, expected u8");
  }
}
