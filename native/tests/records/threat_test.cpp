/*
 * Checks how threat analysis inputs are read and how its results are written. Inputs pass through
 * two steps, `parse_json` for the text and `read_json` for the typed record, and either can supply
 * the error. Tables of rows cover single records, lists of them and the KDA record, in object and
 * array form. The last test goes the other way and compares the written analysis as whole text.
 */
#include "records/threat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/live.hpp"

using namespace korvane;

namespace {

// Must describe the same record as `yasuo()`, which is the expected value for both this text and
// its array form.
const char* kFull = R"({"championId":157,"championName":"Yasuo","position":"MIDDLE","kills":5,"deaths":2,"assists":3,)"
                    R"("estimatedGold":9000,"items":[3031,6672]})";

// Positional initialization: the values follow the declared field order, the same order the array
// form uses.
ThreatAnalysisInput yasuo() {
  return {157, "Yasuo", "MIDDLE", 5, 2, 3, 9000, {3031, 6672}};
}

// Passes a parse failure on as the result's error, so rows can test for either kind of failure in
// one place. `v` must be checked before it is dereferenced.
ReadResult<ThreatAnalysisInput> read_input(const std::string& text) {
  auto v = parse_json(text);
  if (!v) return err(v.error());
  return read_json<ThreatAnalysisInput>(*v);
}

}  // namespace

TEST(threat_records, input_reader) {
  struct Row {
    std::string json;
    const char* error;  // nullptr: reads as `expected`
    // Ignored in rows that expect an error, which leave it as `{}`.
    ThreatAnalysisInput expected;
  };
  // With both `kills` and `deaths` missing, `kills` is named: missing fields are reported in
  // declared order, not alphabetically. A repeated `kills` is an error here and is reported even
  // though other fields are missing. The smallest i32 is written as -2147483647 - 1 because C++
  // reads -2147483648 as a minus applied to 2147483648, which does not fit a 32-bit int. Array
  // length matters both ways: 7 elements are too few and 9 too many, with different messages.
  const Row rows[] = {
      {kFull, nullptr, yasuo()},
      {R"({"x":[1,{}],"items":[],"estimatedGold":0,"assists":0,"deaths":0,"kills":0,"position":"",)"
       R"("championName":"A","championId":1})",
       nullptr,
       {1, "A", "", 0, 0, 0, 0, {}}},
      {R"([157,"Yasuo","MIDDLE",5,2,3,9000,[3031,6672]])", nullptr, yasuo()},
      {R"({"championId":1,"championName":"A","position":"","kills":-3,"deaths":0,"assists":0,)"
       R"("estimatedGold":-2147483648,"items":[-1]})",
       nullptr,
       {1, "A", "", -3, 0, 0, -2147483647 - 1, {-1}}},
      {R"({"championId":1,"championName":"A","position":"","kills":0,"deaths":0,"assists":0,"estimatedGold":0})",
       "missing field `items`",
       {}},
      {R"({"championId":1,"championName":"A","position":"","assists":0,"estimatedGold":0,"items":[]})",
       "missing field `kills`",
       {}},
      {R"([157,"Yasuo","MIDDLE",5,2,3,9000])",
       "invalid length 7, expected struct ThreatAnalysisInput with 8 elements",
       {}},
      {R"([157,"Yasuo","MIDDLE",5,2,3,9000,[],1])", "invalid length 9, expected fewer elements in array", {}},
      {R"({"championId":1,"championName":"A","position":"","kills":0,"deaths":0,"assists":0,)"
       R"("estimatedGold":2147483648,"items":[]})",
       "invalid value: integer `2147483648`, expected i32",
       {}},
      {R"({"championId":1,"championName":"A","position":"","kills":2.0,"deaths":0,"assists":0,)"
       R"("estimatedGold":0,"items":[]})",
       "invalid type: floating point `2.0`, expected i32",
       {}},
      {R"({"championId":1,"championName":null,"position":"","kills":0,"deaths":0,"assists":0,)"
       R"("estimatedGold":0,"items":[]})",
       "invalid type: null, expected a string",
       {}},
      {R"({"championId":1,"kills":1,"kills":2})", "duplicate field `kills`", {}},
      {R"([1,"A","",0,0,0,0,[7,2.5]])", "invalid type: floating point `2.5`, expected i32", {}},
      {R"([1,"A","",0,0,0,0,{}])", "invalid type: map, expected a sequence", {}},
      {R"("x")", "invalid type: string \"x\", expected struct ThreatAnalysisInput", {}},
      {"null", "invalid type: null, expected struct ThreatAnalysisInput", {}},
      {"12", "invalid type: integer `12`, expected struct ThreatAnalysisInput", {}},
  };
  // The ASSERT checks guard `error()` and the dereference. A failing one leaves the whole test, so
  // later rows are not run; the text of the row is streamed to identify it.
  for (const auto& r : rows) {
    auto got = read_input(r.json);
    if (r.error) {
      ASSERT_FALSE(got) << r.json;
      EXPECT_EQ(got.error(), r.error) << r.json;
    } else {
      ASSERT_TRUE(got) << r.json << ": " << got.error();
      EXPECT_EQ(*got, r.expected) << r.json;
    }
  }
}

