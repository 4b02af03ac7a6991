#pragma once
// The JSON recommendation model: the records of the file as read, and the
// recommender's tables built from them.
#include <boost/container/flat_map.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace korvane {

struct ItemStats {
  uint32_t wins = 0;
  uint32_t games = 0;
  bool operator==(const ItemStats&) const = default;
};

struct SlotItemStats {
  double wr = 0;
  uint32_t n = 0;
  bool operator==(const SlotItemStats&) const = default;
};

struct BootsTimingData {
  double component_slot = 0;
  std::optional<uint32_t> best_upgrade;
  uint32_t games = 0;
  bool operator==(const BootsTimingData&) const = default;
};

struct AntiHealTimingData {
  double component_slot = 0;
  std::optional<uint32_t> component_id;
  uint32_t games = 0;
  bool operator==(const AntiHealTimingData&) const = default;
};

struct SummonerSpellData {
  std::pair<uint32_t, uint32_t> spells{0, 0};
  double win_rate = 0;
  uint32_t games = 0;
  bool operator==(const SummonerSpellData&) const = default;
};

struct SummonerSpellEntry {
  SummonerSpellData default_;  // key "default"
  std::vector<SummonerSpellData> alternatives;
  bool operator==(const SummonerSpellEntry&) const = default;
};

inline std::vector<uint32_t> default_stat_shards() {
  return {5008, 5008, 5011};
}

struct RuneData {
  uint32_t primary_style = 0;
  uint32_t secondary_style = 0;
  std::vector<uint32_t> selections;
  std::vector<uint32_t> stat_shards = default_stat_shards();
  double win_rate = 0;
  uint32_t games = 0;
  bool operator==(const RuneData&) const = default;
};

struct RuneEntry {
  RuneData default_;  // key "default"
  std::vector<RuneData> alternatives;
  bool operator==(const RuneEntry&) const = default;
};

// Sorted vectors, built once and then only searched.
template <class K, class V>
using FlatMap = boost::container::flat_map<K, V, std::less<>, std::vector<std::pair<K, V>>>;
template <class T>
using TextMap = FlatMap<std::string, T>;
template <class T>
using IdMap = FlatMap<uint32_t, T>;

// The statistic tables with their id keys as given (TextMap) or converted
// (IdMap).
template <template <class> class IdKeyed>
struct BasicRawStats {
  IdKeyed<ItemStats> global;
  IdKeyed<IdKeyed<ItemStats>> by_champion;
  TextMap<IdKeyed<ItemStats>> by_matchup;
};

struct V31Meta {
  std::string version;
  std::string patch;
  std::string generated_at;
  TextMap<std::vector<std::string>> champion_tags;
  TextMap<double> champion_scaling_factors;
};

template <template <class> class IdKeyed>
struct BasicRawModel {
  std::optional<uint32_t> version;
  std::optional<uint32_t> threshold;
  std::optional<std::vector<uint32_t>> boots;
  BasicRawStats<IdKeyed> stats;
  V31Meta meta;
  TextMap<IdKeyed<IdKeyed<SlotItemStats>>> item_sequences;
  TextMap<BootsTimingData> boots_timing;
  TextMap<AntiHealTimingData> anti_heal_timing;
  TextMap<SummonerSpellEntry> summoner_spells;
  TextMap<RuneEntry> runes;
};

// The root record of the model file, as read.
using RawStats = BasicRawStats<TextMap>;
using RawModel = BasicRawModel<TextMap>;
// The same with the item, champion and slot keys converted to ids while
// reading; entries whose keys do not convert are left out.
using IdRawModel = BasicRawModel<IdMap>;

using ItemStatsTable = IdMap<ItemStats>;
using SlotTable = IdMap<IdMap<SlotItemStats>>;  // slot -> item -> stats

// Built once at start-up; read without a lock afterwards.
struct MlRecommender {
  ItemStatsTable global;
  IdMap<ItemStatsTable> by_champion;
  TextMap<ItemStatsTable> by_matchup;
  TextMap<SlotTable> item_sequences;
  std::unordered_set<uint32_t> boots;
  TextMap<BootsTimingData> boots_timing;
  TextMap<AntiHealTimingData> anti_heal_timing;
  TextMap<SummonerSpellEntry> summoner_spells;
  TextMap<RuneEntry> runes;
  TextMap<std::vector<std::string>> champion_tags;
  TextMap<double> champion_scaling_factors;
  uint32_t threshold = 10;
  std::unordered_set<int32_t> legendary_item_ids;  // empty: no filtering
};

struct RecommendationModelError {
  enum class Kind { LoadFailed, FileNotFound };
  Kind kind = Kind::LoadFailed;
  std::string detail;
  std::string message() const {
    return (kind == Kind::LoadFailed ? "Failed to load model: " : "Model file not found: ") + detail;
  }
};

}  // namespace korvane
