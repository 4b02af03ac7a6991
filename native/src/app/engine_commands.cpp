/*
 * Computes item builds in two ways. The fixed build uses the item catalogue alone and serves both
 * get_optimal_build and test_engine. The recommendation combines the catalogue with champion
 * damage profiles and matchups from the match database, which is opened and checked first. Errors
 * of either database are turned into message text on the way out.
 */
#include "app/engine_commands.hpp"

#include <map>
#include <utility>

#include "app/resources.hpp"
#include "common/text.hpp"

namespace korvane {
namespace {

// Indexes the items by id. When an id comes twice the later item replaces the earlier one, so two
// items with id 7 leave one entry.
ItemMap to_item_map(std::vector<Item> items) {
  ItemMap out;
  for (auto& item : items) {
    const int32_t id = item.id;
    out.insert_or_assign(id, std::move(item));
  }
  return out;
}

// No own or enemy items, 20000 gold, legendary items of 2000 gold or more.
Result<OptimalBuild, std::string> default_build(const Database& db) {
  KORVANE_TRY(auto items, list_items(db).transform_error(&DbError::message));
  BuildConstraints constraints;
  constraints.gold_budget = 20000;
  constraints.min_item_gold = 2000;
  return optimize_build(to_item_map(std::move(items)), StatGoldValues{}, {}, {}, constraints);
}

}  // namespace

Result<MatchDb, std::string> open_recommendation_match_db(const std::filesystem::path& match_db_path) {
  auto match_db = open_match_db(match_db_path);
  // A failed open and a database without its tables get different texts, since each tells the user
  // another step to take.
  if (!match_db) return err(fill("Match database error: {}. Run data sync first.", {match_db.error().message()}));
  KORVANE_TRY(const bool tables, has_required_tables(*match_db).transform_error(&MatchDbError::message));
  if (!tables)
    return err(
        std::string("Match database missing required tables. Run: sqlite3 data/matches.db < data/aggregation.sql"));
  return std::move(*match_db);
}

Result<BuildRecommendation, std::string> recommend_from_match_db(const MatchDb& match_db, const Database& db,
                                                                 const GetRecommendationArgs& args) {
  KORVANE_TRY(auto items, list_items(db).transform_error(&DbError::message));
  // An empty catalogue is a rejection here, before any profile is read, so the user is told to
  // sync instead of getting a build made from nothing.
  if (items.empty()) return err(std::string("No items in database. Click 'Sync Items' first."));
  const ItemMap item_map = to_item_map(std::move(items));

  KORVANE_TRY(auto profiles, get_champion_damage_profiles(match_db, 5).transform_error(&MatchDbError::message));
  DamageProfileMap profile_map;
  for (auto& p : profiles) {
    // The name is copied out before the move, which may leave p.champion_name empty.
    std::string name = p.champion_name;
    profile_map.insert_or_assign(std::move(name), std::move(p));
  }

  RecommendationConfig config;
  config.max_items = 3;
  config.min_matchup_games = 2;
  config.popular_weight = 0.5f;
  return recommend_build(args.champion, args.role, args.enemies, match_db, item_map, profile_map, config);
}

Result<BuildRecommendation, std::string> get_recommendation(AppState& s, const GetRecommendationArgs& args) {
  // Opened before `db` is locked, so a missing or incomplete match database is rejected without
  // waiting for the item database or holding up its other users.
  KORVANE_TRY(const auto& match_db, open_recommendation_match_db(resolve_data_paths(s.settings.project_dir)));
  auto db = s.db.lock();
  return recommend_from_match_db(match_db, *db, args);
}

Result<float, std::string> get_gold_efficiency(AppState& s, ItemIdArgs args) {
  auto db = s.db.lock();
  // Two levels to tell apart: a failed read returns here with the database's message, while a read
  // that finds no such item yields an empty optional and the text below.
  KORVANE_TRY(const auto& item, get_item_by_id(*db, args.itemId).transform_error(&DbError::message));
  if (!item) return err(fill("Item {} not found", {to_decimal(args.itemId)}));
  return gold_efficiency(StatGoldValues{}, *item);
}

Result<OptimalBuild, std::string> get_optimal_build(AppState& s, const GetOptimalBuildArgs&) {
  auto db = s.db.lock();
  return default_build(*db);
}

Result<std::string, std::string> test_engine(AppState& s) {
  auto db = s.db.lock();
  // Runs the same build as get_optimal_build, so a failure there is this command's rejection as
  // well.
  KORVANE_TRY(const auto& build, default_build(*db));
  return fill("Generated build with {} items, total cost: {}",
              {to_decimal(uint64_t{build.items.size()}), to_decimal(build.total_cost)});
}

}  // namespace korvane