TEST(threat_records, enemies_argument) {
  // The same record twice: a list keeps equal entries, so the size must be 2.
  auto ok = parse_json(std::string("[") + kFull + "," + kFull + "]");
  ASSERT_TRUE(ok);
  auto list = read_json<std::vector<ThreatAnalysisInput>>(*ok);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 2u);

  struct Row {
    std::string json;
    const char* error;
  };
  // In the first row a valid record precedes `true`, so one bad element fails the whole list, and
  // the message carries no index. In the second a single record is not taken as a list of one.
  const Row rows[] = {
      {std::string("[") + kFull + ",true]", "invalid type: boolean `true`, expected struct ThreatAnalysisInput"},
      {kFull, "invalid type: map, expected a sequence"},
  };
  for (const auto& r : rows) {
    auto v = parse_json(r.json);
    // Both rows are valid JSON, so a failure at this point would be the parser's and not the
    // reader's.
    ASSERT_TRUE(v);
    auto got = read_json<std::vector<ThreatAnalysisInput>>(*v);
    ASSERT_FALSE(got) << r.json;
    EXPECT_EQ(got.error(), r.error);
  }
}

TEST(threat_records, kda_reader) {
  struct Row {
    const char* json;
    const char* error;
    KDA expected;
  };
  // The second row shows that key order is free and unknown keys are skipped. `{"assists":1}`
  // lacks two fields and the first declared one, `kills`, is named. -2147483649 is one below the
  // i32 minimum and is reported as a bad value, not a bad type.
  const Row rows[] = {
      {R"({"kills":4,"deaths":1,"assists":7})", nullptr, {4, 1, 7}},
      {R"({"assists":7,"other":"x","deaths":1,"kills":4})", nullptr, {4, 1, 7}},
      {"[4,1,7]", nullptr, {4, 1, 7}},
      {R"({"kills":4,"deaths":1})", "missing field `assists`", {}},
      {R"({"assists":1})", "missing field `kills`", {}},
      {"[4,1]", "invalid length 2, expected struct KDA with 3 elements", {}},
      {"[4,1,7,0]", "invalid length 4, expected fewer elements in array", {}},
      {R"({"kills":4,"deaths":1,"assists":-2147483649})", "invalid value: integer `-2147483649`, expected i32", {}},
      {R"("4/1/7")", "invalid type: string \"4/1/7\", expected struct KDA", {}},
  };
  for (const auto& r : rows) {
    auto v = parse_json(r.json);
    ASSERT_TRUE(v) << r.json;
    auto got = read_json<KDA>(*v);
    if (r.error) {
      ASSERT_FALSE(got) << r.json;
      EXPECT_EQ(got.error(), r.error) << r.json;
    } else {
      ASSERT_TRUE(got) << r.json << ": " << got.error();
      // Compared field by field, so a failure shows which count was mixed up with another; 4, 1
      // and 7 differ for that reason.
      EXPECT_EQ(got->kills, r.expected.kills);
      EXPECT_EQ(got->deaths, r.expected.deaths);
      EXPECT_EQ(got->assists, r.expected.assists);
    }
  }
}

TEST(threat_records, analysis_json) {
  // An analysis without enemies still writes all its keys: `primary` as null, the lists as `[]`
  // and the composition with zero counts.
  EXPECT_EQ(to_json(ThreatAnalysis{}),
            R"({"primary":null,"secondary":[],"lowThreat":[],"teamComposition":{"physicalCount":0,"magicCount":0,)"
            R"("tankCount":0,"hasHealing":false,"hasShielding":false,"dominantDamage":""}})");

  ThreatAnalysis a;
  // Filled with an optional `buildCluster` and a tag, in contrast to `s` below, which leaves both
  // at their defaults.
  EnemyThreat p;
  p.championId = -5;
  p.championName = "Zed";
  p.threatScore = 4.0;
  p.threatTier = ThreatTier::Fed;
  p.buildCluster = "lethality";
  p.tags = {"Assassin"};
  // Must print as 1.15 and not as a longer expansion of the nearest double.
  p.scalingFactor = 1.15;
  // Assigned after `p` is complete, because the optional holds its own copy.
  a.primary = p;
  EnemyThreat s;
  s.championId = 3;
  // A not-a-number score must be written as null, as JSON has no such number.
  s.threatScore = std::nan("");
  s.threatTier = ThreatTier::Behind;
  s.scalingFactor = 1.0;
  a.lowThreat = {s};
  a.teamComposition = {2, 1, 0, true, true, "physical"};
  // Neither enemy sets a damage profile, so the default one is expected in both places and spliced
  // into the text twice.
  const std::string neutral =
      R"({"physicalRatio":0.0,"magicRatio":0.0,"trueRatio":0.0,"isBurst":false,"isHealer":false,"isShielder":false})";
  EXPECT_EQ(to_json(a),
            R"({"primary":{"championId":-5,"championName":"Zed","threatScore":4.0,"threatTier":"fed",)"
            R"("buildCluster":"lethality","damageProfile":)" +
                neutral +
                R"(,"tags":["Assassin"],"scalingFactor":1.15},"secondary":[],"lowThreat":[{"championId":3,)"
                R"("championName":"","threatScore":null,"threatTier":"behind","buildCluster":null,"damageProfile":)" +
                neutral +
                R"(,"tags":[],"scalingFactor":1.0}],"teamComposition":{"physicalCount":2,"magicCount":1,)"
                R"("tankCount":0,"hasHealing":true,"hasShielding":true,"dominantDamage":"physical"}})");
  // `Even` does not occur in the analysis above, so its text is checked directly.
  EXPECT_EQ(enum_text(ThreatTier::Even), "even");
}
