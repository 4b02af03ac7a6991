/*
 * Checks the recommendation command at two ends: a model with more items than the reply holds, and
 * a fixture given no model, whose JSON still has its fields, as null or empty lists.
 */
#include "app/ml_commands.hpp"

#include <gtest/gtest.h>

#include "app/app_fixture.hpp"
#include "records/model.hpp"

using namespace korvane;
using korvane::test::AppFixture;

TEST(get_ml_recommendation, six_items_with_or_without_context) {
  MlRecommender m;
  m.boots = {3006};
  // Nine items tie at 10 of 20 and the reply holds six, so the last one being 2006 shows that ties
  // go to the lower id.
  for (uint32_t i = 2001; i <= 2009; ++i) m.global[i] = {10, 20};
  m.boots_timing["86|TOP"] = {1.5, std::nullopt, 100};
  AppFixture f({}, {}, nullptr, nullptr, {}, std::move(m));
  const auto plain = get_ml_recommendation(*f.state, {86, "TOP", {"Garen"}, {3006, 3006}, std::nullopt, std::nullopt});
  ASSERT_EQ(plain.recommendations.size(), 6u);
  EXPECT_EQ(plain.recommendations.back().itemId, 2006);
  EXPECT_FALSE(plain.boots);  // owns boots
  EXPECT_EQ(get_ml_recommendation(*f.state,
                                  {86, "TOP", {"Garen"}, {3006, 3006}, std::vector<int64_t>{122}, std::string("mid")}),
            plain);

  AppFixture empty;
  EXPECT_EQ(to_json(get_ml_recommendation(*empty.state, {86, "TOP", {}, {3006, 3006}, {}, {}})),
            "{\"championId\":86,\"role\":\"TOP\",\"enemies\":[],\"recommendations\":[],\"currentItems\":[3006,3006],"
            "\"boots\":null,\"antiHeal\":null,\"situational\":null,\"counterBuild\":null,\"summonerSpells\":null,"
            "\"runes\":null}");
}
