#pragma once
// Item-category advice against an enemy's threat class at a gold difference, read
// from the pre-aggregated statistics in threat_stats.db.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "common/sqlite.hpp"
#include "records/threat_recommendation.hpp"

namespace korvane {

// The connection serialises its own statements; callers still hold a lock
// around one whole recommendation.
struct ThreatRecommender {
  sqlite::Db connection;
  std::map<std::string, std::string> category_names;
  std::map<std::string, std::string> threat_class_names;
  std::map<std::string, std::string> gold_bucket_names;
};

// Opens an existing statistics file read-only; a missing file is an error and
// is never created. No table is checked here.
Result<ThreatRecommender, sqlite::Error> open_threat_recommender(std::string_view path);

// gold_diff: the player's gold minus the enemy's. Never fails: statements that
// fail fall through to the next evidence level.
ThreatRecommendation recommend_for_threat(const ThreatRecommender& rec, std::string_view role,
                                          std::string_view enemy_archetype, int32_t gold_diff);

// The threat class key from champion class tags (exact, order-free).
std::string classify_threat_archetype(const std::vector<std::string>& tags);

// "behind_2k" ... "ahead_2k".
std::string_view gold_bucket_key(int32_t gold_diff);
// "significantly behind" ... "significantly ahead".
std::string_view gold_phrase(int32_t gold_diff);

}  // namespace korvane
