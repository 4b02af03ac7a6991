#pragma once
// The JSON recommendation model: the records of the file as read, and the
// recommender's tables built from them.
#include <cstdint>
#include <map>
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

template <class T>
using TextMap = std::map<std::string, T>;

struct RawStats {
  TextMap<ItemStats> global;
  TextMap<TextMap<ItemStats>> by_champion;
  TextMap<TextMap<ItemStats>> by_matchup;
};

struct V31Meta {
  std::string version;
  std::string patch;
  std::string generated_at;
  TextMap<std::vector<std::string>> champion_tags;
  TextMap<double> champion_scaling_factors;
};

// The root record of the model file, as read.
struct RawModel {
  std::optional<uint32_t> version;
  std::optional<uint32_t> threshold;
  std::optional<std::vector<uint32_t>> boots;
  RawStats stats;
  V31Meta meta;
  TextMap<TextMap<TextMap<SlotItemStats>>> item_sequences;
  TextMap<BootsTimingData> boots_timing;
  TextMap<AntiHealTimingData> anti_heal_timing;
  TextMap<SummonerSpellEntry> summoner_spells;
  TextMap<RuneEntry> runes;
};

using ItemStatsTable = std::map<uint32_t, ItemStats>;
using SlotTable = std::map<uint32_t, std::map<uint32_t, SlotItemStats>>;  // slot -> item -> stats

// Built once at start-up; read without a lock afterwards.
struct MlRecommender {
  ItemStatsTable global;
  std::map<uint32_t, ItemStatsTable> by_champion;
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
