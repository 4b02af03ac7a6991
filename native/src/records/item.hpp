/*
 * Defines the item record and derives its conversions from shared tables. kStatFields ties a
 * stat's JSON key to its StatVector member; indexed access, summing, compile-time key lookup and
 * the JSON field list go through that table, so they agree on the order. kItemCategories does the
 * same for the category texts, serving lookups in both directions and the JSON enum. Effect flags
 * pass through PassiveFlags::from_stored when read from JSON, which turns out-of-range integers
 * into the empty set. Item gathers these parts, and its own JsonRecord lists the keys by hand.
 */
#pragma once
// The item record with its stat vector, prices, effect flags and category.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.hpp"

namespace korvane {

// A new stat needs three matching edits: the member here, kCount, and a row in kStatFields at the
// same position. The defaulted comparison would see a member without a row, but summing, indexing
// and JSON would pass it by.
struct StatVector {
  float attack_damage = 0;
  float ability_power = 0;
  float attack_speed = 0;
  float critical_chance = 0;
  float critical_damage = 0;
  float armor_penetration = 0;
  float armor_pen_percent = 0;
  float magic_penetration = 0;
  float magic_pen_percent = 0;
  float lethality = 0;
  float on_hit_damage = 0;
  float health = 0;
  float armor = 0;
  float magic_resist = 0;
  float health_regen = 0;
  float mana = 0;
  float mana_regen = 0;
  float energy = 0;
  float ability_haste = 0;
  float move_speed = 0;
  float move_speed_percent = 0;
  float life_steal = 0;
  float omnivamp = 0;
  float heal_shield_power = 0;
  float tenacity = 0;
  float slow_resist = 0;

