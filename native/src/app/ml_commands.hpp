/*
 * Describes the arguments of one command together with the JSON field table that fills them, and
 * declares the function that answers it.
 */
#pragma once
// The get_ml_recommendation command.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "common/json_record.hpp"
#include "records/model.hpp"

namespace korvane {

// With enemy champion ids the context variant answers.
struct GetMlRecommendationArgs {
  int64_t championId = 0;
  std::string role;
  std::vector<std::string> enemies;
  std::vector<int64_t> currentItems;
  // Absent and empty differ: absent leads to recommend_items, while a present list, even an empty
  // one, leads to recommend_with_context.
  std::optional<std::vector<int64_t>> enemyChampionIds;
  // Has an effect only along with enemyChampionIds; without those ids the value is read from the
  // JSON and then not passed on.
  std::optional<std::string> gameState;
};

template <>
struct JsonRecord<GetMlRecommendationArgs> {
  static constexpr std::string_view name = "struct GetMlRecommendationArgs";
  static constexpr auto fields = std::tuple{
      field("championId", &GetMlRecommendationArgs::championId),
      field("role", &GetMlRecommendationArgs::role),
      field("enemies", &GetMlRecommendationArgs::enemies),
      field("currentItems", &GetMlRecommendationArgs::currentItems),
      optional_field("enemyChampionIds", &GetMlRecommendationArgs::enemyChampionIds),
      optional_field("gameState", &GetMlRecommendationArgs::gameState),
  };
};

// Six items from the recommender, read without a lock.
MlRecommendation get_ml_recommendation(AppState& s, const GetMlRecommendationArgs& args);

}  // namespace korvane
