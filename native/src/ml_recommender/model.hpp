/*
 * Holds the data on both sides of loading. The raw records mirror the JSON, and a JsonRecord
 * specialization for each one binds its keys to members, which is what drives the generic reader.
 * The raw model is a template over its map type, so one definition serves both text keys and
 * converted ids. The loader moves the tables of the id form into MlRecommender. From then on the
 * tables are plain sorted maps to search, and the legendary filter is the part built to be
 * replaced while other threads read it.
 */
#pragma once
// The JSON recommendation model: the records of the file as read, and the
// recommender's tables built from them.
#include <atomic>
#include <boost/container/flat_map.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/json_record.hpp"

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
  // Empty when the key is missing or null; the other two keys must be present.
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
  // The file must give exactly two integers: [4] fails as invalid length 1 and [4, 14, 7] as
  // invalid length 3.
  std::pair<uint32_t, uint32_t> spells{0, 0};
  double win_rate = 0;
  uint32_t games = 0;
  bool operator==(const SummonerSpellData&) const = default;
};

struct SummonerSpellEntry {
  // The trailing underscore is needed because default is a C++ keyword.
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
  // Set before reading, so a record without "stat_shards" keeps these three ids. A list in the
  // file replaces them whole, since the reader clears the vector first; [] therefore leaves none.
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
// The comparator is transparent, so a lookup can take a string_view without building a
// std::string.
template <class T>
using TextMap = FlatMap<std::string, T>;
// Two texts can convert to one id: "07" and "7" both give 7. The reader then keeps the entry with
// the smallest text, here "07", whichever came first in the file.
template <class T>
using IdMap = FlatMap<uint32_t, T>;

// The statistic tables with their id keys as given (TextMap) or converted
// (IdMap).
template <template <class> class IdKeyed>
struct BasicRawStats {
  IdKeyed<ItemStats> global;
  // An outer key that does not convert drops its whole inner table; a bad inner key drops just
  // that one entry.
  IdKeyed<IdKeyed<ItemStats>> by_champion;
  // The outer key stays text in both forms, so a matchup is kept whatever its name.
  TextMap<IdKeyed<ItemStats>> by_matchup;
};

// Reading into IdRawModel checks and skips the three texts, so they stay empty there;
// read_raw_model fills them.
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
  // Optional so that an explicit 0 in the file stays 0 and the loader's default applies just to a
  // missing or null key.
  std::optional<uint32_t> threshold;
  std::optional<std::vector<uint32_t>> boots;
  BasicRawStats<IdKeyed> stats;
  V31Meta meta;
  // With IdMap this is the same type as MlRecommender::item_sequences, which lets the loader move
  // the table over as it is.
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

// The file's records as read: keys in table order with their kinds. Records
// come only as objects.
template <>
struct JsonRecord<ItemStats> {
  // Passed to the reader as the expected kind, so it shows up in the error when the value is not
  // an object.
  static constexpr std::string_view name = "struct ItemStats";
  static constexpr bool allow_array = false;
  // The order matters: a field's position is its bit in the reader's masks, and of several missing
  // required keys the first listed is reported. An empty object {} here fails on "wins", not
  // "games".
  static constexpr auto fields = std::tuple{field("wins", &ItemStats::wins), field("games", &ItemStats::games)};
};
template <>
struct JsonRecord<SlotItemStats> {
  static constexpr std::string_view name = "struct SlotItemStats";
  static constexpr bool allow_array = false;
  static constexpr auto fields = std::tuple{field("wr", &SlotItemStats::wr), field("n", &SlotItemStats::n)};
};
template <>
struct JsonRecord<BootsTimingData> {
  static constexpr std::string_view name = "struct BootsTimingData";
  static constexpr bool allow_array = false;
  static constexpr auto fields = std::tuple{field("component_slot", &BootsTimingData::component_slot),
                                            optional_field("best_upgrade", &BootsTimingData::best_upgrade),
                                            field("games", &BootsTimingData::games)};
};
template <>
struct JsonRecord<AntiHealTimingData> {
  static constexpr std::string_view name = "struct AntiHealTimingData";
  static constexpr bool allow_array = false;
  static constexpr auto fields = std::tuple{field("component_slot", &AntiHealTimingData::component_slot),
                                            optional_field("component_id", &AntiHealTimingData::component_id),
                                            field("games", &AntiHealTimingData::games)};
};
template <>
struct JsonRecord<SummonerSpellData> {
  static constexpr std::string_view name = "struct SummonerSpellData";
  static constexpr bool allow_array = false;
  static constexpr auto fields =
      std::tuple{field("spells", &SummonerSpellData::spells), field("win_rate", &SummonerSpellData::win_rate),
                 field("games", &SummonerSpellData::games)};
};
template <>
struct JsonRecord<SummonerSpellEntry> {
  static constexpr std::string_view name = "struct SummonerSpellEntry";
  static constexpr bool allow_array = false;
  // A defaulted key may be absent but not null: "alternatives": null is a fault because the reader
  // wants a list there. An optional_field accepts both.
  static constexpr auto fields = std::tuple{field("default", &SummonerSpellEntry::default_),
                                            defaulted_field("alternatives", &SummonerSpellEntry::alternatives)};
};
template <>
struct JsonRecord<RuneData> {
  static constexpr std::string_view name = "struct RuneData";
  static constexpr bool allow_array = false;
  static constexpr auto fields = std::tuple{
      field("primary_style", &RuneData::primary_style), field("secondary_style", &RuneData::secondary_style),
      field("selections", &RuneData::selections),       defaulted_field("stat_shards", &RuneData::stat_shards),
      field("win_rate", &RuneData::win_rate),           field("games", &RuneData::games)};
};
template <>
struct JsonRecord<RuneEntry> {
  static constexpr std::string_view name = "struct RuneEntry";
  static constexpr bool allow_array = false;
  static constexpr auto fields =
      std::tuple{field("default", &RuneEntry::default_), defaulted_field("alternatives", &RuneEntry::alternatives)};
};
template <>
struct JsonRecord<V31Meta> {
  static constexpr std::string_view name = "struct V31Meta";
  static constexpr bool allow_array = false;
  // The three texts are required once "meta" is given at all, even when the reader is going to
  // skip their contents.
  static constexpr auto fields = std::tuple{
      field("version", &V31Meta::version), field("patch", &V31Meta::patch),
      field("generated_at", &V31Meta::generated_at), defaulted_field("champion_tags", &V31Meta::champion_tags),
      defaulted_field("champion_scaling_factors", &V31Meta::champion_scaling_factors)};
};
template <template <class> class IdKeyed>
struct JsonRecord<BasicRawStats<IdKeyed>> {
  using S = BasicRawStats<IdKeyed>;
  // Both instantiations share this text, so error messages do not depend on which map type is
  // being filled.
  static constexpr std::string_view name = "struct RawStats";
  static constexpr bool allow_array = false;
  static constexpr auto fields =
      std::tuple{defaulted_field("global", &S::global), defaulted_field("by_champion", &S::by_champion),
                 defaulted_field("by_matchup", &S::by_matchup)};
};
template <template <class> class IdKeyed>
struct JsonRecord<BasicRawModel<IdKeyed>> {
  using M = BasicRawModel<IdKeyed>;
  static constexpr std::string_view name = "struct RawModel";
  static constexpr bool allow_array = false;
  // No key is required, so {} reads as a model with empty tables. A new key needs a member and a
  // line here, and the reader's 32-bit masks limit a record to 32 keys.
  static constexpr auto fields = std::tuple{
      optional_field("version", &M::version),
      optional_field("threshold", &M::threshold),
      optional_field("boots", &M::boots),
      defaulted_field("stats", &M::stats),
      defaulted_field("meta", &M::meta),
      defaulted_field("item_sequences", &M::item_sequences),
      defaulted_field("boots_timing", &M::boots_timing),
      defaulted_field("anti_heal_timing", &M::anti_heal_timing),
      defaulted_field("summoner_spells", &M::summoner_spells),
      defaulted_field("runes", &M::runes),
  };
};

using ItemStatsTable = IdMap<ItemStats>;
using SlotTable = IdMap<IdMap<SlotItemStats>>;  // slot -> item -> stats

// The legendary-item ids that recommendations may name: a set replaced whole
// (after an item sync) while other threads read it. A reader takes one snapshot
// per recommendation. An empty set filters nothing.
class LegendaryFilter {
 public:
  using Ids = std::unordered_set<int32_t>;

