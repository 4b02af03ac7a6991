#include "app/ml_commands.hpp"

#include "ml_recommender/recommend.hpp"

namespace korvane {

MlRecommendation get_ml_recommendation(const MlRecommender& recommender, int64_t championId, const std::string& role,
                                       const std::vector<std::string>& enemies,
                                       const std::vector<int64_t>& currentItems,
                                       const std::optional<std::vector<int64_t>>& enemyChampionIds,
                                       const std::optional<std::string>& gameState) {
  constexpr size_t kCount = 6;
  if (enemyChampionIds)
    return recommend_with_context(recommender, championId, role, enemies, currentItems, kCount, *enemyChampionIds,
                                  gameState);
  return recommend_items(recommender, championId, role, enemies, currentItems, kCount);
}

}  // namespace korvane
