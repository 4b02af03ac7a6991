/*
 * Checks how item sets are read from JSON, both what is accepted and the exact error text for what
 * is refused. A set, its blocks and their entries can each be an object with keys or an array with
 * the values in field order, and the forms may be mixed.
 */
#include "records/item_set.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/read_error.hpp"

using namespace korvane;
using test::read_error;

TEST(item_set_records, item_set) {
  const ItemSet expected{"Set", {1}, {11}, {}};
  auto obj = parse_json_as<ItemSet>(
      R"({"title":"Set","associatedChampions":[1],"associatedMaps":[11],"blocks":[],"uid":"x"})");
  ASSERT_TRUE(obj) << obj.error();
  // The uid key is unknown to the record and is skipped without an error.
  EXPECT_EQ(*obj, expected);
  auto arr = parse_json_as<ItemSet>(R"(["Set",[1],[11],[]])");
  ASSERT_TRUE(arr);
  EXPECT_EQ(*arr, expected);

  auto mixed = parse_json_as<ItemSet>(
      R"({"title":"T","associatedChampions":[-5],"associatedMaps":[],"blocks":[["Start",[["1055",1],{"id":"","count":-1}]],)"
      R"({"type":"Core","items":[{"id":"3031","count":0,"hidden":true}],"showIfSummonerSpell":""}]})");
  ASSERT_TRUE(mixed) << mixed.error();
  // The first block is an array holding one entry of each form. A count of 0 or -1 and an empty id
  // are kept as read, with no range check.
  EXPECT_EQ(*mixed, (ItemSet{"T", {-5}, {}, {{"Start", {{"1055", 1}, {"", -1}}}, {"Core", {{"3031", 0}}}}}));

  // A key given twice keeps its later value at every level, whatever the earlier one held.
  auto twice = parse_json_as<ItemSet>(
      R"({"title":5,"title":"Second","associatedChampions":[1],"associatedMaps":null,"associatedMaps":[11],)"
      R"("blocks":[{"type":"a","type":"Core","items":[{"id":"1","id":"3031","count":"x","count":2}],"items":[]}]})");
  ASSERT_TRUE(twice) << twice.error();
  // The later empty items list replaces the earlier one, so the entry with its repeated keys
  // leaves no trace here. The next case keeps such an entry to show its values.
  EXPECT_EQ(*twice, (ItemSet{"Second", {1}, {11}, {{"Core", {}}}}));
  auto entry_twice = parse_json_as<ItemSet>(
      R"({"title":"T","associatedChampions":[],"associatedMaps":[],"blocks":[{"type":"B","items":[{"id":"1","id":"3031","count":"x","count":2}]}]})");
  ASSERT_TRUE(entry_twice) << entry_twice.error();
  EXPECT_EQ(entry_twice->blocks[0].items, (std::vector<ItemEntry>{{"3031", 2}}));

  // The first row reverses the earlier case: a valid title does not help when the later one is
  // wrong. For i32, 2147483648 is one above the maximum and so an invalid value, while 1.0 and 3e0
  // are the wrong type although they are whole numbers. When several fields are missing, as in the
  // last row, the first in field order is named.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"title":"S","title":5,"associatedChampions":[],"associatedMaps":[],"blocks":[]})",
       "invalid type: integer `5`, expected a string"},
      {R"(["Set",[1],[11]])", "invalid length 3, expected struct ItemSet with 4 elements"},
      {R"(["Set",[1],[11],[],1])", "invalid length 5, expected fewer elements in array"},
      {R"({"title":"Set","associatedChampions":[1],"associatedMaps":[11]})", "missing field `blocks`"},
      {R"({"title":"Set","associatedChampions":[1],"associatedMaps":[11],"blocks":null})",
       "invalid type: null, expected a sequence"},
      {R"("Set")", "invalid type: string \"Set\", expected struct ItemSet"},
      {R"({"title":"S","associatedChampions":[1.0],"associatedMaps":[],"blocks":[]})",
       "invalid type: floating point `1.0`, expected i64"},
      {R"(["S",[],[],[["b",[["1",1.0]]]]])", "invalid type: floating point `1.0`, expected i32"},
      {R"(["S",[],[],[["b",[["1",3e0]]]]])", "invalid type: floating point `3.0`, expected i32"},
      {R"(["S",[],[],[["b",[["1",2147483648]]]]])", "invalid value: integer `2147483648`, expected i32"},
      {R"(["S",[],[],[["b",[[1055,1]]]]])", "invalid type: integer `1055`, expected a string"},
      {R"({"associatedMaps":[]})", "missing field `title`"},
  };
  for (auto [json, error] : bad) EXPECT_EQ(read_error<ItemSet>(json), error) << json;
}
