#include "db/item.hpp"

namespace korvane {
namespace {

struct CategoryTexts {
  ItemCategory value;
  std::string_view display;
  std::string_view storage;
  std::string_view json;
};

constexpr std::array<CategoryTexts, 8> kCategories = {{
    {ItemCategory::Starter, "Starter", "starter", "starter"},
    {ItemCategory::Basic, "Basic", "basic", "basic"},
    {ItemCategory::Epic, "Epic", "epic", "epic"},
    {ItemCategory::Legendary, "Legendary", "legendary", "legendary"},
    {ItemCategory::Boots, "Boots", "boots", "boots"},
    {ItemCategory::Consumable, "Consumable", "consumable", "consumable"},
    {ItemCategory::Trinket, "Trinket", "trinket", "trinket"},
    {ItemCategory::JungleItem, "JungleItem", "jungleitem", "jungle_item"},
}};

const CategoryTexts& texts_of(ItemCategory c) {
  for (const auto& t : kCategories)
    if (t.value == c) return t;
  return kCategories[1];
}

constexpr auto kStatFieldSpecs = [] {
  std::array<FieldSpec, StatVector::kCount> specs{};
  for (size_t i = 0; i < StatVector::kCount; ++i) specs[i] = FieldSpec{kStatVectorKeys[i], Presence::Required};
  return specs;
}();

}  // namespace

float& StatVector::operator[](size_t i) {
  return this->*kStatFields.at(i).member;
}
const float& StatVector::operator[](size_t i) const {
  return this->*kStatFields.at(i).member;
}

StatVector& StatVector::operator+=(const StatVector& o) {
  for (const auto& f : kStatFields) this->*f.member += o.*f.member;
  return *this;
}

std::string_view category_display_name(ItemCategory c) {
  return texts_of(c).display;
}
std::string_view category_storage_text(ItemCategory c) {
  return texts_of(c).storage;
}
std::string_view category_json_name(ItemCategory c) {
  return texts_of(c).json;
}

ItemCategory category_from_storage(std::string_view s) {
  for (const auto& t : kCategories)
    if (t.storage == s) return t.value;
  return ItemCategory::Basic;
}

PassiveFlags PassiveFlags::from_stored(int64_t v) {
  auto low = static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
  if (low > kAll) return PassiveFlags{};
  return PassiveFlags{low};
}

void write_stat_vector(JsonWriter& w, const StatVector& s) {
  w.begin_object();
  for (size_t i = 0; i < StatVector::kCount; ++i) w.key(kStatVectorKeys[i]).f32(s[i]);
  w.end_object();
}

void write_item_gold(JsonWriter& w, const ItemGold& g) {
  w.begin_object()
      .key("base")
      .i64(g.base)
      .key("total")
      .i64(g.total)
      .key("sell")
      .i64(g.sell)
      .key("purchasable")
      .boolean(g.purchasable)
      .end_object();
}

void write_item(JsonWriter& w, const Item& item) {
  w.begin_object();
  w.key("id").i64(item.id);
  w.key("name").str(item.name);
  w.key("description").str(item.description);
  w.key("plaintext").str(item.plaintext);
  w.key("icon").str(item.icon);
  w.key("stats");
  write_stat_vector(w, item.stats);
  w.key("gold");
  write_item_gold(w, item.gold);
  w.key("passives").u64(item.passives.bits);
  w.key("category").str(category_json_name(item.category));
  w.key("from").int_array(item.from);
  w.key("into").int_array(item.into);
  w.key("tags").str_array(item.tags);
  w.key("available_on_sr").boolean(item.available_on_sr);
  w.key("available_on_aram").boolean(item.available_on_aram);
  w.key("required_champion").opt_str(item.required_champion);
  w.key("required_ally").opt_str(item.required_ally);
  w.key("melee_only").boolean(item.melee_only);
  w.key("ranged_only").boolean(item.ranged_only);
  w.end_object();
}

std::string stat_vector_json(const StatVector& s) {
  return json_text([&](JsonWriter& w) { write_stat_vector(w, s); });
}

std::string item_json(const Item& item) {
  return json_text([&](JsonWriter& w) { write_item(w, item); });
}

ReadResult<StatVector> read_stat_vector(const JsonValue& v) {
  static const RecordSpec layout{"struct StatVector", kStatFieldSpecs, true};
  StatVector out;
  auto e = read_record(v, layout, [&](size_t i, const JsonValue& x) { return assign(out[i], read_f32(x)); });
  if (e) return err(std::move(*e));
  return out;
}

ReadResult<StatVector> parse_stat_vector(std::string_view text) {
  auto doc = parse_json(text);
  if (!doc) return err(std::move(doc).error());
  return read_stat_vector(*doc);
}

}  // namespace korvane
