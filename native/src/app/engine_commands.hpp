#pragma once
// Bodies of the commands get_recommendation, get_gold_efficiency,
// get_optimal_build and test_engine. get_recommendation reads the item
// database only after the match database has opened and passed its table check.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database.hpp"
#include "match_db/match_db.hpp"
#include "recommendation/recommendation.hpp"
#include "records/build.hpp"

namespace korvane {

// The two halves of get_recommendation: the match database opened for this
// call and its tables checked (no lock needed), then the recommendation over
// the item database (the caller holds `db`).
Result<MatchDb, std::string> open_recommendation_match_db(const std::filesystem::path& match_db_path);
Result<BuildRecommendation, std::string> recommend_from_match_db(const MatchDb& match_db, const Database& db,
                                                                 const std::string& champion, const std::string& role,
                                                                 const std::vector<std::string>& enemies);

// Both halves in order.
Result<BuildRecommendation, std::string> get_recommendation(const std::filesystem::path& match_db_path,
                                                            const Database& db, const std::string& champion,
                                                            const std::string& role,
                                                            const std::vector<std::string>& enemies);

Result<float, std::string> get_gold_efficiency(const Database& db, int32_t itemId);

// The arguments are accepted but do not change the build.
Result<OptimalBuild, std::string> get_optimal_build(const Database& db, int32_t myChampionId,
                                                    const std::vector<int32_t>& enemyChampionIds);

// "Generated build with {} items, total cost: {}" for the fixed build of get_optimal_build.
Result<std::string, std::string> test_engine(const Database& db);

}  // namespace korvane
