#pragma once
// Loading the recommendation model file into the recommender's tables.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "ml_recommender/model.hpp"

namespace korvane {

// The boots ids used when the model names none.
inline constexpr uint32_t kDefaultBootsIds[] = {3006, 3009, 3020, 3047, 3111, 3117, 3158,
                                                3170, 3171, 3172, 3173, 3174, 3175, 3176};
inline constexpr uint32_t kDefaultThreshold = 10;

// A numeric map key: at most one leading '+', then ASCII digits (leading zeros
// allowed), at most 4294967295. Anything else gives none.
std::optional<uint32_t> convert_id_key(std::string_view key);

// Opens and reads the model at `path` and builds the recommender: id keys
// converted (entries whose keys do not convert are dropped), default boots and
// threshold, an empty legendary filter. Prints the champion-data line on
// standard output when the model has champion tags.
Result<MlRecommender, RecommendationModelError> load_recommendation_model(const std::string& path);

}  // namespace korvane
