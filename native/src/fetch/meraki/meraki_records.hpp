/*
 * Holds the structs the items JSON is read into, each paired with a JsonRecord that ties its
 * members to JSON keys. They nest: the document maps names to items, and an item holds a stats
 * block and a shop with prices. The keys here are all declared with defaulted_field, so an absent
 * key leaves the member's initial value, and those values matter to the later filtering and
 * conversion. Two static_asserts stop the build when a stat member has no key.
 */
#pragma once
// The community item-data service's items document, as far as it is read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fetch/json_extras.hpp"

namespace korvane {

// One stat in its several forms. The conversion reads flat and percent and ignores the other four.
// Keep all members float, because the key check below divides the struct's size into equal
// members.
struct MerakiStatValue {
  float flat = 0;
  float percent = 0;
  float perLevel = 0;
  float percentPerLevel = 0;
  float percentBase = 0;
  float percentBonus = 0;
};

// A new stat needs a member here, a key in the JsonRecord and a line in stats_of; the build checks
// just the first two against each other. cooldownReduction and goldPer10 are read from the file
// but not converted.
struct MerakiStats {
  MerakiStatValue abilityPower;
  MerakiStatValue armor;
  MerakiStatValue armorPenetration;
  MerakiStatValue attackDamage;
  MerakiStatValue attackSpeed;
  MerakiStatValue cooldownReduction;
  MerakiStatValue criticalStrikeChance;
  MerakiStatValue criticalStrikeDamage;
  MerakiStatValue goldPer10;
  MerakiStatValue healAndShieldPower;
  MerakiStatValue health;
  MerakiStatValue healthRegen;
  MerakiStatValue lethality;
  MerakiStatValue lifesteal;
  MerakiStatValue magicPenetration;
  MerakiStatValue magicResistance;
  MerakiStatValue mana;
  MerakiStatValue manaRegen;
  MerakiStatValue movespeed;
  MerakiStatValue abilityHaste;
  MerakiStatValue omnivamp;
  MerakiStatValue tenacity;
};

// The prices are unsigned here and keep their bits when they are stored as signed values; combined
// becomes the catalogue's base price.
struct MerakiPrices {
  uint32_t total = 0;
  uint32_t combined = 0;
  uint32_t sell = 0;
};

struct MerakiShop {
  MerakiPrices prices;
  // The default false means that a record without a shop, or without this key, is not kept by
  // meraki_item_kept.
  bool purchasable = false;
  std::vector<std::string> tags;
};

struct MerakiItem {
  std::string name;
  // Taken from the record itself, not from the member name in the document, so a record without an
  // id gets 0.
  uint32_t id = 0;
  // A missing tier reads as 0, which category_of turns into Starter unless the rank says boots.
  uint32_t tier = 0;
  // Compared exactly with the upper-case "BOOTS".
  std::vector<std::string> rank;
  std::vector<uint32_t> buildsFrom;
  // May name items the document lacks or that need an ally; convert_meraki_item removes those ids.
  std::vector<uint32_t> buildsInto;
  uint32_t specialRecipe = 0;
  bool noEffects = false;
  bool removed = false;
  // Empty means no restriction. Any other text makes meraki_item_kept drop the record.
  std::string requiredChampion;
  // Unlike requiredChampion this doesn't drop the record: the item is stored as not purchasable,
  // and its id is no longer accepted as an upgrade of others.
  std::string requiredAlly;
  std::string icon;
  std::string simpleDescription;
  std::vector<std::string> nicknames;
  IgnoredList passives;  // elements of any kind; not used
  // The elements are ignored, but the codec still rejects a value that isn't an array.
  IgnoredList active;
  MerakiStats stats;
  MerakiShop shop;
  bool iconOverlay = false;
};

// The whole document: member name (never used) to record.
using MerakiItemsDocument = std::map<std::string, MerakiItem>;

// Every field may be absent and takes its default.
template <>
struct JsonRecord<MerakiStatValue> {
  static constexpr std::string_view name = "struct MerakiStatValue";
  static constexpr auto fields = std::tuple{
      defaulted_field("flat", &MerakiStatValue::flat),
      defaulted_field("percent", &MerakiStatValue::percent),
      defaulted_field("perLevel", &MerakiStatValue::perLevel),
      defaulted_field("percentPerLevel", &MerakiStatValue::percentPerLevel),
      defaulted_field("percentBase", &MerakiStatValue::percentBase),
      defaulted_field("percentBonus", &MerakiStatValue::percentBonus),
  };
};

template <>
struct JsonRecord<MerakiStats> {
  static constexpr std::string_view name = "struct MerakiStats";
  // Each key must stand beside its own member. The check below finds a missing or repeated member,
  // but two keys with their members swapped would pass it.
  static constexpr auto fields = std::tuple{
      defaulted_field("abilityPower", &MerakiStats::abilityPower),
      defaulted_field("armor", &MerakiStats::armor),
      defaulted_field("armorPenetration", &MerakiStats::armorPenetration),
      defaulted_field("attackDamage", &MerakiStats::attackDamage),
      defaulted_field("attackSpeed", &MerakiStats::attackSpeed),
      defaulted_field("cooldownReduction", &MerakiStats::cooldownReduction),
      defaulted_field("criticalStrikeChance", &MerakiStats::criticalStrikeChance),
      defaulted_field("criticalStrikeDamage", &MerakiStats::criticalStrikeDamage),
      defaulted_field("goldPer10", &MerakiStats::goldPer10),
      defaulted_field("healAndShieldPower", &MerakiStats::healAndShieldPower),
      defaulted_field("health", &MerakiStats::health),
      defaulted_field("healthRegen", &MerakiStats::healthRegen),
      defaulted_field("lethality", &MerakiStats::lethality),
      defaulted_field("lifesteal", &MerakiStats::lifesteal),
      defaulted_field("magicPenetration", &MerakiStats::magicPenetration),
      defaulted_field("magicResistance", &MerakiStats::magicResistance),
      defaulted_field("mana", &MerakiStats::mana),
      defaulted_field("manaRegen", &MerakiStats::manaRegen),
      defaulted_field("movespeed", &MerakiStats::movespeed),
      defaulted_field("abilityHaste", &MerakiStats::abilityHaste),
      defaulted_field("omnivamp", &MerakiStats::omnivamp),
      defaulted_field("tenacity", &MerakiStats::tenacity),
  };
};

// True when the keys of T's record name distinct members of type M and T holds
// no other member: a member left without its key would keep its default while
// the file's key is skipped.
template <class T, class M>
consteval bool every_member_has_its_key() {
  // Unpacks the record's field tuple so that the member pointers can be compared while compiling.
  return std::apply(
      [](const auto&... f) {
        // The array's element type admits just members of type M, so a field of another type
        // doesn't compile.
        const std::array<M T::*, sizeof...(f)> members{f.member...};
        // Compares each pair once. A member listed twice could otherwise make up the count for one
        // that is missing.
        for (size_t i = 0; i < members.size(); ++i)
          for (size_t j = i + 1; j < members.size(); ++j)
            if (members[i] == members[j]) return false;
        // Members of one type lie without padding, so the sizes match exactly when each has a key.
        // With 4-byte floats, six keys give 24 bytes; a seventh float without a key makes the
        // struct 28, and the check fails.
        return sizeof...(f) * sizeof(M) == sizeof(T);
      },
      JsonRecord<T>::fields);
}
static_assert(every_member_has_its_key<MerakiStatValue, float>(), "a MerakiStatValue member has no key");
// Covers 22 stats. The check works on this struct because all its members are MerakiStatValue.
static_assert(every_member_has_its_key<MerakiStats, MerakiStatValue>(), "a MerakiStats member has no key");

// No static_assert covers this record or the two after it, so a member added to those structs
// needs its key added by hand; without one it keeps its default.
template <>
struct JsonRecord<MerakiPrices> {
  static constexpr std::string_view name = "struct MerakiPrices";
  static constexpr auto fields = std::tuple{
      defaulted_field("total", &MerakiPrices::total),
      defaulted_field("combined", &MerakiPrices::combined),
      defaulted_field("sell", &MerakiPrices::sell),
  };
};

template <>
struct JsonRecord<MerakiShop> {
  static constexpr std::string_view name = "struct MerakiShop";
  static constexpr auto fields = std::tuple{
      defaulted_field("prices", &MerakiShop::prices),
      defaulted_field("purchasable", &MerakiShop::purchasable),
      defaulted_field("tags", &MerakiShop::tags),
  };
};

template <>
struct JsonRecord<MerakiItem> {
  static constexpr std::string_view name = "struct MerakiItem";
  // The single texts use NullAsEmptyText, so a JSON null reads as empty. For requiredChampion and
  // requiredAlly that means null and an absent key both stand for "no restriction".
  static constexpr auto fields = std::tuple{
      defaulted_field<NullAsEmptyText>("name", &MerakiItem::name),
      defaulted_field("id", &MerakiItem::id),
      defaulted_field("tier", &MerakiItem::tier),
      defaulted_field("rank", &MerakiItem::rank),
      defaulted_field("buildsFrom", &MerakiItem::buildsFrom),
      defaulted_field("buildsInto", &MerakiItem::buildsInto),
      defaulted_field("specialRecipe", &MerakiItem::specialRecipe),
      defaulted_field("noEffects", &MerakiItem::noEffects),
      defaulted_field("removed", &MerakiItem::removed),
      defaulted_field<NullAsEmptyText>("requiredChampion", &MerakiItem::requiredChampion),
      defaulted_field<NullAsEmptyText>("requiredAlly", &MerakiItem::requiredAlly),
      defaulted_field<NullAsEmptyText>("icon", &MerakiItem::icon),
      defaulted_field<NullAsEmptyText>("simpleDescription", &MerakiItem::simpleDescription),
      defaulted_field("nicknames", &MerakiItem::nicknames),
      defaulted_field("passives", &MerakiItem::passives),
      defaulted_field("active", &MerakiItem::active),
      defaulted_field("stats", &MerakiItem::stats),
      defaulted_field("shop", &MerakiItem::shop),
      defaulted_field("iconOverlay", &MerakiItem::iconOverlay),
  };
};

}  // namespace korvane
