/*
 * Turns one static-data item record into a catalogue item. convert_ddragon_item looks its stats up
 * by name, derives flags and melee or ranged limits from the description, and gets the category
 * from category_of. Keyword tests run on text from lower_for_keywords, because has_keyword
 * compares exact characters. The record's own texts are moved out at the end, once everything
 * derived from them is done.
 */
#include "fetch/ddragon/ddragon_convert.hpp"

#include <algorithm>
#include <utility>

#include "fetch/ids.hpp"
#include "fetch/keywords.hpp"

namespace korvane {
namespace {

bool has_tag(const std::vector<std::string>& tags, std::string_view tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A stat the record doesn't list counts as 0; the stored double is narrowed to float.
float stat(const std::map<std::string, double>& stats, const char* key) {
  auto it = stats.find(key);
  return it == stats.end() ? 0.0f : static_cast<float>(it->second);
}

// A map id that isn't listed counts as allowed, so an item without any maps is available on both;
// an explicit false is needed to exclude it.
bool map_flag(const std::map<std::string, bool>& maps, const char* key) {
  auto it = maps.find(key);
  return it == maps.end() ? true : it->second;
}

// The first matching rule wins, so tags outrank price. Past the tags, the total price and the
// presence of upgrades decide: 1100 gold with upgrades is Epic, 1100 without is Basic, and 2600
// without is Legendary.
ItemCategory category_of(const DdragonItem& item) {
  const std::string name = lower_for_keywords(item.name);
  if (has_tag(item.tags, "Boots") || has_keyword(name, "boots")) return ItemCategory::Boots;
  if (has_tag(item.tags, "Consumable")) return ItemCategory::Consumable;
  if (has_tag(item.tags, "Trinket")) return ItemCategory::Trinket;
  if (has_tag(item.tags, "Jungle")) return ItemCategory::JungleItem;
  const int32_t g = item.gold.total;
  const bool builds_into = !item.into.empty();
  // Up to 500 gold an item with upgrades is Basic whatever its name. A 450 gold "Doran's Blade"
  // with no upgrades reaches the name test and becomes Starter.
  if (g <= 500) {
    if (builds_into) return ItemCategory::Basic;
    const bool starter = has_keyword(name, "doran") || has_keyword(name, "tear") || has_keyword(name, "dark seal") ||
                         has_keyword(name, "cull");
    return starter ? ItemCategory::Starter : ItemCategory::Basic;
  }
  if (g <= 999) return ItemCategory::Basic;
  if (g <= 2599) return builds_into ? ItemCategory::Epic : ItemCategory::Basic;
  return builds_into ? ItemCategory::Epic : ItemCategory::Legendary;
}

}  // namespace

std::vector<int32_t> parse_item_id_list(const std::vector<std::string>& texts) {
  std::vector<int32_t> out;
  out.reserve(texts.size());
  for (const auto& t : texts) {
    if (auto v = parse_decimal_i32(t)) out.push_back(*v);
  }
  return out;
}

Item convert_ddragon_item(int32_t id, DdragonItem item, std::string_view version, std::string_view static_data_base) {
  Item out;
  out.id = id;
  const auto& s = item.stats;
  out.stats.attack_damage = stat(s, "FlatPhysicalDamageMod");
  out.stats.ability_power = stat(s, "FlatMagicDamageMod");
  out.stats.attack_speed = stat(s, "PercentAttackSpeedMod");
  out.stats.critical_chance = stat(s, "FlatCritChanceMod");
  out.stats.health = stat(s, "FlatHPPoolMod");
  out.stats.armor = stat(s, "FlatArmorMod");
  out.stats.magic_resist = stat(s, "FlatSpellBlockMod");
  out.stats.health_regen = stat(s, "FlatHPRegenMod");
  out.stats.mana = stat(s, "FlatMPPoolMod");
  out.stats.mana_regen = stat(s, "FlatMPRegenMod");
  out.stats.move_speed = stat(s, "FlatMovementSpeedMod");
  out.stats.move_speed_percent = stat(s, "PercentMovementSpeedMod");
  out.stats.life_steal = stat(s, "PercentLifeStealMod");
  out.gold = ItemGold{item.gold.base, item.gold.total, item.gold.sell, item.gold.purchasable};
  out.passives = description_passive_flags(item.description);
  out.category = category_of(item);
  const std::string description = lower_for_keywords(item.description);
  out.melee_only = has_keyword(description, "melee only");
  out.ranged_only = has_keyword(description, "ranged only");
  out.available_on_sr = map_flag(item.maps, "11");
  out.available_on_aram = map_flag(item.maps, "12");
  // Without an image the icon keeps its default. With version "14.24.1" and image "1001.png" the
  // address ends in "/cdn/14.24.1/img/item/1001.png".
  if (item.image) {
    out.icon = std::string(static_data_base) + "/cdn/" + std::string(version) + "/img/item/" + item.image->full;
  }
  out.from = parse_item_id_list(item.from);
  out.into = parse_item_id_list(item.into);
  // The moves have to stay below category_of and the keyword checks, which read the name,
  // description and tags; a moved-from string has no dependable content.
  out.name = std::move(item.name);
  out.description = std::move(item.description);
  out.plaintext = std::move(item.plaintext);
  out.tags = std::move(item.tags);
  out.required_champion = std::move(item.requiredChampion);
  out.required_ally = std::move(item.requiredAlly);
  return out;
}

}  // namespace korvane
