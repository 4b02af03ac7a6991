/*
 * Describes one recommendation answer as plain values, with MlRecommendation at the top owning the
 * other records. Optional parts tell "no advice" apart from advice whose numbers are zero. The
 * records compare member by member, and write_ml_recommendation turns the whole tree into JSON
 * text.
 */
#pragma once
// The answer of get_ml_recommendation: item build, boots and anti-heal timing,
// summoner spells and rune page, with its JSON form.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

struct MatchupAdjustment {
  std::string enemyName;
  int64_t enemyChampionId = 0;  // always 0
  double winRateVsEnemy = 0;
  int64_t gamesVsEnemy = 0;
  double delta = 0;
  // Compares the doubles exactly, with no tolerance, so results that differ by rounding are
  // unequal and a NaN makes a record unequal even to itself. The same holds for the other records
  // here.
  bool operator==(const MatchupAdjustment&) const = default;
};

struct ItemRecommendation {
  int64_t itemId = 0;
  double winRate = 0;
  int64_t games = 0;
  double adjustedWinRate = 0;
  double confidenceScore = 0;
  std::optional<uint32_t> slot;                                      // 1..6 for slot picks
  // Absence is the way to say there are no adjustments, because the writer then leaves the key
  // out.
  std::optional<std::vector<MatchupAdjustment>> matchupAdjustments;  // never an empty list
  bool operator==(const ItemRecommendation&) const = default;
};

struct BootsRecommendation {
  double componentSlot = 0;
  // Without a value the boots advice still stands, with its slot and confidence; just the upgrade
  // is open.
  std::optional<int64_t> upgradeId;
  double confidence = 0;
  bool operator==(const BootsRecommendation&) const = default;
};

struct AntiHealRecommendation {
  double componentSlot = 0;
  int64_t componentId = 0;
  double confidence = 0;
  bool operator==(const AntiHealRecommendation&) const = default;
};

struct SummonerSpellRecommendation {
  // The order counts in comparisons: {4, 14} and {14, 4} are different values.
  std::pair<uint64_t, uint64_t> spells{0, 0};
  double winRate = 0;
  int64_t games = 0;
  double confidence = 0;
  double baseline = 0;
  bool operator==(const SummonerSpellRecommendation&) const = default;
};

struct RuneRecommendation {
  uint32_t primaryStyle = 0;
  uint32_t secondaryStyle = 0;
  std::vector<uint32_t> selections;
  std::vector<uint32_t> statShards;
  double winRate = 0;
  uint32_t games = 0;
  double confidence = 0;
  bool isFallback = false;
  bool operator==(const RuneRecommendation&) const = default;
};

struct MlRecommendation {
  int64_t championId = 0;
  std::string role;
  std::vector<std::string> enemies;
  // Comparison is by position, so the same items in another order make a different answer.
  std::vector<ItemRecommendation> recommendations;
  std::vector<int64_t> currentItems;
  std::optional<BootsRecommendation> boots;
  std::optional<AntiHealRecommendation> antiHeal;
  // "situational" and "counterBuild" are reserved keys, always written null.
  std::optional<SummonerSpellRecommendation> summonerSpells;
  std::optional<RuneRecommendation> runes;
  bool operator==(const MlRecommendation&) const = default;
};

std::string write_ml_recommendation(const MlRecommendation& r);

}  // namespace korvane
