/*
 * Checks how an item set is written as JSON and merged into the document that the League client
 * holds. The document is parsed strictly, sets with the same title are dropped and the new one is
 * appended, while everything else in it has to survive. These are pure functions on JSON values,
 * so no server is needed.
 */
#include "lcu/item_sets.hpp"

#include <gtest/gtest.h>

using namespace korvane;
using nlohmann::json;

namespace {

// The negative champion id and the block without items are there to show that both are written and
// read back unchanged.
const ItemSet kSet{"Korvane Ahri", {103, -7}, {11}, {{"Core", {{"3020", 1}, {"2003", 2}}}, {"Empty", {}}}};

json titled(const char* t) {
  return {{"title", t}, {"uid", "x"}};
}

}  // namespace

TEST(item_sets, written_form_sorts_members_at_every_depth) {
  // Members come out in alphabetical order, not in the order of the struct: "title" is the
  // struct's first value and the last one written.
  EXPECT_EQ(item_set_json(kSet).dump(),
            R"({"associatedChampions":[103,-7],"associatedMaps":[11],"blocks":[{"items":[{"count":1,"id":"3020"},)"
            R"({"count":2,"id":"2003"}],"type":"Core"},{"items":[],"type":"Empty"}],"title":"Korvane Ahri"})");
  // Read back, the written set is the same set.
  auto back = parse_json_as<ItemSet>(item_set_json(kSet).dump());
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, kSet);
}

TEST(item_sets, drop_by_title) {
  json sets = json::array({titled("Korvane Ahri"), titled("Other"), titled("Korvane Ahri"), titled("korvane ahri"),
                           titled("Korvane Ahri "), 5, json{{"uid", 1}}, json{{"title", 7}}});
  // Titles are compared exactly, so a different case or a trailing space keeps a set. Elements
  // that aren't objects, or have no string title, stay too.
  drop_item_sets_with_title(sets, "Korvane Ahri");
  EXPECT_EQ(sets, json::array({titled("Other"), titled("korvane ahri"), titled("Korvane Ahri "), 5, json{{"uid", 1}},
                               json{{"title", 7}}}));
}

TEST(item_sets, add_keeps_every_member_of_the_document) {
  auto doc = parse_peer_document(
      R"({"timestamp":1648945832774,"accountId":304754,"itemSets":[{"title":"Korvane Ahri","uid":"old"},)"
      R"({"title":"Keep","map":"any","preferredItemSlots":[{"id":"2003","preferredItemSlot":2}],"sortrank":0.5}],)"
      R"("zeta":{"b":1,"a":[true,null,1e300]}})");
  ASSERT_TRUE(doc);
  ASSERT_TRUE(add_item_set(*doc, kSet));
  // Values are kept, not their spelling: 1e300 is written as 1e+300, and members are sorted in
  // nested objects as well.
  EXPECT_EQ(doc->dump(), R"({"accountId":304754,"itemSets":[{"map":"any","preferredItemSlots":[{"id":"2003",)"
                         R"("preferredItemSlot":2}],"sortrank":0.5,"title":"Keep"},)" +
                             item_set_json(kSet).dump() +
                             R"(],"timestamp":1648945832774,"zeta":{"a":[true,null,1e+300],"b":1}})");

  for (const char* odd : {"[]", R"({"itemSets":null})", R"({"accountId":1})", R"({"itemSets":{}})", "5"}) {
    auto d = parse_peer_document(odd);
    ASSERT_TRUE(d) << odd;
    // The copy proves that a refused document is left untouched, not half changed.
    const json before = *d;
    EXPECT_FALSE(add_item_set(*d, kSet)) << odd;
    EXPECT_EQ(*d, before) << odd;
  }
}

TEST(item_sets, peer_document_parsing) {
  EXPECT_TRUE(parse_peer_document(" {\"a\":1}\n"));
  // Refused are text after the document, empty input, a cut-off object, 300 unclosed brackets and
  // a byte that isn't valid UTF-8.
  for (std::string bad : {std::string("{\"a\":1} x"), std::string(""), std::string("{\"a\":"), std::string(300, '['),
                          std::string("{\"a\":\"\xFF\"}")})
    EXPECT_FALSE(parse_peer_document(bad)) << bad.substr(0, 20);
  // The later of two equal keys wins.
  EXPECT_EQ(parse_peer_document(R"({"a":1,"a":2})")->dump(), R"({"a":2})");
}
