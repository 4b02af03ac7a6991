#pragma once
// Body of the get_ml_recommendation command.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ml_recommender/model.hpp"
#include "records/model.hpp"

namespace korvane {

// Six items; with enemy champion ids the context variant answers.
MlRecommendation get_ml_recommendation(const MlRecommender& recommender, int64_t championId, const std::string& role,
                                       const std::vector<std::string>& enemies,
                                       const std::vector<int64_t>& currentItems,
                                       const std::optional<std::vector<int64_t>>& enemyChampionIds,
                                       const std::optional<std::string>& gameState);

}  // namespace korvane
