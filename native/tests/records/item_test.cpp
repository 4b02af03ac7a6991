/*
 * Checks the item record and the parts it is made of: the stat vector, the category names, the
 * passive flags and the gold prices. The stat vector gets the most attention because it can be
 * reached by field name, by index and by JSON key, and these three views must agree on one order.
 * Two helpers build JSON input in which each stat has its own number, so a value that lands in the
 * wrong field is noticed. The item test at the end then joins the parts into one text.
 */
#include "records/item.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

using namespace korvane;

namespace {

// {"k1":v1,...} with every stat key, value i+1, in reverse key order when `reversed`.
std::string all_keys_object(bool reversed, const std::string& extra = "") {
  std::string s = "{" + extra;
  for (size_t n = 0; n < StatVector::kCount; ++n) {
    // In reverse, n = 0 picks the last key, yet each key keeps the value i + 1, so both orders
    // must read back as the same stats.
    size_t i = reversed ? StatVector::kCount - 1 - n : n;
    // The length is above 1 once anything follows the brace, so extra members are separated from
    // the first stat as well.
    if (s.size() > 1) s += ",";
    s += "\"" + std::string(kStatVectorKeys[i]) + "\":" + std::to_string(i + 1);
  }
  return s + "}";
}

// For n = 3 this gives [1.5,2.5,3.5]. The halves tell these values apart from the whole numbers in
// the object form.
std::string number_array(size_t n) {
  std::string s = "[";
  for (size_t i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(i + 1) + ".5";
  return s + "]";
}

// Spelled out in full instead of built from the key table, so a renamed or moved key makes the
// comparison fail.
const char* kZeroStats =
    "{\"attack_damage\":0.0,\"ability_power\":0.0,\"attack_speed\":0.0,\"critical_chance\":0.0,"
    "\"critical_damage\":0.0,\"armor_penetration\":0.0,\"armor_pen_percent\":0.0,\"magic_penetration\":0.0,"
    "\"magic_pen_percent\":0.0,\"lethality\":0.0,\"on_hit_damage\":0.0,\"health\":0.0,\"armor\":0.0,"
    "\"magic_resist\":0.0,\"health_regen\":0.0,\"mana\":0.0,\"mana_regen\":0.0,\"energy\":0.0,"
    "\"ability_haste\":0.0,\"move_speed\":0.0,\"move_speed_percent\":0.0,\"life_steal\":0.0,\"omnivamp\":0.0,"
    "\"heal_shield_power\":0.0,\"tenacity\":0.0,\"slow_resist\":0.0}";

}  // namespace

TEST(stat_vector, index_order_and_sum) {
  StatVector s;
  // Field number i holds i + 1, so the checks below show the position of each named field:
  // lethality at index 9 must read 10, and slow_resist at index 25 must read 26.
  for (size_t i = 0; i < StatVector::kCount; ++i) s[i] = static_cast<float>(i + 1);
  EXPECT_EQ(s.attack_damage, 1.0f);
  EXPECT_EQ(s.critical_damage, 5.0f);
  EXPECT_EQ(s.lethality, 10.0f);
  EXPECT_EQ(s.health, 12.0f);
  EXPECT_EQ(s.ability_haste, 19.0f);
  EXPECT_EQ(s.heal_shield_power, 24.0f);
  EXPECT_EQ(s.slow_resist, 26.0f);
  StatVector t = s;
  t += s;
  for (size_t i = 0; i < StatVector::kCount; ++i) EXPECT_EQ(t[i], 2.0f * static_cast<float>(i + 1)) << i;
}

TEST(stat_vector, table_maps_each_key_to_its_own_field) {
  StatVector s;
  const auto* base = reinterpret_cast<const char*>(&s);
  for (size_t i = 0; i < StatVector::kCount; ++i) {
    // The distance of each field from the start of the struct must be its index times the size of
    // a float. This holds just when the table follows the declaration order and there is no
    // padding between the fields.
    EXPECT_EQ(reinterpret_cast<const char*>(&(s.*kStatFields[i].member)) - base,
              static_cast<std::ptrdiff_t>(i * sizeof(float)))
        << kStatFields[i].key;
    EXPECT_EQ(kStatVectorKeys[i], kStatFields[i].key);
  }
  // Checked while compiling, so the lookup has to stay usable in constant expressions.
  static_assert(stat_index("slow_resist") == StatVector::kCount - 1);
}

TEST(stat_vector, json_text) {
  EXPECT_EQ(to_json(StatVector{}), kZeroStats);
  StatVector s;
  s.attack_damage = 40;
  s.attack_speed = 0.25f;
  s.critical_chance = 0.1f;
  s.slow_resist = std::numeric_limits<float>::quiet_NaN();
  s.tenacity = std::numeric_limits<float>::infinity();
  std::string expected = kZeroStats;
  // Swaps single entries in the zero text. The quotes around each key keep a search from matching
  // the end of a longer key, and the first element names std::pair so that the type of the others
  // can follow from it.
  for (auto [from, to] : {std::pair{"\"attack_damage\":0.0", "\"attack_damage\":40.0"},
                          {"\"attack_speed\":0.0", "\"attack_speed\":0.25"},
                          {"\"critical_chance\":0.0", "\"critical_chance\":0.1"},
                          {"\"tenacity\":0.0", "\"tenacity\":null"},
                          {"\"slow_resist\":0.0", "\"slow_resist\":null"}})
    expected.replace(expected.find(from), std::string_view(from).size(), to);
  std::string text = to_json(s);
  EXPECT_EQ(text, expected);
  // Non-finite values do not read back.
  EXPECT_FALSE(parse_json_as<StatVector>(text));
  // The non-finite values have to go before the round trip: they are written as null, which a stat
  // does not accept, and a NaN would not equal itself in the comparison.
  s.slow_resist = s.tenacity = 0;
  EXPECT_EQ(*parse_json_as<StatVector>(to_json(s)), s);
}

TEST(stat_vector, reading) {
  struct Row {
    std::string text;
    bool ok;
    float first;  // attack_damage when ok
    float last;   // slow_resist when ok
  };
  std::string dup = all_keys_object(false);
  // The repeated armor has the same value, 13, as the regular one, so the input is refused for the
  // repeated key alone.
  dup.insert(1, "\"armor\":13,");
  std::string missing = all_keys_object(false);
  // The length 14 covers the key with its quotes, the colon, the value 23 and the comma, so the
  // rest remains valid JSON. The replacements below use 17 for "attack_damage":1 in the same way.
  missing.replace(missing.find("\"omnivamp\":23,"), 14, "");
  std::string as_string = all_keys_object(false);
  as_string.replace(as_string.find("\"attack_damage\":1"), 17, "\"attack_damage\":\"40\"");
  std::string as_int = all_keys_object(false);
  as_int.replace(as_int.find("\"attack_damage\":1"), 17, "\"attack_damage\":40");
  std::string as_exp = all_keys_object(false);
  as_exp.replace(as_exp.find("\"attack_damage\":1"), 17, "\"attack_damage\":2.5e1");
  std::string as_null = all_keys_object(false);
  as_null.replace(as_null.find("\"attack_damage\":1"), 17, "\"attack_damage\":null");
  std::string trailing_comma = all_keys_object(false);
  trailing_comma.insert(trailing_comma.size() - 1, ",");

  // Keys are matched by exact case, so Attack_Damage counts as unknown and is skipped together
  // with its string value. The array form needs exactly 26 numbers; 25 or 27 are refused. Text
  // after the closing brace is refused too, unless it is whitespace.
  const Row rows[] = {
      {"{}", false, 0, 0},
      {all_keys_object(false), true, 1, 26},
      {all_keys_object(true), true, 1, 26},
      {" \n" + all_keys_object(false) + "\t ", true, 1, 26},
      {all_keys_object(false, "\"Attack_Damage\":\"x\",\"extra\":{\"a\":[1,null,{}]}"), true, 1, 26},
      {missing, false, 0, 0},
      {dup, false, 0, 0},
      {as_int, true, 40, 26},
      {as_exp, true, 25, 26},
      {as_string, false, 0, 0},
      {as_null, false, 0, 0},
      {trailing_comma, false, 0, 0},
      {all_keys_object(false) + " x", false, 0, 0},
      {number_array(26), true, 1.5f, 26.5f},
      {number_array(25), false, 0, 0},
      {number_array(27), false, 0, 0},
      {"[]", false, 0, 0},
      {"0", false, 0, 0},
      {"\"x\"", false, 0, 0},
      {"null", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& r : rows) {
    auto s = parse_json_as<StatVector>(r.text);
    ASSERT_EQ(s.has_value(), r.ok) << r.text;
    if (!r.ok) continue;
    EXPECT_EQ(s->attack_damage, r.first) << r.text;
    EXPECT_EQ(s->slow_resist, r.last) << r.text;
    // Omnivamp is the 23rd stat, so it reads 23 from an object and 23.5 from an array. It checks a
    // field near the end besides the first and the last.
    EXPECT_EQ(s->omnivamp, r.text[0] == '[' ? 23.5f : 23.0f) << r.text;
  }
  EXPECT_EQ(parse_json_as<StatVector>(dup).error(), "duplicate field `armor`");
  EXPECT_EQ(parse_json_as<StatVector>(missing).error(), "missing field `omnivamp`");
  // With nothing given, the error names the first stat in field order.
  EXPECT_EQ(parse_json_as<StatVector>("{}").error(), "missing field `attack_damage`");
  EXPECT_EQ(parse_json_as<StatVector>(number_array(25)).error(),
            "invalid length 25, expected struct StatVector with 26 elements");
}

TEST(item_category, texts) {
  struct Row {
    ItemCategory c;
    const char* display;
    const char* storage;
    const char* json;
  };
  // The storage and JSON names differ for JungleItem alone, which is written without the
  // underscore in storage. Using one function in place of the other would go unnoticed for the
  // other categories.
  const Row rows[] = {
      {ItemCategory::Starter, "Starter", "starter", "starter"},
      {ItemCategory::Basic, "Basic", "basic", "basic"},
      {ItemCategory::Epic, "Epic", "epic", "epic"},
      {ItemCategory::Legendary, "Legendary", "legendary", "legendary"},
      {ItemCategory::Boots, "Boots", "boots", "boots"},
      {ItemCategory::Consumable, "Consumable", "consumable", "consumable"},
      {ItemCategory::Trinket, "Trinket", "trinket", "trinket"},
      {ItemCategory::JungleItem, "JungleItem", "jungleitem", "jungle_item"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(category_display_name(r.c), r.display);
    EXPECT_EQ(category_storage_text(r.c), r.storage);
    EXPECT_EQ(category_json_name(r.c), r.json);
    EXPECT_EQ(category_from_storage(r.storage), r.c) << r.storage;
  }
  // Reading from storage is exact: the JSON spelling, another case, a trailing space or an empty
  // text falls back to Basic instead of failing.
  for (const char* other : {"jungle_item", "Legendary", "", "epic ", "BOOTS"})
    EXPECT_EQ(category_from_storage(other), ItemCategory::Basic) << other;
}

TEST(passive_flags, from_stored) {
  struct Row {
    int64_t stored;
    uint32_t bits;
  };
  // The stored number is first cut to its low 32 bits, and then one unknown bit clears the whole
  // set. 16383 is the 14 known bits together, and 16384 is the next bit, so it gives 0. -1 has all
  // bits set and also gives 0, where masking would leave 16383. 4294967297 is 2^32 + 1, so just
  // the 1 remains, which is ANTI_CRIT.
  const Row rows[] = {
      {0, 0},
      {34, PassiveFlags::ANTI_HEAL | PassiveFlags::DPS},
      {16383, 16383},
      {16384, 0},
      {-1, 0},
      {4294967297LL, PassiveFlags::ANTI_CRIT},
      {(int64_t{1} << 40) | 8192, PassiveFlags::ACTIVE_CC},
      {std::numeric_limits<int64_t>::min(), 0},
  };
  for (const auto& r : rows) EXPECT_EQ(PassiveFlags::from_stored(r.stored).bits, r.bits) << r.stored;
  PassiveFlags f = PassiveFlags::from_stored(34);
  EXPECT_TRUE(f.contains(PassiveFlags::ANTI_HEAL));
  EXPECT_FALSE(f.contains(PassiveFlags::ANTI_CRIT));
}

TEST(item, json_text) {
  Item it;
  it.id = 3031;
  it.name = "Infinity \"Edge\"";
  // The description holds markup, a backslash and a line break. Only the last two are escaped;
  // angle brackets and slashes pass through unchanged.
  it.description = "<mainText>a\\b\n</mainText>";
  it.plaintext = "";
  it.icon = "http://x/3031.png";
  it.stats.attack_damage = 65;
  it.stats.critical_chance = 0.25f;
  it.gold = {625, 3400, 2380, true};
  it.passives.bits = PassiveFlags::ANTI_HEAL | PassiveFlags::DPS;
  it.category = ItemCategory::JungleItem;
  it.from = {1038, 1037};
  it.into = {};
  it.tags = {"Damage", "CriticalStrike"};
  it.available_on_sr = true;
  it.available_on_aram = false;
  it.required_champion = std::nullopt;
  it.required_ally = "Ornn";
  it.melee_only = false;
  it.ranged_only = true;

  // The stats text has its own tests above, so it is inserted here as it comes. The passives are
  // expected as the number 34 and not as a list of names.
  std::string stats = to_json(it.stats);
  EXPECT_EQ(
      to_json(it),
      "{\"id\":3031,\"name\":\"Infinity \\\"Edge\\\"\",\"description\":\"<mainText>a\\\\b\\n</mainText>\","
      "\"plaintext\":\"\",\"icon\":\"http://x/3031.png\",\"stats\":" +
          stats +
          ",\"gold\":{\"base\":625,\"total\":3400,\"sell\":2380,\"purchasable\":true},\"passives\":34,"
          "\"category\":\"jungle_item\",\"from\":[1038,1037],\"into\":[],\"tags\":[\"Damage\",\"CriticalStrike\"],"
          "\"available_on_sr\":true,\"available_on_aram\":false,\"required_champion\":null,"
          "\"required_ally\":\"Ornn\",\"melee_only\":false,\"ranged_only\":true}");

  JsonWriter w;
  // Gold values are written as they stand, including a negative base and the largest int32_t.
  write_json(w, ItemGold{-1, 0, 2147483647, false});
  EXPECT_EQ(w.text(), "{\"base\":-1,\"total\":0,\"sell\":2147483647,\"purchasable\":false}");

  // A default item must show zero stats and the basic category. Here the champion is set and the
  // ally is absent, the reverse of the item above, so each optional is seen both as text and as
  // null.
  Item plain;
  plain.required_champion = "Kalista";
  std::string text = to_json(plain);
  EXPECT_NE(text.find(std::string("\"stats\":") + kZeroStats + ","), std::string::npos);
  EXPECT_NE(text.find("\"category\":\"basic\""), std::string::npos);
  EXPECT_NE(text.find("\"required_champion\":\"Kalista\",\"required_ally\":null,"), std::string::npos);
}
