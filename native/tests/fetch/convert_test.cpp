/*
 * Checks how raw item records in the ddragon and meraki formats become the shared Item. The tests
 * start with the building blocks, namely decimal id parsing and the keyword rules that turn a
 * description into PassiveFlags bits, then run both converters over small hand-made records. For
 * ddragon, the flags come from the description inside the conversion. For meraki, the caller
 * passes the flags in, together with a set of upgrade ids that meraki_upgrade_ids gathers from the
 * whole document beforehand. Most tests are tables whose row label or text is printed on failure.
 */
#include <gtest/gtest.h>

#include <limits>

#include "fetch/ddragon/ddragon_convert.hpp"
#include "fetch/ids.hpp"
#include "fetch/keywords.hpp"
#include "fetch/meraki/meraki_convert.hpp"
#include "support/stat_print.hpp"

namespace korvane {
namespace {

// Has no trailing slash, because the icon address is this base followed by "/cdn/", the version
// and the image path.
constexpr const char* kBase = "https://static.test";

// Derives the other prices from the total in integer arithmetic: 3000 gives 1500 and 2100, the
// values EveryField expects. The product is taken before the division, so 50 gives 35 and not 0.
DdragonItem ddragon_item(std::string name, int32_t total, std::vector<std::string> into = {},
                         std::vector<std::string> tags = {}) {
  DdragonItem it;
  it.name = std::move(name);
  it.gold = DdragonGold{total / 2, total, total * 7 / 10, true};
  it.into = std::move(into);
  it.tags = std::move(tags);
  return it;
}

// The entire text must be a number: one optional sign, then at least one digit. Leading zeros are
// fine, but spaces, trailing characters and a second sign are refused. The limits are tested on
// both sides, so 2147483647 parses and 2147483648 gives no value instead of wrapping.
TEST(decimal_ids, SignedAndUnsignedRules) {
  struct Case {
    const char* text;
    std::optional<int32_t> i32;
  } cases[] = {
      {"266", 266},
      {"+7", 7},
      {"007", 7},
      {"-1", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"0", 0},
      {"", {}},
      {"+", {}},
      {"-", {}},
      {" 7", {}},
      {"7a", {}},
      {"7 ", {}},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"1.0", {}},
      {"+-1", {}},
      {"99999999999999999999", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_decimal_i32(c.text), c.i32) << '"' << c.text << '"';

  // The unsigned parser takes a leading plus but no minus, and reports a failure as a text instead
  // of an empty optional, hence the separate loop below.
  struct UCase {
    const char* text;
    std::optional<uint32_t> u32;
  } ucases[] = {{"1001", 1001u},
                {"+3006", 3006u},
                {"0003006", 3006u},
                {"4294967295", 4294967295u},
                {"4294967296", {}},
                {"-1", {}},
                {" 1", {}},
                {"12a", {}},
                {"", {}},
                {"+", {}},
                {"99999999999999999999999", {}}};
  for (const auto& c : ucases) {
    auto r = parse_decimal_u32(c.text);
    EXPECT_EQ(r.has_value(), c.u32.has_value()) << '"' << c.text << '"';
    // EXPECT_EQ does not stop the test, so after a mismatch one side may hold no value and must
    // not be dereferenced.
    if (r && c.u32) {
      EXPECT_EQ(*r, *c.u32);
    }
    if (!r) {
      EXPECT_FALSE(r.error().empty());
    }
  }
  // The sign is consumed before the digits are looked for, so a lone "+" counts as empty text. The
  // other two messages quote the input as given, plus sign included.
  EXPECT_EQ(parse_decimal_u32("+").error(), "cannot read an integer from an empty text");
  EXPECT_EQ(parse_decimal_u32("12a").error(), "invalid digit in \"12a\"");
  EXPECT_EQ(parse_decimal_u32("+4294967296").error(),
            "number \"+4294967296\" too large for an unsigned 32-bit integer");
}

TEST(parse_item_id_list, KeepsOrderDuplicatesAndZero) {
  // Entries that fail the signed parser are skipped without failing the list: "abc", " 7" and
  // 2147483648, which is one above the limit. Zero and negative numbers are valid ids here and
  // stay.
  EXPECT_EQ(parse_item_id_list({"1001", "abc", "+3006", "-5", " 7", "2147483648", "0"}),
            (std::vector<int32_t>{1001, 3006, -5, 0}));
  EXPECT_EQ(parse_item_id_list({"3006", "3006"}), (std::vector<int32_t>{3006, 3006}));
  EXPECT_TRUE(parse_item_id_list({}).empty());
}

// Keywords match anywhere in the text, even inside words: the "Active: dash" row gets VISION
// because "toward" contains "ward". Context matters too, as "movement speed" sets nothing without
// "bonus", and "SLOWS" alone sets SLOW but not ACTIVE_CC. In the last two rows the combining dot
// stands between "i" and "mmolate", so "immolate" is not found.
TEST(keyword_flags, RulesOnTheLowerCasedDescription) {
  using P = PassiveFlags;
  struct Case {
    const char* text;
    uint32_t bits;
  } cases[] = {
      {"Reduces incoming critical strike damage", P::ANTI_CRIT},
      {"Applies <b>Grievous Wounds</b>", P::ANTI_HEAL},
      {"Gain a SHIELD", P::ANTI_BURST},
      {"Lifeline", P::ANTI_BURST},
      {"damage reduction", P::ANTI_BURST},
      {"reduces attack speed", P::ANTI_AA},
      {"Cold Steel", P::ANTI_AA},
      {"Spellblade", P::BURST},
      {"empowered attack", P::BURST},
      {"On-Hit", P::DPS},
      {"each attack deals", P::DPS},
      {"Execute", P::EXECUTE},
      {"bonus damage to low health", P::EXECUTE},
      {"Immolate", P::AOE},
      {"nearby enemies", P::AOE},
      {"Cleave", P::AOE},
      {"Echo", P::POKE},
      {"Luden", P::POKE},
      {"SLOWS", P::SLOW},
      {"bonus movement speed", P::SPEED},
      {"movement speed", 0},
      {"Ward", P::VISION},
      {"vision", P::VISION},
      {"Blink", P::ACTIVE_DASH},
      {"ROOT", P::ACTIVE_CC},
      {"stun", P::ACTIVE_CC},
      {"Active: dash toward a target and slow it", P::SLOW | P::VISION | P::ACTIVE_DASH | P::ACTIVE_CC},
      {"crit", 0},
      {"", 0},
      {"STRIKE \xE2\x84\xAA", 0},
      {"\xC4\xB0MMOLATE", 0},  // capital I with dot lower-cases to "i" plus a combining dot
      {"I\xCC\x87mmolate", 0},
  };
  // Compares the complete bit set, so a row also fails when a rule sets a flag too many.
  for (const auto& c : cases) EXPECT_EQ(description_passive_flags(c.text).bits, c.bits) << c.text;
}

TEST(keyword_flags, UnicodeLowerCaseOfNonAsciiLettersThatBecomeAscii) {
  EXPECT_EQ(lower_for_keywords("A\xE2\x84\xAA\xC4\xB0"
                               "Z \xC3\x89t\xC3\xA9"),
            "aki\xCC\x87"
            "z \xC3\x89t\xC3\xA9");
  // KELVIN SIGN lower-cases to "k", so it completes "blink" and "attack".
  EXPECT_EQ(description_passive_flags("BLIN\xE2\x84\xAA").bits, PassiveFlags::ACTIVE_DASH);
  EXPECT_EQ(description_passive_flags("Empowered Attac\xE2\x84\xAA").bits, PassiveFlags::BURST);
  EXPECT_EQ(description_passive_flags("\xE2\x84\xAA").bits, 0u);
}

// Tags and names are tried before price: Consumable beats Trinket, Boots beats Trinket, and
// "Boots" counts in this exact case, as a tag or within the name. A starter needs a known name, a
// total of at most 500 and no upgrades, so 501 falls to Basic. After that, an item with upgrades
// is Epic at 1000 and above, while one without stays Basic up to 2599 and becomes Legendary at
// 2600. An unreadable upgrade id such as "x" still counts as an upgrade.
TEST(ddragon_category, RulesInOrderWithTheGoldBands) {
  struct Case {
    const char* what;
    DdragonItem item;
    ItemCategory category;
  } cases[] = {
      {"500 doran", ddragon_item("Doran's Blade", 500), ItemCategory::Starter},
      {"500 doran into", ddragon_item("Doran's Blade", 500, {"3031"}), ItemCategory::Basic},
      {"500 cull", ddragon_item("Cull", 500), ItemCategory::Starter},
      {"tear", ddragon_item("Tear of the Goddess", 400), ItemCategory::Starter},
      {"dark seal", ddragon_item("Dark Seal", 350), ItemCategory::Starter},
      {"potion", ddragon_item("Health Potion", 50), ItemCategory::Basic},
      {"900", ddragon_item("Thing", 900), ItemCategory::Basic},
      {"501", ddragon_item("Doran's Thing", 501), ItemCategory::Basic},
      {"1000 into", ddragon_item("Thing", 1000, {"1"}), ItemCategory::Epic},
      {"1000", ddragon_item("Thing", 1000), ItemCategory::Basic},
      {"2599", ddragon_item("Thing", 2599), ItemCategory::Basic},
      {"2600", ddragon_item("Thing", 2600), ItemCategory::Legendary},
      {"2600 into", ddragon_item("Thing", 2600, {"1"}), ItemCategory::Epic},
      {"boots tag", ddragon_item("Thing", 3000, {}, {"Boots"}), ItemCategory::Boots},
      {"boots lower tag", ddragon_item("Thing", 300, {}, {"boots"}), ItemCategory::Basic},
      {"Boots in name", ddragon_item("Berserker's Greaves Boots", 1100, {"1"}), ItemCategory::Boots},
      {"consumable and trinket", ddragon_item("Thing", 0, {}, {"Trinket", "Consumable"}), ItemCategory::Consumable},
      {"trinket and boots", ddragon_item("Thing", 0, {}, {"Trinket", "Boots"}), ItemCategory::Boots},
      {"trinket", ddragon_item("Thing", 0, {}, {"Trinket"}), ItemCategory::Trinket},
      {"jungle", ddragon_item("Thing", 450, {}, {"Jungle"}), ItemCategory::JungleItem},
      {"non-numeric into", ddragon_item("Thing", 3000, {"x"}), ItemCategory::Epic},
      {"negative gold", ddragon_item("Thing", -5), ItemCategory::Basic},
  };
  for (auto& c : cases) {
    EXPECT_EQ(convert_ddragon_item(1, c.item, "15.1.1", kBase).category, c.category) << c.what;
  }
}

TEST(ddragon_convert, EveryField) {
  // The upgrade list and the price would make this Epic, but the Boots tag wins. "x" is lost from
  // the converted list, leaving 3006.
  DdragonItem it = ddragon_item("Thing", 3000, {"x", "3006"}, {"Damage", "Boots"});
  // The melee and ranged marks are found whatever their case and do not exclude each other, so
  // both flags end up set.
  it.description = "<passive>Melee Only</passive> (Ranged only) Grievous Wounds";
  it.plaintext = "short";
  it.image = DdragonImage{"1001.png"};
  // A stat name the converter does not know is ignored. PercentAttackSpeedMod is already a
  // fraction here, unlike the meraki percentages, and is not divided by 100.
  it.stats = {{"FlatHPPoolMod", 150}, {"FlatArmorMod", 20}, {"PercentAttackSpeedMod", 0.25}, {"Unknown", 9}};
  it.from = {"1001", "+1002"};
  // A false entry for "11" switches off available_on_sr. Absence does not: the bare item below has
  // no map entries and is available on both.
  it.maps = {{"11", false}, {"21", true}};
  it.requiredChampion = "Gangplank";
  it.requiredAlly = "Ornn";
  Item out = convert_ddragon_item(42, it, "15.1.1", kBase);
  EXPECT_EQ(out.id, 42);
  EXPECT_EQ(out.name, "Thing");
  EXPECT_EQ(out.description, it.description);
  EXPECT_EQ(out.plaintext, "short");
  EXPECT_EQ(out.icon, "https://static.test/cdn/15.1.1/img/item/1001.png");
  StatVector want;
  want.health = 150;
  want.armor = 20;
  want.attack_speed = 0.25f;
  EXPECT_EQ(out.stats, want);
  EXPECT_EQ(out.gold, (ItemGold{1500, 3000, 2100, true}));
  EXPECT_EQ(out.passives.bits, PassiveFlags::ANTI_HEAL);
  EXPECT_EQ(out.category, ItemCategory::Boots);
  EXPECT_EQ(out.from, (std::vector<int32_t>{1001, 1002}));
  EXPECT_EQ(out.into, (std::vector<int32_t>{3006}));
  EXPECT_EQ(out.tags, (std::vector<std::string>{"Damage", "Boots"}));
  EXPECT_FALSE(out.available_on_sr);
  EXPECT_TRUE(out.available_on_aram);
  EXPECT_EQ(out.required_champion, "Gangplank");
  EXPECT_EQ(out.required_ally, "Ornn");
  EXPECT_TRUE(out.melee_only);
  EXPECT_TRUE(out.ranged_only);

  // With the optional parts left out, a missing image must give an empty icon and not an address
  // that ends in a bare folder.
  Item bare = convert_ddragon_item(7, ddragon_item("Potion", 50), "15.1.1", kBase);
  EXPECT_EQ(bare.icon, "");
  EXPECT_TRUE(bare.available_on_sr);
  EXPECT_TRUE(bare.available_on_aram);
  EXPECT_FALSE(bare.melee_only);
  EXPECT_FALSE(bare.required_champion);
  EXPECT_EQ(bare.stats, StatVector{});
}

TEST(ddragon_convert, StatsNarrowToTheNearestFloat) {
  DdragonItem it = ddragon_item("Thing", 100);
  // The source values are doubles and StatVector holds floats. 1e300 is beyond the float range and
  // has to become infinity, not a clamped number or zero.
  it.stats = {{"FlatMovementSpeedMod", 0.1}, {"PercentMovementSpeedMod", 1e300}, {"PercentLifeStealMod", -0.07}};
  Item out = convert_ddragon_item(1, it, "v", kBase);
  EXPECT_EQ(out.stats.move_speed, 0.1f);
  EXPECT_EQ(out.stats.move_speed_percent, std::numeric_limits<float>::infinity());
  EXPECT_EQ(out.stats.life_steal, -0.07f);
}

// Fills in just the fields the category depends on and leaves the rest at their defaults.
MerakiItem meraki(uint32_t tier, std::vector<uint32_t> into = {}, std::vector<std::string> rank = {}) {
  MerakiItem r;
  r.tier = tier;
  r.buildsInto = std::move(into);
  r.rank = std::move(rank);
  return r;
}

// A rank of exactly "BOOTS" wins over the tier; "Boots" and "BOOTSX" do not count. Then tier 0 is
// Starter, tier 1 Basic, and 3 or 7 Legendary, whatever the item builds into. Upgrades matter for
// tier 2, which is Epic if at least one of them is in the upgrade set and Legendary otherwise.
TEST(meraki_category, BootsRankThenTier) {
  struct Case {
    const char* what;
    MerakiItem record;
    ItemCategory category;
  } cases[] = {
      {"BOOTS tier 3 into", meraki(3, {1}, {"BOOTS"}), ItemCategory::Boots},
      {"Boots case", meraki(3, {1}, {"Boots"}), ItemCategory::Legendary},
      {"BOOTS prefix", meraki(2, {}, {"BOOTSX", "LEGENDARY"}), ItemCategory::Legendary},
      {"tier 2 into", meraki(2, {3031}), ItemCategory::Epic},
      {"tier 2 final", meraki(2), ItemCategory::Legendary},
      {"tier 0 into", meraki(0, {1}), ItemCategory::Starter},
      {"tier 0", meraki(0), ItemCategory::Starter},
      {"tier 1", meraki(1), ItemCategory::Basic},
      {"tier 1 into", meraki(1, {1}), ItemCategory::Basic},
      {"tier 7", meraki(7), ItemCategory::Legendary},
      {"tier 7 into", meraki(7, {1}), ItemCategory::Legendary},
      {"tier 2 into an upgrade nobody can buy", meraki(2, {7031}), ItemCategory::Legendary},
      {"tier 2 into one of each", meraki(2, {7031, 3031}), ItemCategory::Epic},
  };
  // Leaves out 7031 on purpose: {7031} alone gives Legendary, while {7031, 3031} still has one
  // listed upgrade and gives Epic.
  const MerakiUpgradeIds upgrades = {1, 3031};
  for (auto& c : cases) EXPECT_EQ(convert_meraki_item(c.record, {}, upgrades).category, c.category) << c.what;
}

TEST(meraki_convert, UpgradesOnlyAnAllyCanForgeDoNotCount) {
  // 7031 needs an ally, so it must not enter the upgrade set. The record under the key "x" repeats
  // the id 3031 and adds no further entry.
  auto doc = parse_json_as<MerakiItemsDocument>(R"({
    "3031": {"id": 3031, "tier": 2, "buildsInto": [7031]},
    "6675": {"id": 6675, "tier": 3, "buildsInto": [7032]},
    "3133": {"id": 3133, "tier": 2, "buildsInto": [6675, 7031, 3031]},
    "7031": {"id": 7031, "tier": 4, "requiredAlly": "Ornn"},
    "x": {"id": 3031, "tier": 2}
  })");
  // Stops the test on a parse failure, because the lines below dereference doc.
  ASSERT_TRUE(doc) << doc.error();
  const MerakiUpgradeIds upgrades = meraki_upgrade_ids(*doc);
  EXPECT_EQ(upgrades, (MerakiUpgradeIds{3031, 6675, 3133}));  // 7032 is not in the document
  // The sole upgrade of 3031 is 7031, which is not in the set. It therefore disappears from the
  // list, and this tier 2 item counts as finished.
  Item edge = convert_meraki_item(doc->at("3031"), {}, upgrades);
  EXPECT_EQ(edge.category, ItemCategory::Legendary);
  EXPECT_TRUE(edge.into.empty());
  EXPECT_TRUE(convert_meraki_item(doc->at("6675"), {}, upgrades).into.empty());
  // Losing 7031 from the middle leaves two real upgrades, enough to keep the item Epic.
  Item part = convert_meraki_item(doc->at("3133"), {}, upgrades);
  EXPECT_EQ(part.category, ItemCategory::Epic);
  EXPECT_EQ(part.into, (std::vector<int32_t>{6675, 3031}));  // order kept
}

TEST(meraki_convert, EveryField) {
  // The ids are unsigned in the record and signed in Item, and keep their bit pattern: 4294967295
  // becomes -1 and 2147483648 becomes INT32_MIN.
  MerakiItem r = meraki(3, {4294967295u}, {"LEGENDARY"});
  r.id = 4294967295u;
  r.name = "Thing";
  r.simpleDescription = "short";
  r.icon = "images/thing.png";
  r.buildsFrom = {1036, 2147483648u};
  r.requiredAlly = "Ornn";
  // The order differs from ItemGold: the total comes first here and second there, so {3000, 900,
  // 2100} turns into {900, 3000, 2100}.
  r.shop.prices = MerakiPrices{3000, 900, 2100};
  r.shop.purchasable = true;
  r.shop.tags = {"DAMAGE", "LIFESTEAL"};
  // The first value is the flat amount and the second the percentage. The nonzero rest would show
  // up in the result if the converter read a wrong field.
  r.stats.attackDamage = {55, 1, 2, 3, 4, 5};
  r.stats.attackSpeed = {25, 0, 0, 0, 0, 0};
  r.stats.armorPenetration = {1, 30, 0, 0, 0, 0};
  r.stats.lethality = {18, 0, 0, 0, 0, 0};
  r.stats.movespeed = {25, 4, 0, 0, 0, 0};
  r.stats.healthRegen = {7, 100, 0, 0, 0, 0};
  r.stats.tenacity = {3, 20, 0, 0, 0, 0};
  // StatVector is expected to show no trace of this value, so want has no line for it.
  r.stats.cooldownReduction = {10, 10, 0, 0, 0, 0};
  // The upgrade set holds the unsigned id, which lets the item's one upgrade through to appear as
  // -1 in the result.
  Item out = convert_meraki_item(r, PassiveFlags{PassiveFlags::DPS}, {4294967295u});
  EXPECT_EQ(out.id, -1);
  EXPECT_EQ(out.name, "Thing");
  EXPECT_EQ(out.description, "");
  EXPECT_EQ(out.plaintext, "short");
  EXPECT_EQ(out.icon, "images/thing.png");
  StatVector want;
  want.attack_damage = 55;
  want.attack_speed = 0.25f;
  want.armor_penetration = 1;
  want.armor_pen_percent = 0.3f;
  want.lethality = 18;
  want.move_speed = 25;
  want.move_speed_percent = 0.04f;
  want.health_regen = 1;
  want.tenacity = 0.2f;
  EXPECT_EQ(out.stats, want);
  EXPECT_EQ(out.gold, (ItemGold{900, 3000, 2100, false}));  // restricted to an ally
  EXPECT_EQ(out.passives.bits, PassiveFlags::DPS);
  EXPECT_EQ(out.category, ItemCategory::Legendary);
  EXPECT_EQ(out.from, (std::vector<int32_t>{1036, INT32_MIN}));
  EXPECT_EQ(out.into, (std::vector<int32_t>{-1}));
  EXPECT_EQ(out.tags, (std::vector<std::string>{"DAMAGE", "LIFESTEAL"}));
  EXPECT_TRUE(out.available_on_sr);
  EXPECT_TRUE(out.available_on_aram);
  EXPECT_FALSE(out.required_champion);
  EXPECT_EQ(out.required_ally, "Ornn");
  EXPECT_FALSE(out.melee_only);
  EXPECT_FALSE(out.ranged_only);

  // The ally restriction is lifted at the same time, so removed alone must now block the purchase.
  // An empty requirement text converts to no value, not to an empty string.
  r.removed = true;
  r.requiredAlly = "";
  r.requiredChampion = "Sylas";
  Item removed = convert_meraki_item(r, {}, {});
  EXPECT_FALSE(removed.gold.purchasable);
  EXPECT_FALSE(removed.required_ally);
  EXPECT_EQ(removed.required_champion, "Sylas");
  EXPECT_EQ(convert_meraki_item(MerakiItem{}, {}, {}).stats, StatVector{});
  r.removed = false;
  // The record still requires a champion, which shows that such a limit, unlike an ally, leaves
  // the item purchasable.
  EXPECT_TRUE(convert_meraki_item(r, {}, {}).gold.purchasable);
}

}  // namespace
// The document's percentages are points, in whichever field the item uses; the catalogue's are fractions.
TEST(meraki_convert, StatFieldsAndUnits) {
  struct Case {
    const char* what;
    // Plain function pointers are enough, since the lambdas capture nothing.
    void (*set)(MerakiStats&);
    void (*want)(StatVector&);
  } cases[] = {
      {"attack speed in flat", [](MerakiStats& s) { s.attackSpeed.flat = 12; },
       [](StatVector& v) { v.attack_speed = 0.12f; }},
      {"attack speed in percent", [](MerakiStats& s) { s.attackSpeed.percent = 12; },
       [](StatVector& v) { v.attack_speed = 0.12f; }},
      {"attack speed in both: percent", [](MerakiStats& s) { s.attackSpeed = {9, 25, 0, 0, 0, 0}; },
       [](StatVector& v) { v.attack_speed = 0.25f; }},
      {"critical chance in percent", [](MerakiStats& s) { s.criticalStrikeChance.percent = 20; },
       [](StatVector& v) { v.critical_chance = 0.2f; }},
      {"critical chance in flat", [](MerakiStats& s) { s.criticalStrikeChance.flat = 25; },
       [](StatVector& v) { v.critical_chance = 0.25f; }},
      {"critical chance in both: percent", [](MerakiStats& s) { s.criticalStrikeChance = {5, 20, 0, 0, 0, 0}; },
       [](StatVector& v) { v.critical_chance = 0.2f; }},
      {"critical damage in percent", [](MerakiStats& s) { s.criticalStrikeDamage.percent = 40; },
       [](StatVector& v) { v.critical_damage = 0.4f; }},
      {"critical damage in flat", [](MerakiStats& s) { s.criticalStrikeDamage.flat = 35; },
       [](StatVector& v) { v.critical_damage = 0.35f; }},
      {"critical damage in both: percent", [](MerakiStats& s) { s.criticalStrikeDamage = {10, 40, 0, 0, 0, 0}; },
       [](StatVector& v) { v.critical_damage = 0.4f; }},
      {"life steal in percent", [](MerakiStats& s) { s.lifesteal.percent = 18; },
       [](StatVector& v) { v.life_steal = 0.18f; }},
      {"life steal in both: flat", [](MerakiStats& s) { s.lifesteal = {10, 18, 0, 0, 0, 0}; },
       [](StatVector& v) { v.life_steal = 0.1f; }},
      {"omnivamp in percent", [](MerakiStats& s) { s.omnivamp.percent = 8; },
       [](StatVector& v) { v.omnivamp = 0.08f; }},
      {"omnivamp in flat", [](MerakiStats& s) { s.omnivamp.flat = 7; }, [](StatVector& v) { v.omnivamp = 0.07f; }},
      {"omnivamp in both: flat", [](MerakiStats& s) { s.omnivamp = {6, 10, 0, 0, 0, 0}; },
       [](StatVector& v) { v.omnivamp = 0.06f; }},
      {"heal and shield power in flat", [](MerakiStats& s) { s.healAndShieldPower.flat = 8; },
       [](StatVector& v) { v.heal_shield_power = 0.08f; }},
      {"heal and shield power in percent", [](MerakiStats& s) { s.healAndShieldPower.percent = 12; },
       [](StatVector& v) { v.heal_shield_power = 0.12f; }},
      {"heal and shield power in both: flat", [](MerakiStats& s) { s.healAndShieldPower = {8, 16, 0, 0, 0, 0}; },
       [](StatVector& v) { v.heal_shield_power = 0.08f; }},
      {"tenacity in flat", [](MerakiStats& s) { s.tenacity.flat = 20; }, [](StatVector& v) { v.tenacity = 0.2f; }},
      {"tenacity in percent", [](MerakiStats& s) { s.tenacity.percent = 30; },
       [](StatVector& v) { v.tenacity = 0.3f; }},
      {"tenacity in both: percent", [](MerakiStats& s) { s.tenacity = {20, 30, 0, 0, 0, 0}; },
       [](StatVector& v) { v.tenacity = 0.3f; }},
      {"magic penetration: flat and percent", [](MerakiStats& s) { s.magicPenetration = {15, 40, 0, 0, 0, 0}; },
       [](StatVector& v) {
         // Penetration and move speed have a separate target for each form, so neither value
         // displaces the other and just the percentage is divided by 100.
         v.magic_penetration = 15;
         v.magic_pen_percent = 0.4f;
       }},
      {"move speed: flat and percent", [](MerakiStats& s) { s.movespeed = {45, 7, 0, 0, 0, 0}; },
       [](StatVector& v) {
         v.move_speed = 45;
         v.move_speed_percent = 0.07f;
       }},
      {"health regeneration: the share of base, flat unread",
       [](MerakiStats& s) { s.healthRegen = {5, 100, 0, 0, 0, 0}; }, [](StatVector& v) { v.health_regen = 1; }},
      {"mana regeneration", [](MerakiStats& s) { s.manaRegen.percent = 50; },
       [](StatVector& v) { v.mana_regen = 0.5f; }},
      {"flat stats unchanged",
       [](MerakiStats& s) {
         // These amounts are copied undivided: 60 stays 60 and does not become 0.6.
         s.abilityPower.flat = 60;
         s.health.flat = 350;
         s.armor.flat = 30;
         s.magicResistance.flat = 25;
         s.mana.flat = 300;
         s.abilityHaste.flat = 15;
         s.armorPenetration.flat = 10;
         s.attackDamage.percent = 5;  // no percentage form: unread
       },
       [](StatVector& v) {
         v.ability_power = 60;
         v.health = 350;
         v.armor = 30;
         v.magic_resist = 25;
         v.mana = 300;
         v.ability_haste = 15;
         v.armor_penetration = 10;
       }},
  };
  for (const auto& c : cases) {
    // A fresh record and a fresh expectation per row keep rows independent. Comparing the full
    // vector also catches a value that lands in the wrong stat.
    MerakiItem r;
    c.set(r.stats);
    StatVector want;
    c.want(want);
    EXPECT_EQ(convert_meraki_item(r, {}, {}).stats, want) << c.what;
  }
}

}  // namespace korvane
