/*
 * Builds a recommender from a model path. The file is opened, parsed by read_id_model, and its
 * tables are moved, not copied, into the result. An open that fails becomes FileNotFound whatever
 * its cause, while a parse error becomes LoadFailed with the reader's own text.
 */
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

// The u8string makes the path constructor take the bytes as UTF-8; from a plain std::string,
// Windows would decode them by the active code page.
std::filesystem::path utf8_path(const std::string& s) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

}  // namespace

std::optional<uint32_t> convert_id_key(std::string_view key) {
  IdKey k;
  k.append(key.data(), key.data() + key.size());
  return k.id();
}

Result<MlRecommender, RecommendationModelError> load_recommendation_model(const std::string& path) {
  using Kind = RecommendationModelError::Kind;
  std::ifstream file;
  file.rdbuf()->pubsetbuf(nullptr, 0);  // the reader's 8 KiB buffer is the only one
  // Cleared first so that a value left by an earlier call is not reported as the reason for this
  // failure.
  errno = 0;
  file.open(utf8_path(path), std::ios::binary);
  if (!file.is_open()) {
    int e = errno;
    std::string why = e != 0 ? std::generic_category().message(e) : "the file could not be opened";
    return err(RecommendationModelError{Kind::FileNotFound, path + ": " + why});
  }
  file.exceptions(std::ios::badbit);  // read failures carry the system's text
  // the id keys are converted as they are read
  KORVANE_TRY(IdRawModel m, read_id_model(file).transform_error([](std::string e) {
    return RecommendationModelError{Kind::LoadFailed, std::move(e)};
  }));

  MlRecommender r;
  r.global = std::move(m.stats.global);
  r.by_champion = std::move(m.stats.by_champion);
  r.by_matchup = std::move(m.stats.by_matchup);
  r.item_sequences = std::move(m.item_sequences);

  // A list that is present replaces the defaults even when empty: "boots": [] gives no boots,
  // while a missing or null key gives the defaults.
  if (m.boots)
    r.boots.insert(m.boots->begin(), m.boots->end());
  else
    r.boots.insert(std::begin(kDefaultBootsIds), std::end(kDefaultBootsIds));

  // Must run before the two tables are moved out below.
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
