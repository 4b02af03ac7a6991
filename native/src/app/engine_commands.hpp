#pragma once
// The commands get_recommendation, get_gold_efficiency, get_optimal_build and
// test_engine; each holds `db` for its read. get_recommendation reads the item
// database only after the match database has opened and passed its table check.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "app/catalogue_commands.hpp"
#include "common/json_record.hpp"
#include "common/result.hpp"
#include "match_db/match_db.hpp"
#include "recommendation/recommendation.hpp"
#include "records/build.hpp"

namespace korvane {

struct GetRecommendationArgs {
  std::string champion;
  std::string role;
  std::vector<std::string> enemies;
};

template <>
struct JsonRecord<GetRecommendationArgs> {
  static constexpr std::string_view name = "struct GetRecommendationArgs";
  static constexpr auto fields = std::tuple{
      field("champion", &GetRecommendationArgs::champion),
      field("role", &GetRecommendationArgs::role),
      field("enemies", &GetRecommendationArgs::enemies),
  };
};

// The arguments are accepted but do not change the build.
struct GetOptimalBuildArgs {
  int32_t myChampionId = 0;
  std::vector<int32_t> enemyChampionIds;
};

template <>
struct JsonRecord<GetOptimalBuildArgs> {
  static constexpr std::string_view name = "struct GetOptimalBuildArgs";
  static constexpr auto fields = std::tuple{
      field("myChampionId", &GetOptimalBuildArgs::myChampionId),
      field("enemyChampionIds", &GetOptimalBuildArgs::enemyChampionIds),
  };
};

// The match database beside the project folder, opened for this call and its
// tables checked (no lock needed), then the recommendation over the item database.
Result<BuildRecommendation, std::string> get_recommendation(AppState& s, const GetRecommendationArgs& args);
// The two halves of get_recommendation.
Result<MatchDb, std::string> open_recommendation_match_db(const std::filesystem::path& match_db_path);
Result<BuildRecommendation, std::string> recommend_from_match_db(const MatchDb& match_db, const Database& db,
                                                                 const GetRecommendationArgs& args);

Result<float, std::string> get_gold_efficiency(AppState& s, ItemIdArgs args);
Result<OptimalBuild, std::string> get_optimal_build(AppState& s, const GetOptimalBuildArgs& args);
// "Generated build with {} items, total cost: {}" for the fixed build of get_optimal_build.
Result<std::string, std::string> test_engine(AppState& s);

}  // namespace korvane
