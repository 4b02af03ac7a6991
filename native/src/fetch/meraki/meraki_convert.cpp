/*
 * Turns a community item record into a catalogue item. The set of upgrade ids has to be built from
 * the whole document first, because convert_meraki_item uses it to prune a record's buildsInto
 * before category_of looks at that list. stats_of picks the field that carries each stat and
 * brings percentages to fractions.
 */
#include "fetch/meraki/meraki_convert.hpp"

#include <algorithm>
#include <bit>
#include <utility>

namespace korvane {
namespace {

// Unsigned ids and prices are kept bit for bit in the signed fields.
int32_t as_i32(uint32_t v) {
  // Values above 2147483647 turn negative instead of failing: 4294967295 becomes -1.
  return std::bit_cast<int32_t>(v);
}

std::vector<int32_t> as_i32_list(const std::vector<uint32_t>& v) {
  std::vector<int32_t> out;
  out.reserve(v.size());
  for (uint32_t x : v) out.push_back(as_i32(x));
  return out;
}

// Boots rank outranks the tier. Tier 2 is Epic just while an upgrade is left in buildsInto;
// without one it is Legendary, like tier 3 and above.
ItemCategory category_of(const MerakiItem& r) {
  if (std::find(r.rank.begin(), r.rank.end(), "BOOTS") != r.rank.end()) return ItemCategory::Boots;
  if (r.tier == 0) return ItemCategory::Starter;
  if (r.tier == 1) return ItemCategory::Basic;
  if (r.tier == 2 && !r.buildsInto.empty()) return ItemCategory::Epic;
  return ItemCategory::Legendary;
}

// The document gives percentages in points (20 means 20%); the catalogue keeps fractions of 1.
float fraction(float points) {
  return points / 100.0f;
}

// A stat with one meaning sits in either field, depending on the item; `preferred` wins when both are set.
float either(const MerakiStatValue& v, float MerakiStatValue::*preferred) {
  if (v.*preferred != 0) return v.*preferred;
  return v.flat != 0 ? v.flat : v.percent;
}

StatVector stats_of(const MerakiStats& s) {
  constexpr auto flat = &MerakiStatValue::flat;
  constexpr auto percent = &MerakiStatValue::percent;
  StatVector v;
  v.attack_damage = s.attackDamage.flat;
  v.ability_power = s.abilityPower.flat;
  // Either field holds points, so the division comes after the choice: percent 0 and flat 25 give
  // 0.25.
  v.attack_speed = fraction(either(s.attackSpeed, percent));
  v.critical_chance = fraction(either(s.criticalStrikeChance, percent));
  v.critical_damage = fraction(either(s.criticalStrikeDamage, percent));
  // Penetration uses both fields as two separate stats, so neither may stand in for the other and
  // either() isn't used.
  v.armor_penetration = s.armorPenetration.flat;
  v.armor_pen_percent = fraction(s.armorPenetration.percent);
  v.magic_penetration = s.magicPenetration.flat;
  v.magic_pen_percent = fraction(s.magicPenetration.percent);
  v.lethality = s.lethality.flat;
  v.health = s.health.flat;
  v.armor = s.armor.flat;
  v.magic_resist = s.magicResistance.flat;
  v.health_regen = fraction(s.healthRegen.percent);  // a share of base regeneration
  v.mana = s.mana.flat;
  v.mana_regen = fraction(s.manaRegen.percent);
  v.ability_haste = s.abilityHaste.flat;
  v.move_speed = s.movespeed.flat;
  v.move_speed_percent = fraction(s.movespeed.percent);
  v.life_steal = fraction(either(s.lifesteal, flat));
  v.omnivamp = fraction(either(s.omnivamp, flat));
  v.heal_shield_power = fraction(either(s.healAndShieldPower, flat));
  v.tenacity = fraction(either(s.tenacity, percent));
  return v;
}

std::optional<std::string> non_empty(std::string s) {
  if (s.empty()) return std::nullopt;
  return std::optional<std::string>(std::move(s));
}

}  // namespace

MerakiUpgradeIds meraki_upgrade_ids(MerakiUpgradeIds held, const MerakiUpgradeIds& ally_only) {
  // One restricted record is enough to remove an id, even if another record with the same id has
  // no restriction. Held {1, 2, 3} with ally-only {3} leaves {1, 2}.
  for (uint32_t id : ally_only) held.erase(id);
  return held;
}

MerakiUpgradeIds meraki_upgrade_ids(const MerakiItemsDocument& doc) {
  MerakiUpgradeIds held;
  MerakiUpgradeIds ally_only;
  for (const auto& [key, record] : doc) {
    // Every id is entered here and the restricted ones are subtracted after the loop, so the order
    // of the records doesn't matter.
    held.insert(record.id);
    if (!record.requiredAlly.empty()) ally_only.insert(record.id);
  }
  return meraki_upgrade_ids(std::move(held), ally_only);
}

Item convert_meraki_item(MerakiItem record, PassiveFlags flags, const MerakiUpgradeIds& upgrades) {
  // Only upgrades a player can buy count, for the stored list and for the category.
  std::erase_if(record.buildsInto, [&](uint32_t id) { return !upgrades.contains(id); });
  Item out;
  out.id = as_i32(record.id);
  out.stats = stats_of(record.stats);
  const MerakiPrices& p = record.shop.prices;
  // The combined price goes into the base slot. The fourth value must be computed before
  // requiredAlly is moved out further down.
  out.gold = ItemGold{as_i32(p.combined), as_i32(p.total), as_i32(p.sell),
                      record.shop.purchasable && !record.removed && record.requiredAlly.empty()};
  out.passives = flags;
  // Has to follow the pruning: a tier 2 item whose sole upgrade was dropped becomes Legendary, not
  // Epic.
  out.category = category_of(record);
  out.from = as_i32_list(record.buildsFrom);
  out.into = as_i32_list(record.buildsInto);
  // The record has no fields for maps or for melee and ranged limits, so these four are fixed
  // values.
  out.available_on_sr = true;
  out.available_on_aram = true;
  out.melee_only = false;
  out.ranged_only = false;
  out.name = std::move(record.name);
  out.plaintext = std::move(record.simpleDescription);
  out.icon = std::move(record.icon);
  out.tags = std::move(record.shop.tags);
  // The record marks "no restriction" with an empty text, the catalogue with an absent value.
  out.required_champion = non_empty(std::move(record.requiredChampion));
  out.required_ally = non_empty(std::move(record.requiredAlly));
  return out;
}

}  // namespace korvane
