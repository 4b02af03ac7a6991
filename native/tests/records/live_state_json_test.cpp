/*
 * Reads one sample live game state, edited a little per case, and compares the error text that
 * comes back with the expected one. `with` derives the edited inputs from `kSampleJson` by text
 * replacement, so a case shows just the part that differs. The cases pin which error is reported
 * when several parts are wrong at once.
 */
#include <gtest/gtest.h>

#include "common/json_record.hpp"
#include "records/live.hpp"
#include "support/read_error.hpp"

using namespace korvane;
using test::read_error;

namespace {

// Written without spaces because the edits below match it byte for byte. `allyDragons` is 255, the
// top of u8, and `myGold` is negative.
const char* kSampleJson =
    R"({"pollingState":"connected","gameMode":"CLASSIC","gameTime":1762.9317626953125,"myChampionName":"Zyra",)"
    R"("myChampionId":143,"myPosition":"UTILITY","myItems":[3853,3020],"myGold":-5,"myLevel":13,)"
    R"("myKda":{"kills":2,"deaths":5,"assists":14},"myCs":30,"enemies":[{"championName":"Miss Fortune",)"
    R"("championId":21,"items":[6672],"kda":{"kills":5,"deaths":6,"assists":6},"cs":160,"level":14,)"
    R"("estimatedGold":7488,"position":"BOTTOM"}],"objectives":{"allyDragons":255,"enemyDragons":0,)"
    R"("allyDragonTypes":["Air",""],"enemyDragonTypes":[],"allyHasBaron":false,"enemyHasBaron":true,)"
    R"("allyHeralds":0,"enemyHeralds":1},"ddragonVersion":"14.24.1"})";

// Replaces the first match only. The check does not stop the test: when `from` is absent it
// records the failure, then `replace` gets npos and throws std::out_of_range.
std::string with(std::string json, const std::string& from, const std::string& to) {
  auto at = json.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return json.replace(at, from.size(), to);
}

}  // namespace

TEST(live_state_json, reader_rules) {
  const std::string s = kSampleJson;
  struct Case {
    const char* what;
    std::string json;
    const char* error;
  };
  // In the key order case the real enemy list moves to the unknown key `x`, which keeps the text
  // valid JSON. In the nested case both `kills` and `deaths` are wrong; `deaths` sorts first, so
  // the error names 6.5 and not "5".
  const Case cases[] = {
      {"as written", s, ""},
      {"object form after sorting", with(s, R"("pollingState":"connected")", R"("pollingState":{"connected":null})"),
       ""},
      {"enemy as an array",
       with(
           s,
           R"({"championName":"Miss Fortune","championId":21,"items":[6672],"kda":{"kills":5,"deaths":6,"assists":6},"cs":160,"level":14,"estimatedGold":7488,"position":"BOTTOM"})",
           R"(["Miss Fortune",21,[6672],[5,6,6],160,14,7488,"BOTTOM"])"),
       ""},
      {"enemy with seven keys", with(s, R"(,"position":"BOTTOM")", ""), "missing field `position`"},
      // Present keys are examined in ascending byte order ("enemies" before "myGold"), the missing key last.
      {"first bad value by key order",
       with(with(with(s, R"("myGold":-5)", R"("myGold":"x")"), R"("enemies":[{)", R"("enemies":null,"x":[{)"),
            R"(,"ddragonVersion":"14.24.1")", ""),
       "invalid type: null, expected a sequence"},
      {"the same inside a nested record",
       with(s, R"({"kills":5,"deaths":6,"assists":6})", R"({"kills":"5","deaths":6.5,"assists":6})"),
       "invalid type: floating point `6.5`, expected i32"},
      {"missing keys after every present value fitted",
       with(with(s, R"(,"ddragonVersion":"14.24.1")", ""), R"("myCs":30)", R"("myCs":3.5)"),
       "invalid type: floating point `3.5`, expected i32"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error<LiveGameState>(c.json), c.error) << c.what;
}
