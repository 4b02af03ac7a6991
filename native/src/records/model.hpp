/*
 * Carries a build recommendation as plain data, with no calculation of its own. MlRecommendation
 * is the root and owns its item picks, which may carry adjustments per enemy, beside optional
 * parts for boots, anti-heal, spells and runes. A missing part is an empty optional and not a
 * record of zeros, so test the optional and do not look for zeros inside it. The helper chosen for
 * an entry in a JsonRecord (field, optional_field, omitted_field or null_field) settles how the
 * member is treated in JSON.
 */
#pragma once
// The answer of get_ml_recommendation: item build, boots and anti-heal timing,
// summoner spells and rune page, with its JSON form.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/json_record.hpp"

namespace korvane {

struct MatchupAdjustment {
  std::string enemyName;
  // Useless for telling enemies apart; match on enemyName instead.
  int64_t enemyChampionId = 0;  // always 0
  double winRateVsEnemy = 0;
  int64_t gamesVsEnemy = 0;
  double delta = 0;
  bool operator==(const MatchupAdjustment&) const = default;
};

template <>
struct JsonRecord<MatchupAdjustment> {
  static constexpr std::string_view name = "struct MatchupAdjustment";
  static constexpr auto fields = std::tuple{
      field("enemyName", &MatchupAdjustment::enemyName),
      field("enemyChampionId", &MatchupAdjustment::enemyChampionId),
      field("winRateVsEnemy", &MatchupAdjustment::winRateVsEnemy),
      field("gamesVsEnemy", &MatchupAdjustment::gamesVsEnemy),
      field("delta", &MatchupAdjustment::delta),
  };
};

// Equality is deep and exact: doubles are compared without tolerance, and matchupAdjustments is
// compared entry by entry, in order.
struct ItemRecommendation {
  int64_t itemId = 0;
  double winRate = 0;
  int64_t games = 0;
  double adjustedWinRate = 0;
  double confidenceScore = 0;
  // Holds no value for other picks, so test it first. It counts from 1: subtract 1 before using it
  // as an index.
  std::optional<uint32_t> slot;                                      // 1..6 for slot picks
  // Leave the optional unset when there is nothing to list; a present but empty vector is a
  // different state and would not compare equal to an absent one.
  std::optional<std::vector<MatchupAdjustment>> matchupAdjustments;  // never an empty list
  bool operator==(const ItemRecommendation&) const = default;
};

template <>
struct JsonRecord<ItemRecommendation> {
  static constexpr std::string_view name = "struct ItemRecommendation";
  // matchupAdjustments is the one member in this header bound with omitted_field; slot, although
  // optional too, uses optional_field. Keep the helpers apart, as they stand for different
  // treatment of an absent value.
  static constexpr auto fields = std::tuple{
      field("itemId", &ItemRecommendation::itemId),
      field("winRate", &ItemRecommendation::winRate),
      field("games", &ItemRecommendation::games),
      field("adjustedWinRate", &ItemRecommendation::adjustedWinRate),
      field("confidenceScore", &ItemRecommendation::confidenceScore),
      optional_field("slot", &ItemRecommendation::slot),
      omitted_field("matchupAdjustments", &ItemRecommendation::matchupAdjustments),
  };
};

struct BootsRecommendation {
  // A double, unlike the whole-number slot of ItemRecommendation, so it can lie between two slots;
  // a cast to an integer would cut 2.4 down to 2.
  double componentSlot = 0;
  // Boots can be advised without an upgrade, so check for a value before reading the id.
  std::optional<int64_t> upgradeId;
  double confidence = 0;
  bool operator==(const BootsRecommendation&) const = default;
};

template <>
struct JsonRecord<BootsRecommendation> {
  static constexpr std::string_view name = "struct BootsRecommendation";
  static constexpr auto fields = std::tuple{
      field("componentSlot", &BootsRecommendation::componentSlot),
      optional_field("upgradeId", &BootsRecommendation::upgradeId),
      field("confidence", &BootsRecommendation::confidence),
  };
};

// Shaped like the boots record, but the item id is not optional here and is 0 by default. Having
// no advice at all is expressed one level up, by an empty antiHeal.
struct AntiHealRecommendation {
  double componentSlot = 0;
  int64_t componentId = 0;
  double confidence = 0;
  bool operator==(const AntiHealRecommendation&) const = default;
};

template <>
struct JsonRecord<AntiHealRecommendation> {
  static constexpr std::string_view name = "struct AntiHealRecommendation";
  static constexpr auto fields = std::tuple{
      field("componentSlot", &AntiHealRecommendation::componentSlot),
      field("componentId", &AntiHealRecommendation::componentId),
      field("confidence", &AntiHealRecommendation::confidence),
  };
};

struct SummonerSpellRecommendation {
  // An ordered pair: {4, 14} and {14, 4} compare unequal though they hold the same two ids. Check
  // both orders where just the choice matters.
  std::pair<uint64_t, uint64_t> spells{0, 0};
  double winRate = 0;
  int64_t games = 0;
  double confidence = 0;
  double baseline = 0;
  bool operator==(const SummonerSpellRecommendation&) const = default;
};

template <>
struct JsonRecord<SummonerSpellRecommendation> {
  static constexpr std::string_view name = "struct SummonerSpellRecommendation";
  static constexpr auto fields = std::tuple{
      field("spells", &SummonerSpellRecommendation::spells),
      field("winRate", &SummonerSpellRecommendation::winRate),
      field("games", &SummonerSpellRecommendation::games),
      field("confidence", &SummonerSpellRecommendation::confidence),
      field("baseline", &SummonerSpellRecommendation::baseline),
  };
};

// games is a uint32_t here, while the item and spell records use int64_t; assigning a larger or
// negative count would wrap.
struct RuneRecommendation {
  uint32_t primaryStyle = 0;
  uint32_t secondaryStyle = 0;
  // No length is enforced for this list or for statShards, so check the size before indexing.
  std::vector<uint32_t> selections;
  std::vector<uint32_t> statShards;
  double winRate = 0;
  uint32_t games = 0;
  double confidence = 0;
  // False by default, so code that fills the record from a fallback has to set it explicitly.
  bool isFallback = false;
  bool operator==(const RuneRecommendation&) const = default;
};

template <>
struct JsonRecord<RuneRecommendation> {
  static constexpr std::string_view name = "struct RuneRecommendation";
  static constexpr auto fields = std::tuple{
      field("primaryStyle", &RuneRecommendation::primaryStyle),
      field("secondaryStyle", &RuneRecommendation::secondaryStyle),
      field("selections", &RuneRecommendation::selections),
      field("statShards", &RuneRecommendation::statShards),
      field("winRate", &RuneRecommendation::winRate),
      field("games", &RuneRecommendation::games),
      field("confidence", &RuneRecommendation::confidence),
      field("isFallback", &RuneRecommendation::isFallback),
  };
};

// The strings, lists and optional parts are held by value, so an answer can outlive the data it
// was built from.
struct MlRecommendation {
  int64_t championId = 0;
  std::string role;
  std::vector<std::string> enemies;
  std::vector<ItemRecommendation> recommendations;
  std::vector<int64_t> currentItems;
  std::optional<BootsRecommendation> boots;
  std::optional<AntiHealRecommendation> antiHeal;
  // "situational" and "counterBuild" are reserved keys, always written null.
  std::optional<SummonerSpellRecommendation> summonerSpells;
  std::optional<RuneRecommendation> runes;
  bool operator==(const MlRecommendation&) const = default;
};

template <>
struct JsonRecord<MlRecommendation> {
  static constexpr std::string_view name = "struct MlRecommendation";
  // Eleven keys for nine members: the two null_field entries have no member behind them. That is
  // why they name the record type explicitly, which the other helpers can deduce from the member
  // pointer.
  static constexpr auto fields = std::tuple{
      field("championId", &MlRecommendation::championId),
      field("role", &MlRecommendation::role),
      field("enemies", &MlRecommendation::enemies),
      field("recommendations", &MlRecommendation::recommendations),
      field("currentItems", &MlRecommendation::currentItems),
      optional_field("boots", &MlRecommendation::boots),
      optional_field("antiHeal", &MlRecommendation::antiHeal),
      null_field<MlRecommendation>("situational"),
      null_field<MlRecommendation>("counterBuild"),
      optional_field("summonerSpells", &MlRecommendation::summonerSpells),
      optional_field("runes", &MlRecommendation::runes),
  };
};

}  // namespace korvane
