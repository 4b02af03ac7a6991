#pragma once
// Item sets as the interface hands them over.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.hpp"

namespace korvane {

// The item set the interface hands over; written for the client by item_set_json.
// Read as the parsed argument it is: a key given twice keeps its later value.
struct ItemEntry {
  std::string id;
  int32_t count = 0;
  bool operator==(const ItemEntry&) const = default;
};

template <>
struct JsonRecord<ItemEntry> {
  static constexpr std::string_view name = "struct ItemEntry";
  static constexpr auto fields = std::tuple{
      field("id", &ItemEntry::id),
      field("count", &ItemEntry::count),
  };
  static constexpr bool as_map = true;
};

struct ItemBlock {
  std::string type;
  std::vector<ItemEntry> items;
  bool operator==(const ItemBlock&) const = default;
};

template <>
struct JsonRecord<ItemBlock> {
  static constexpr std::string_view name = "struct ItemBlock";
  static constexpr auto fields = std::tuple{
      field("type", &ItemBlock::type),
      field("items", &ItemBlock::items),
  };
  static constexpr bool as_map = true;
};

struct ItemSet {
  std::string title;
  std::vector<int64_t> associatedChampions;
  std::vector<int64_t> associatedMaps;
  std::vector<ItemBlock> blocks;
  bool operator==(const ItemSet&) const = default;
};

template <>
struct JsonRecord<ItemSet> {
  static constexpr std::string_view name = "struct ItemSet";
  static constexpr auto fields = std::tuple{
      field("title", &ItemSet::title),
      field("associatedChampions", &ItemSet::associatedChampions),
      field("associatedMaps", &ItemSet::associatedMaps),
      field("blocks", &ItemSet::blocks),
  };
  static constexpr bool as_map = true;
};

}  // namespace korvane
