/*
 * Reads the entries of the two "data" maps, where an entry may be an object or an array of values
 * by position. The map codecs pass read_item and read_champion to read_map as entry readers, and
 * these bring the array forms to the same structs.
 */
#include "fetch/ddragon/ddragon_records.hpp"

namespace korvane {
namespace {

constexpr size_t kItemMinValues = 5;  // through "gold"

ReadResult<DdragonItem> read_item(const JsonValue& v) {
  constexpr auto& keys = record_field_specs<DdragonItem>;
  const auto values = v.items();
  // Values are matched to keys in the order of the record's field list: seven values fill name
  // through tags, and from onwards keeps its defaults. Other sizes go to the ordinary codec.
  if (v.kind() == JsonValue::Kind::Array && values.size() >= kItemMinValues && values.size() < keys.size()) {
    // The values present, under their keys; the rest take their defaults.
    std::vector<JsonMember> members;
    for (size_t i = 0; i < values.size(); ++i) members.emplace_back(keys[i].name, values[i]);
    return JsonCodec<DdragonItem>::read(JsonValue::make_object(std::move(members)));
  }
  return JsonCodec<DdragonItem>::read(v);
}

ReadResult<DdragonChampion> read_champion(const JsonValue& v) {
  if (v.kind() != JsonValue::Kind::Array) return JsonCodec<DdragonChampion>::read(v);
  // The array form must hold exactly one value; none and two or more fail with different errors.
  if (v.items().empty()) return err(invalid_length_record(0, JsonRecord<DdragonChampion>::name, 1));
  if (v.items().size() > 1) return err(invalid_length_fewer(v.items().size()));
  KORVANE_TRY(std::string key, read_string(v.items()[0]));
  return DdragonChampion{std::move(key), std::nullopt};
}

}  // namespace

ReadResult<std::map<std::string, DdragonItem>> DdragonItemMapCodec::read(const JsonValue& v) {
  return read_map<DdragonItem>(v, read_item);
}

ReadResult<std::map<std::string, DdragonChampion>> DdragonChampionMapCodec::read(const JsonValue& v) {
  return read_map<DdragonChampion>(v, read_champion);
}

}  // namespace korvane