  // Sizes kStatFields. Too small a count fails to compile on the extra rows; too large a one
  // leaves trailing rows with an empty key and a null member pointer, which += would then follow.
  static constexpr size_t kCount = 26;
  // Field i in declaration (and JSON key) order.
  inline float& operator[](size_t i);
  inline const float& operator[](size_t i) const;
  // Field-by-field single-precision sum.
  inline StatVector& operator+=(const StatVector& o);
  // Exact float comparison: sums built in a different order may compare unequal, and a NaN never
  // equals itself.
  bool operator==(const StatVector&) const = default;
};

// The one table of the stats: JSON key and member, in field order.
struct StatField {
  std::string_view key;
  float StatVector::*member;
};
// Row order is index order: attack_damage is 0, armor is 12 and slow_resist is 25. The table
// stands after StatVector because it takes pointers to its members, and before the operator bodies
// because they read it.
inline constexpr std::array<StatField, StatVector::kCount> kStatFields = {{
    {"attack_damage", &StatVector::attack_damage},
    {"ability_power", &StatVector::ability_power},
    {"attack_speed", &StatVector::attack_speed},
    {"critical_chance", &StatVector::critical_chance},
    {"critical_damage", &StatVector::critical_damage},
    {"armor_penetration", &StatVector::armor_penetration},
    {"armor_pen_percent", &StatVector::armor_pen_percent},
    {"magic_penetration", &StatVector::magic_penetration},
    {"magic_pen_percent", &StatVector::magic_pen_percent},
    {"lethality", &StatVector::lethality},
    {"on_hit_damage", &StatVector::on_hit_damage},
    {"health", &StatVector::health},
    {"armor", &StatVector::armor},
    {"magic_resist", &StatVector::magic_resist},
    {"health_regen", &StatVector::health_regen},
    {"mana", &StatVector::mana},
    {"mana_regen", &StatVector::mana_regen},
    {"energy", &StatVector::energy},
    {"ability_haste", &StatVector::ability_haste},
    {"move_speed", &StatVector::move_speed},
    {"move_speed_percent", &StatVector::move_speed_percent},
    {"life_steal", &StatVector::life_steal},
    {"omnivamp", &StatVector::omnivamp},
    {"heal_shield_power", &StatVector::heal_shield_power},
    {"tenacity", &StatVector::tenacity},
    {"slow_resist", &StatVector::slow_resist},
}};

// at() checks the index, so 26 or more throws std::out_of_range instead of reading past the table.
float& StatVector::operator[](size_t i) {
  return this->*kStatFields.at(i).member;
}
const float& StatVector::operator[](size_t i) const {
  return this->*kStatFields.at(i).member;
}

// Percent stats are added like the flat ones: a move_speed_percent of 5 plus 7 gives 12, with no
// compounding.
StatVector& StatVector::operator+=(const StatVector& o) {
  for (const auto& f : kStatFields) this->*f.member += o.*f.member;
  return *this;
}

// Position of a stat key in kStatFields; a key that names no stat does not compile.
consteval size_t stat_index(std::string_view key) {
  // For "armor" the loop stops at i = 12. The match is exact, so case counts.
  for (size_t i = 0; i < kStatFields.size(); ++i)
    if (kStatFields[i].key == key) return i;
  // Reached for an unknown key. A throw cannot be part of a constant expression, so the consteval
  // call is rejected by the compiler and nothing is thrown at run time.
  throw "not a stat key";
}

// Filled from the table during compilation, so the key at i belongs to the member that
// operator[](i) returns.
inline constexpr std::array<std::string_view, StatVector::kCount> kStatVectorKeys = [] {
  std::array<std::string_view, StatVector::kCount> keys{};
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = kStatFields[i].key;
  return keys;
}();

// The stat vector's JSON form: the keys of kStatFields, in order.
template <>
struct JsonRecord<StatVector> {
  static constexpr std::string_view name = "struct StatVector";
  // The lambda is called at once with the indices 0 to 25, and the pack expands into one field()
  // per table row. A stat added to kStatFields therefore reaches the JSON form without an edit
  // here.
  static constexpr auto fields = []<size_t... I>(std::index_sequence<I...>) {
    return std::tuple{field(kStatFields[I].key, kStatFields[I].member)...};
  }
  (std::make_index_sequence<StatVector::kCount>{});
};

struct ItemGold {
  int32_t base = 0;
  int32_t total = 0;
  int32_t sell = 0;
  bool purchasable = false;
  bool operator==(const ItemGold&) const = default;
};

template <>
struct JsonRecord<ItemGold> {
  static constexpr std::string_view name = "struct ItemGold";
  static constexpr auto fields = std::tuple{
      field("base", &ItemGold::base),
      field("total", &ItemGold::total),
      field("sell", &ItemGold::sell),
      field("purchasable", &ItemGold::purchasable),
  };
};

enum class ItemCategory { Starter, Basic, Epic, Legendary, Boots, Consumable, Trinket, JungleItem };

struct ItemCategoryTexts {
  ItemCategory value;
  std::string_view display;
  std::string_view storage;
  std::string_view json;
};

// JungleItem is the one row whose storage and JSON texts differ, so neither column can stand in
// for the other. Basic must stay second, because category_texts falls back to index 1.
inline constexpr std::array<ItemCategoryTexts, 8> kItemCategories = {{
    {ItemCategory::Starter, "Starter", "starter", "starter"},
    {ItemCategory::Basic, "Basic", "basic", "basic"},
    {ItemCategory::Epic, "Epic", "epic", "epic"},
    {ItemCategory::Legendary, "Legendary", "legendary", "legendary"},
    {ItemCategory::Boots, "Boots", "boots", "boots"},
    {ItemCategory::Consumable, "Consumable", "consumable", "consumable"},
    {ItemCategory::Trinket, "Trinket", "trinket", "trinket"},
    {ItemCategory::JungleItem, "JungleItem", "jungleitem", "jungle_item"},
}};

template <>
struct JsonEnum<ItemCategory> {
  // Built from the json column, so the names in JSON cannot drift from category_json_name.
  static constexpr auto values = [] {
    std::array<std::pair<ItemCategory, std::string_view>, kItemCategories.size()> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = {kItemCategories[i].value, kItemCategories[i].json};
    return out;
  }();
};

namespace item_detail {
inline const ItemCategoryTexts& category_texts(ItemCategory c) {
  for (const auto& t : kItemCategories)
    if (t.value == c) return t;
  // Row 1 is Basic, the same fallback as in category_from_storage. It is reached for a value
  // without a row, such as an arbitrary integer cast to the enum.
  return kItemCategories[1];
}
}  // namespace item_detail

// "JungleItem"
inline std::string_view category_display_name(ItemCategory c) {
  return item_detail::category_texts(c).display;
}
// "jungleitem"
inline std::string_view category_storage_text(ItemCategory c) {
  return item_detail::category_texts(c).storage;
}
// "jungle_item" (enum_text)
inline std::string_view category_json_name(ItemCategory c) {
  return item_detail::category_texts(c).json;
}
// Exact match of a storage text; anything else is Basic.
inline ItemCategory category_from_storage(std::string_view s) {
  // The JSON spelling is not accepted: "jungleitem" gives JungleItem, while "jungle_item" gives
  // Basic. A caller cannot tell an unknown text from a stored "basic".
  for (const auto& t : kItemCategories)
    if (t.storage == s) return t.value;
  return ItemCategory::Basic;
}

// Set of item effects in the low 14 bits of an unsigned 32-bit value.
struct PassiveFlags {
  static constexpr uint32_t ANTI_CRIT = 1;
  static constexpr uint32_t ANTI_HEAL = 2;
  static constexpr uint32_t ANTI_BURST = 4;
  static constexpr uint32_t ANTI_AA = 8;
  static constexpr uint32_t BURST = 16;
  static constexpr uint32_t DPS = 32;
  static constexpr uint32_t EXECUTE = 64;
  static constexpr uint32_t AOE = 128;
  static constexpr uint32_t POKE = 256;
  static constexpr uint32_t SLOW = 512;
  static constexpr uint32_t SPEED = 1024;
  static constexpr uint32_t VISION = 2048;
  static constexpr uint32_t ACTIVE_DASH = 4096;
  static constexpr uint32_t ACTIVE_CC = 8192;
  // The 14 flags added together, 2^14 - 1. A new flag must raise this too, or from_stored would
  // turn a value holding it into the empty set.
  static constexpr uint32_t kAll = 16383;

