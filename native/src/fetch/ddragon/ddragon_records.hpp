#pragma once
// The publisher's static-data item file and champion file, as far as they are read.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/json_record.hpp"

namespace korvane {

struct DdragonGold {
  int32_t base = 0;
  int32_t total = 0;
  int32_t sell = 0;
  bool purchasable = false;
};

struct DdragonImage {
  std::string full;
};

struct DdragonItem {
  std::string name;
  std::string description;
  std::string plaintext;
  std::optional<DdragonImage> image;
  DdragonGold gold;
  std::map<std::string, double> stats;
  std::vector<std::string> tags;
  std::vector<std::string> from;
  std::vector<std::string> into;
  std::map<std::string, bool> maps;
  std::optional<std::string> requiredChampion;
  std::optional<std::string> requiredAlly;
};

struct DdragonItemResponse {
  std::map<std::string, DdragonItem> data;
};

struct DdragonChampion {
  std::string key;
  std::optional<std::string> name;  // display name; object form only, another type reads as none
};

struct DdragonChampionResponse {
  std::map<std::string, DdragonChampion> data;
};

template <>
struct JsonRecord<DdragonGold> {
  static constexpr std::string_view name = "struct DdragonGold";
  static constexpr auto fields = std::tuple{
      field("base", &DdragonGold::base),
      field("total", &DdragonGold::total),
      field("sell", &DdragonGold::sell),
      field("purchasable", &DdragonGold::purchasable),
  };
};

template <>
struct JsonRecord<DdragonImage> {
  static constexpr std::string_view name = "struct DdragonImage";
  static constexpr auto fields = std::tuple{field("full", &DdragonImage::full)};
};

template <>
struct JsonRecord<DdragonItem> {
  static constexpr std::string_view name = "struct DdragonItem";
  static constexpr auto fields = std::tuple{
      field("name", &DdragonItem::name),
      field("description", &DdragonItem::description),
      defaulted_field("plaintext", &DdragonItem::plaintext),
      optional_field("image", &DdragonItem::image),
      field("gold", &DdragonItem::gold),
      defaulted_field("stats", &DdragonItem::stats),
      defaulted_field("tags", &DdragonItem::tags),
      defaulted_field("from", &DdragonItem::from),
      defaulted_field("into", &DdragonItem::into),
      defaulted_field("maps", &DdragonItem::maps),
      optional_field("requiredChampion", &DdragonItem::requiredChampion),
      optional_field("requiredAlly", &DdragonItem::requiredAlly),
  };
};

// The object form also reads the display name; the array form holds the key alone.
template <>
struct JsonRecord<DdragonChampion> {
  static constexpr std::string_view name = "struct DdragonChampion";
  static constexpr auto fields = std::tuple{
      field("key", &DdragonChampion::key),
      lenient_field("name", &DdragonChampion::name),
  };
  static constexpr bool allow_array = false;
};

// Items of the "data" map: an item may also be an array of its first five to twelve values.
struct DdragonItemMapCodec {
  static void write(JsonWriter& w, const std::map<std::string, DdragonItem>& v) {
    JsonCodec<std::map<std::string, DdragonItem>>::write(w, v);
  }
  static ReadResult<std::map<std::string, DdragonItem>> read(const JsonValue& v);
};

// Champions of the "data" map: a champion may also be an array holding its key.
struct DdragonChampionMapCodec {
  static void write(JsonWriter& w, const std::map<std::string, DdragonChampion>& v) {
    JsonCodec<std::map<std::string, DdragonChampion>>::write(w, v);
  }
  static ReadResult<std::map<std::string, DdragonChampion>> read(const JsonValue& v);
};

template <>
struct JsonRecord<DdragonItemResponse> {
  static constexpr std::string_view name = "struct DdragonItemResponse";
  static constexpr auto fields = std::tuple{field<DdragonItemMapCodec>("data", &DdragonItemResponse::data)};
};

template <>
struct JsonRecord<DdragonChampionResponse> {
  static constexpr std::string_view name = "struct DdragonChampionResponse";
  static constexpr auto fields = std::tuple{field<DdragonChampionMapCodec>("data", &DdragonChampionResponse::data)};
};

}  // namespace korvane
