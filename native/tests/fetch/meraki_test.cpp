/*
 * Checks the readers for the community item document and for the passive-flag file. The item
 * document has two readers, a whole-document parse and an entry-by-entry one for the sync, and the
 * tests run the same text through both to hold them to the same rules and error texts. The sync
 * reader also drops records it does not need while still noting their ids. Flag files are written
 * to a temporary directory and loaded from disk, so file errors are covered as well as format
 * errors.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "fetch/meraki/meraki_fetch.hpp"
#include "fetch/meraki/passive_mappings.hpp"
#include "support/fixture.hpp"
#include "support/temp_dir.hpp"

namespace korvane {
namespace {

// Every member may be absent, so an empty record passes, but null is accepted just for the
// optional texts. Ids are unsigned 32-bit: 4294967295 passes and 4294967296 fails. Whole-number
// members refuse 2.0, while stat values may have fractions. The elements of passives and active
// are not inspected, yet each must still be a list.
TEST(meraki_records, RulesThatPassAndFail) {
  struct Case {
    const char* what;
    std::string doc;
    bool ok;
  } cases[] = {
      {"empty document", "{}", true},
      {"empty record", R"({"1":{}})", true},
      {"tier text", R"({"1":{"tier":"3"}})", false},
      {"tier negative", R"({"1":{"tier":-1}})", false},
      {"tier 2.0", R"({"1":{"tier":2.0}})", false},
      {"id too big", R"({"1":{"id":4294967296}})", false},
      {"id max", R"({"1":{"id":4294967295}})", true},
      {"removed null", R"({"1":{"removed":null}})", false},
      {"name null",
       R"({"1":{"name":null,"requiredChampion":null,"requiredAlly":null,"icon":null,"simpleDescription":null}})", true},
      {"nicknames null", R"({"1":{"nicknames":null}})", false},
      {"rank element null", R"({"1":{"rank":[null]}})", false},
      {"passives of any kind", R"({"1":{"passives":[null,1,"x",{"a":[{}]}],"active":[]}})", true},
      {"passives not a list", R"({"1":{"passives":{}}})", false},
      {"stat value fraction", R"({"1":{"stats":{"armor":{"flat":12.5,"percent":1}}}})", true},
      {"stat value text", R"({"1":{"stats":{"armor":{"flat":"12"}}}})", false},
      {"shop null", R"({"1":{"shop":null}})", false},
      {"prices fraction", R"({"1":{"shop":{"prices":{"total":1.5}}}})", false},
      {"key twice in a record", R"({"1":{"id":1,"id":2}})", false},
      {"unknown keys", R"({"1":{"zzz":{"q":[1,{}]},"stats":{"weird":{}},"shop":{"x":null,"prices":{"y":1}}}})", true},
      {"trailing text", R"({} x)", false},
      {"not an object", R"([])", false},
  };
  for (const auto& c : cases) {
    auto r = parse_json_as<MerakiItemsDocument>(c.doc);
    EXPECT_EQ(r.has_value(), c.ok) << c.what << (r ? "" : ": " + r.error());
    // The sync's entry-by-entry reading accepts and refuses the same documents.
    auto sync = read_meraki_sync_document(c.doc);
    EXPECT_EQ(sync.has_value(), c.ok) << c.what;
    // Error texts can be compared when both readers refused; a disagreement has already been
    // reported by the checks above.
    if (!r && !sync) {
      EXPECT_EQ(sync.error(), r.error()) << c.what;
    }
  }
  // A repeated record name is allowed and the last one wins, unlike a repeated member inside a
  // record, which fails in the table above.
  auto later = parse_json_as<MerakiItemsDocument>(R"({"a":{"id":1},"a":{"id":2}})");
  ASSERT_TRUE(later);
  EXPECT_EQ(later->at("a").id, 2u);

  // A later entry of the same name replaces a kept one, even when it is dropped.
  auto sync = read_meraki_sync_document(R"({
    "a": {"id": 1, "shop": {"purchasable": true}}, "a": {"id": 2},
    "b": {"id": 3, "shop": {"purchasable": true}},
    "c": {"id": 4, "requiredAlly": "Ornn", "shop": {"purchasable": true}},
    "d": {"id": 5, "removed": true}})");
  ASSERT_TRUE(sync) << sync.error();
  // Dropping a record clears its kept pointer but leaves the entry with its id, so all four names
  // are present.
  ASSERT_EQ(sync->entries.size(), 4u);
  EXPECT_EQ(sync->entries.at("a").id, 2u);
  // The first "a" was purchasable and would have been kept. The second has no shop and is dropped,
  // so the earlier record must not linger behind the new id.
  EXPECT_EQ(sync->entries.at("a").kept, nullptr);
  ASSERT_NE(sync->entries.at("b").kept, nullptr);
  EXPECT_EQ(sync->entries.at("b").kept->id, 3u);
  EXPECT_NE(sync->entries.at("c").kept, nullptr);
  EXPECT_EQ(sync->entries.at("d").kept, nullptr);
  // Id 1 is gone because its entry was replaced. Ids 2 and 5 count although their records were
  // dropped, and 4 is left out although its record was kept, so this set cannot be derived from
  // the kept records.
  EXPECT_EQ(sync->upgrades, (MerakiUpgradeIds{2, 3, 5}));  // an ally's item is no upgrade
}

// Each stat key of the community's document lands in its own member. The
// record's static_asserts see members only: a misspelt key, or one key read
// into two members, compiles. The keys below are the community's (its
// items.json of 14.9, and criticalStrikeDamage); the fixture sets every part
// of every stat, each to its own fraction.
TEST(meraki_records, EveryStatKeyLandsInItsOwnMember) {
  // Pairs each JSON key with a pointer to its member, so one loop can compare every stat and a
  // wrong pairing in the reader shows up as a wrong value.
  const struct {
    const char* key;
    MerakiStatValue MerakiStats::*member;
  } stats[] = {
      {"abilityPower", &MerakiStats::abilityPower},
      {"armor", &MerakiStats::armor},
      {"armorPenetration", &MerakiStats::armorPenetration},
      {"attackDamage", &MerakiStats::attackDamage},
      {"attackSpeed", &MerakiStats::attackSpeed},
      {"cooldownReduction", &MerakiStats::cooldownReduction},
      {"criticalStrikeChance", &MerakiStats::criticalStrikeChance},
      {"criticalStrikeDamage", &MerakiStats::criticalStrikeDamage},
      {"goldPer10", &MerakiStats::goldPer10},
      {"healAndShieldPower", &MerakiStats::healAndShieldPower},
      {"health", &MerakiStats::health},
      {"healthRegen", &MerakiStats::healthRegen},
      {"lethality", &MerakiStats::lethality},
      {"lifesteal", &MerakiStats::lifesteal},
      {"magicPenetration", &MerakiStats::magicPenetration},
      {"magicResistance", &MerakiStats::magicResistance},
      {"mana", &MerakiStats::mana},
      {"manaRegen", &MerakiStats::manaRegen},
      {"movespeed", &MerakiStats::movespeed},
      {"abilityHaste", &MerakiStats::abilityHaste},
      {"omnivamp", &MerakiStats::omnivamp},
      {"tenacity", &MerakiStats::tenacity},
  };
  const struct {
    const char* key;
    float MerakiStatValue::*member;
  } parts[] = {
      {"flat", &MerakiStatValue::flat},
      {"percent", &MerakiStatValue::percent},
      {"perLevel", &MerakiStatValue::perLevel},
      {"percentPerLevel", &MerakiStatValue::percentPerLevel},
      {"percentBase", &MerakiStatValue::percentBase},
      {"percentBonus", &MerakiStatValue::percentBonus},
  };
  // 22 members of 6 floats each: the lists above name every member (once, as
  // the distinct values below show).
  static_assert(sizeof(MerakiStats) == std::size(stats) * sizeof(MerakiStatValue));
  // A float added to either struct changes its size and stops the build here until the matching
  // list names it.
  static_assert(sizeof(MerakiStatValue) == std::size(parts) * sizeof(float));

  const std::string text = test::fixture("meraki/every-stat.json");
  auto doc = parse_json(text);
  ASSERT_TRUE(doc) << doc.error();
  // The fixture is also read as plain JSON, which gives expected values that do not pass through
  // the record reader under test. The first lookup is checked before the second so that a missing
  // item fails the assertion below and is not dereferenced.
  const JsonValue* written = doc->find("9001") ? doc->find("9001")->find("stats") : nullptr;
  ASSERT_NE(written, nullptr);
  ASSERT_EQ(written->members().size(), std::size(stats));  // the fixture sets these keys and no other

  auto items = parse_json_as<MerakiItemsDocument>(text);
  ASSERT_TRUE(items) << items.error();
  auto sync = read_meraki_sync_document(text);
  ASSERT_TRUE(sync) << sync.error();
  // The fixture item has to be one that the sync keeps, otherwise there would be no stats to
  // compare on that side.
  ASSERT_NE(sync->entries.at("9001").kept, nullptr);
  const MerakiStats& read = items->at("9001").stats;
  const MerakiStats& kept = sync->entries.at("9001").kept->stats;

  std::set<float> values;
  for (const auto& stat : stats) {
    const JsonValue* value = written->find(stat.key);
    ASSERT_NE(value, nullptr) << stat.key;
    ASSERT_EQ(value->members().size(), std::size(parts)) << stat.key;
    for (const auto& part : parts) {
      const JsonValue* number = value->find(part.key);
      ASSERT_NE(number, nullptr) << stat.key << "." << part.key;
      // The JSON number is narrowed to float before comparing, because the members are floats; a
      // fraction such as 0.1 would differ between the two widths.
      const auto want = static_cast<float>(number->as_double());
      values.insert(want);
      EXPECT_EQ(read.*stat.member.*part.member, want) << stat.key << "." << part.key;
      EXPECT_EQ(kept.*stat.member.*part.member, want) << stat.key << "." << part.key << " (sync)";
    }
  }
  // There are 22 stats with 6 parts, so 132 different values are expected. If two were equal,
  // swapping their members would go unnoticed, and a value of 0 could not be told from a member
  // that was left at zero.
  EXPECT_EQ(values.size(), std::size(stats) * std::size(parts));  // no two alike, none 0
  EXPECT_EQ(values.count(0.0f), 0u);
}

TEST(meraki_fetch, DefaultLimits) {
  // The request goes to the settings' address; a refused connection is the send failure.
  Settings s;
  // Nothing is expected to listen on port 1 of the loopback address, so the connection is refused
  // at once and the test needs neither a server nor outside network access.
  s.community_base = "https://127.0.0.1:1";
  auto n = fetch_meraki_items(s);
  ASSERT_FALSE(n);
  EXPECT_EQ(n.error(),
            "error sending request for url (https://127.0.0.1:1/riot/lol/resources/latest/en-US/items.json)");
}

// GoogleTest builds a new fixture object for each test, so each one gets its own temporary
// directory and no file carries over.
class passive_mappings : public ::testing::Test {
 protected:
  test::TempDir tmp;
  // Writes the text under the same file name each time, so calls in a loop replace the previous
  // document, and then reads it back through the real loader.
  Result<PassiveFlagMap, std::string> load(const std::string& text) {
    test::write_file(tmp / "passive_mappings.json", text);
    return load_passive_mappings(tmp / "passive_mappings.json");
  }
};

TEST_F(passive_mappings, FlagNames) {
  // Each flag is a single bit: 1 is bit 0, 512 is bit 9 and 8192 is bit 13. Names must match in
  // full and in case, so surrounding spaces, a shortened name and the bare prefix ACTIVE all give
  // nothing.
  EXPECT_EQ(parse_passive_flag("ANTI_CRIT"), 1u);
  EXPECT_EQ(parse_passive_flag("ACTIVE_CC"), 8192u);
  EXPECT_EQ(parse_passive_flag("SLOW"), 512u);
  for (const char* no : {"anti_heal", "ANTI_HEAL ", " SLOW", "SLO", "", "ACTIVE"})
    EXPECT_FALSE(parse_passive_flag(no)) << no;
}

// Unknown flag names are ignored, so an item with nothing else still loads with 0. Flags are
// combined as bits: ANTI_HEAL twice stays 2, and ANTI_CRIT, ANTI_HEAL and SLOW give 1 + 2 + 512 =
// 515. Ids may carry a plus sign or leading zeros, so "+12" is read as 12. A repeated item id
// takes the last list and does not merge the two, which leaves POKE's 256 alone.
TEST_F(passive_mappings, FilesThatLoad) {
  struct Case {
    const char* text;
    PassiveFlagMap want;
  } cases[] = {
      {R"({"items":{}})", {}},
      {R"({"items":{"1":["nothing","anti_heal"]}})", {{1, PassiveFlags{0}}}},
      {R"({"items":{"1":["ANTI_HEAL","ANTI_HEAL"]}})", {{1, PassiveFlags{2}}}},
      {R"({"items":{"3071":["ANTI_CRIT","ANTI_HEAL","SLOW"]}})", {{3071, PassiveFlags{515}}}},
      {R"({"items":{"+12":["DPS"],"0004294967295":["AOE"]}})",
       {{12, PassiveFlags{32}}, {4294967295u, PassiveFlags{128}}}},
      {R"({"_comment":null,"_flags":[1,{"a":null}],"other":5,"items":{"7":[]}})", {{7, PassiveFlags{0}}}},
      {R"({"_comment":"from somewhere","items":{"7":["VISION"],"7":["POKE"]}})", {{7, PassiveFlags{256}}}},
  };
  for (const auto& c : cases) {
    auto r = load(c.text);
    ASSERT_TRUE(r) << c.text << ": " << r.error();
    EXPECT_EQ(*r, c.want) << c.text;
  }
}

// The items member is required and may appear once, and ids must be unsigned 32-bit decimals
// without spaces or trailing letters. An unknown flag name is ignored, but a flag that is not a
// string fails the file. The last text holds a byte that is not valid UTF-8, which is refused even
// inside the comment member.
TEST_F(passive_mappings, FilesThatFail) {
  for (const char* text : {
           R"({})",
           R"({"_comment":"x"})",
           R"({"_comment":5,"items":{}})",
           R"({"items":{"-1":[]}})",
           R"({"items":{" 1":[]}})",
           R"({"items":{"12a":[]}})",
           R"({"items":{"4294967296":[]}})",
           R"({"items":{"":[]}})",
           R"({"items":{"1":"DPS"}})",
           R"({"items":{"1":[1]}})",
           R"({"items":{},"items":{}})",
           R"({"items":{}} x)",
           "{\"_comment\":\"\xff\",\"items\":{}}",
       }) {
    auto r = load(text);
    EXPECT_FALSE(r) << text;
    if (!r) {
      EXPECT_FALSE(r.error().empty());
    }
  }
  auto missing = load_passive_mappings(tmp / "none.json");
  ASSERT_FALSE(missing);
  // File errors carry the system's own text, so a missing file and a directory can be told apart
  // from each other and from a parse error.
  EXPECT_EQ(missing.error(), "No such file or directory");
  auto dir = load_passive_mappings(tmp.path());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error(), "Is a directory");
}

// Loads the data file from the source tree to catch an edit that breaks it. The limits are loose
// lower bounds, so items can come and go without touching this test.
TEST_F(passive_mappings, TheShippedFileLoads) {
  auto r = load_passive_mappings(std::string(KORVANE_DATA_DIR) + "/passive_mappings.json");
  ASSERT_TRUE(r) << r.error();
  EXPECT_GT(r->size(), 100u);
  size_t flagged = 0;
  // Items with no flags are legal entries, so they are counted apart; a file whose flag names had
  // all become unknown would still load, but would fail the second limit.
  for (const auto& [id, f] : *r) flagged += f.empty() ? 0 : 1;
  EXPECT_GT(flagged, 50u);
}

}  // namespace
}  // namespace korvane