  uint32_t bits = 0;

  // Needs every bit of flag: with bits 20 (ANTI_BURST and BURST), contains(4) holds but
  // contains(6) does not. A flag of 0 is contained in any set.
  bool contains(uint32_t flag) const { return (bits & flag) == flag; }
  // One shared bit is enough, so an empty set on either side gives false.
  bool intersects(PassiveFlags o) const { return (bits & o.bits) != 0; }
  bool empty() const { return bits == 0; }
  PassiveFlags& operator|=(PassiveFlags o) {
    bits |= o.bits;
    return *this;
  }
  bool operator==(const PassiveFlags&) const = default;

  // Stored integer: only its low 32 bits count; any bit above 13 gives the empty set.
  static PassiveFlags from_stored(int64_t v) {
    // Going through uint64_t makes negative input wrap in a defined way: -1 becomes 0xFFFFFFFF,
    // which is over kAll and ends as the empty set. 4294967297 is 2^32 + 1, keeps 1 and gives
    // ANTI_CRIT.
    auto low = static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
    // The whole value is dropped, not masked: 16385 is 16384 + 1, yet it does not yield ANTI_CRIT.
    if (low > kAll) return PassiveFlags{};
    return PassiveFlags{low};
  }
};

// Written as the integer of its bits.
template <>
struct JsonCodec<PassiveFlags> {
  // The bits go out as held, unchecked against kAll; a larger value set directly would be read
  // back as the empty set.
  static void write(JsonWriter& w, PassiveFlags p) { w.u64(p.bits); }
  static ReadResult<PassiveFlags> read(const JsonValue& v) {
    KORVANE_TRY(uint32_t bits, read_u32(v));
    // A number that read_u32 accepts but that exceeds kAll becomes the empty set, not a read
    // error.
    return PassiveFlags::from_stored(bits);
  }
};

// Equality includes required_ally, so an item that has one differs from its copy loaded from
// storage.
struct Item {
  int32_t id = 0;
  std::string name;
  std::string description;
  std::string plaintext;
  std::string icon;
  StatVector stats;
  ItemGold gold;
  PassiveFlags passives;
  ItemCategory category = ItemCategory::Basic;
  std::vector<int32_t> from;
  std::vector<int32_t> into;
  std::vector<std::string> tags;
  bool available_on_sr = false;
  bool available_on_aram = false;
  std::optional<std::string> required_champion;
  std::optional<std::string> required_ally;  // never stored
  bool melee_only = false;
  bool ranged_only = false;
  bool operator==(const Item&) const = default;
};

template <>
struct JsonRecord<Item> {
  static constexpr std::string_view name = "struct Item";
  // A member added to Item needs an entry here as well; the compiler does not report one left out.
  static constexpr auto fields = std::tuple{
      field("id", &Item::id),
      field("name", &Item::name),
      field("description", &Item::description),
      field("plaintext", &Item::plaintext),
      field("icon", &Item::icon),
      field("stats", &Item::stats),
      field("gold", &Item::gold),
      field("passives", &Item::passives),
      field("category", &Item::category),
      field("from", &Item::from),
      field("into", &Item::into),
      field("tags", &Item::tags),
      field("available_on_sr", &Item::available_on_sr),
      field("available_on_aram", &Item::available_on_aram),
      optional_field("required_champion", &Item::required_champion),
      optional_field("required_ally", &Item::required_ally),
      field("melee_only", &Item::melee_only),
      field("ranged_only", &Item::ranged_only),
  };
};

}  // namespace korvane
