/*
 * Answers one recommendation request by passing its fields to the recommender held in the
 * application state, with enemy champion ids deciding which of two functions answers.
 */
#include "app/ml_commands.hpp"

#include "ml_recommender/recommend.hpp"

namespace korvane {

MlRecommendation get_ml_recommendation(AppState& s, const GetMlRecommendationArgs& args) {
  constexpr size_t kCount = 6;
  // The test is for presence, so an empty id list still picks the context function.
  if (args.enemyChampionIds)
    return recommend_with_context(s.ml_recommender, args.championId, args.role, args.enemies, args.currentItems, kCount,
                                  *args.enemyChampionIds, args.gameState);
  return recommend_items(s.ml_recommender, args.championId, args.role, args.enemies, args.currentItems, kCount);
}

}  // namespace korvane