  LegendaryFilter() = default;
  // std::atomic cannot be copied, so the copy takes the current pointer, and both filters share
  // one const set until either is replaced. Declaring this also suppresses the implicit move, so
  // moving a recommender leaves the source's filter usable.
  LegendaryFilter(const LegendaryFilter& o) : ids_(o.snapshot()) {}
  LegendaryFilter& operator=(const LegendaryFilter& o) {
    ids_.store(o.snapshot());
    return *this;
  }
  LegendaryFilter& operator=(Ids ids) {
    replace(std::move(ids));
    return *this;
  }

  // The returned pointer keeps its set alive even if replace() swaps in another meanwhile, so a
  // reader can finish with it without a lock.
  std::shared_ptr<const Ids> snapshot() const { return ids_.load(); }
  // Safe beside readers; a synchronised cell, so usable on a const recommender.
  void replace(Ids ids) const { ids_.store(std::make_shared<const Ids>(std::move(ids))); }
  // This and size() each load their own snapshot, so two calls may see different sets. Hold one
  // snapshot() when the answers must agree.
  bool empty() const { return snapshot()->empty(); }
  size_t size() const { return snapshot()->size(); }

 private:
  // Never null: it starts with an empty set, and each store puts in a newly made set or another
  // filter's snapshot. empty() and size() rely on this when they dereference it. It is mutable so
  // that the const replace() can store.
  mutable std::atomic<std::shared_ptr<const Ids>> ids_{std::make_shared<const Ids>()};
};

// Built once at start-up; its tables are read without a lock afterwards.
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
  // The same value as kDefaultThreshold, for a recommender filled without the loader, which
  // overwrites it.
  uint32_t threshold = 10;
  // Ids here are int32_t while the item tables have uint32_t keys, so checking a table's item
  // against the set involves a conversion.
  LegendaryFilter legendary_item_ids;
};

struct RecommendationModelError {
  enum class Kind { LoadFailed, FileNotFound };
  Kind kind = Kind::LoadFailed;
  std::string detail;
  std::string message() const {
    // For example, a missing m.json on Linux reads "Model file not found: m.json: No such file or
    // directory", the path and reason coming from the loader's detail.
    return (kind == Kind::LoadFailed ? "Failed to load model: " : "Model file not found: ") + detail;
  }
};

}  // namespace korvane
