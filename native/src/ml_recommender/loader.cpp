#include "ml_recommender/loader.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <utility>

#include "common/text.hpp"
#include "ml_recommender/model_file.hpp"

namespace korvane {
namespace {

std::filesystem::path utf8_path(const std::string& s) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

// Builds `out` from `in` entry by entry and releases `in`. Of several keys that
// give one number the first (in text order) survives, whole.
template <class V, class F>
std::map<uint32_t, std::invoke_result_t<F, V&&>> convert_keys(TextMap<V>&& in, F&& value) {
  std::map<uint32_t, std::invoke_result_t<F, V&&>> out;
  for (auto& [key, v] : in)
    if (auto id = convert_id_key(key)) out.emplace_hint(out.end(), *id, value(std::move(v)));
  TextMap<V>().swap(in);
  return out;
}

ItemStatsTable convert_items(TextMap<ItemStats>&& in) {
  return convert_keys(std::move(in), [](ItemStats&& s) { return s; });
}

SlotTable convert_slots(TextMap<TextMap<SlotItemStats>>&& in) {
  return convert_keys(std::move(in), [](TextMap<SlotItemStats>&& items) {
    return convert_keys(std::move(items), [](SlotItemStats&& s) { return s; });
  });
}

}  // namespace

std::optional<uint32_t> convert_id_key(std::string_view key) {
  if (key.starts_with('+')) key.remove_prefix(1);
  if (key.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(v);
}

Result<MlRecommender, RecommendationModelError> load_recommendation_model(const std::string& path) {
  using Kind = RecommendationModelError::Kind;
  std::ifstream file;
  file.rdbuf()->pubsetbuf(nullptr, 0);  // the reader's 8 KiB buffer is the only one
  errno = 0;
  file.open(utf8_path(path), std::ios::binary);
  if (!file.is_open()) {
    int e = errno;
    std::string why = e != 0 ? std::generic_category().message(e) : "the file could not be opened";
    return err(RecommendationModelError{Kind::FileNotFound, path + ": " + why});
  }
  file.exceptions(std::ios::badbit);  // read failures carry the system's text
  auto raw = read_raw_model(file);
  if (!raw) return err(RecommendationModelError{Kind::LoadFailed, std::move(raw).error()});
  RawModel& m = *raw;

  MlRecommender r;
  r.global = convert_items(std::move(m.stats.global));
  r.by_champion = convert_keys(std::move(m.stats.by_champion), convert_items);
  for (auto it = m.stats.by_matchup.begin(); it != m.stats.by_matchup.end(); it = m.stats.by_matchup.erase(it))
    r.by_matchup.emplace_hint(r.by_matchup.end(), it->first, convert_items(std::move(it->second)));
  for (auto it = m.item_sequences.begin(); it != m.item_sequences.end(); it = m.item_sequences.erase(it))
    r.item_sequences.emplace_hint(r.item_sequences.end(), it->first, convert_slots(std::move(it->second)));

  if (m.boots)
    r.boots.insert(m.boots->begin(), m.boots->end());
  else
    r.boots.insert(std::begin(kDefaultBootsIds), std::end(kDefaultBootsIds));

  if (!m.meta.champion_tags.empty())
    std::cout << fill("  v3.1 data loaded: {} champion tags, {} scaling factors\n",
                      {to_decimal(uint64_t{m.meta.champion_tags.size()}),
                       to_decimal(uint64_t{m.meta.champion_scaling_factors.size()})});

  r.threshold = m.threshold.value_or(kDefaultThreshold);
  r.boots_timing = std::move(m.boots_timing);
  r.anti_heal_timing = std::move(m.anti_heal_timing);
  r.summoner_spells = std::move(m.summoner_spells);
  r.runes = std::move(m.runes);
  r.champion_tags = std::move(m.meta.champion_tags);
  r.champion_scaling_factors = std::move(m.meta.champion_scaling_factors);
  return r;
}

}  // namespace korvane
