/*
 * Describes what goes into the enemy threat analysis and what comes out. An enemy arrives as a
 * ThreatAnalysisInput; the answer is a ThreatAnalysis, which divides EnemyThreat records into one
 * primary, a secondary list and a low-threat list and adds a summary of the team. The structs just
 * hold values: nothing here computes or checks a score, tier or ratio, so whoever fills them must
 * keep them consistent.
 */
#pragma once
// The enemy threat analysis across the command bridge: the `enemies` argument
// of get_threat_analysis and the answer records, with their JSON forms.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json_record.hpp"

namespace korvane {

// Close to EnemyState of the live snapshot, but kills, deaths and assists lie flat here, and cs
// and level are absent, so a snapshot entry has to be converted field by field.
struct ThreatAnalysisInput {
  int32_t championId = 0;
  std::string championName;
  std::string position;
  int32_t kills = 0;
  int32_t deaths = 0;
  int32_t assists = 0;
  int32_t estimatedGold = 0;
  std::vector<int32_t> items;
  bool operator==(const ThreatAnalysisInput&) const = default;
};

template <>
struct JsonRecord<ThreatAnalysisInput> {
  static constexpr std::string_view name = "struct ThreatAnalysisInput";
  static constexpr auto fields = std::tuple{
      field("championId", &ThreatAnalysisInput::championId),
      field("championName", &ThreatAnalysisInput::championName),
      field("position", &ThreatAnalysisInput::position),
      field("kills", &ThreatAnalysisInput::kills),
      field("deaths", &ThreatAnalysisInput::deaths),
      field("assists", &ThreatAnalysisInput::assists),
      field("estimatedGold", &ThreatAnalysisInput::estimatedGold),
      field("items", &ThreatAnalysisInput::items),
  };
};

enum class ThreatTier { Fed, Even, Behind };

template <>
struct JsonEnum<ThreatTier> {
  // These lower-case texts are the JSON form of the tier; renaming an enumerator leaves them
  // unchanged.
  static constexpr std::array values = {
      std::pair{ThreatTier::Fed, std::string_view("fed")},
      std::pair{ThreatTier::Even, std::string_view("even")},
      std::pair{ThreatTier::Behind, std::string_view("behind")},
  };
};

// Nothing forces the three ratios to add up to 1. In a default profile they are all 0, so guard
// any division by their sum.
struct DamageProfile {
  double physicalRatio = 0;
  double magicRatio = 0;
  double trueRatio = 0;
  bool isBurst = false;
  bool isHealer = false;
  bool isShielder = false;
  bool operator==(const DamageProfile&) const = default;
};

template <>
struct JsonRecord<DamageProfile> {
  static constexpr std::string_view name = "struct DamageProfile";
  static constexpr auto fields = std::tuple{
      field("physicalRatio", &DamageProfile::physicalRatio), field("magicRatio", &DamageProfile::magicRatio),
      field("trueRatio", &DamageProfile::trueRatio),         field("isBurst", &DamageProfile::isBurst),
      field("isHealer", &DamageProfile::isHealer),           field("isShielder", &DamageProfile::isShielder),
  };
};

// Has no operator==, and neither do the records below, so compare answers member by member.
struct EnemyThreat {
  // Wider than the int32_t id of the input: copying from there keeps the value, while copying back
  // can narrow it.
  int64_t championId = 0;
  std::string championName;
  double threatScore = 0;
  // The initialiser matters: Fed is the enumerator with value 0, so without it a value-initialised
  // record would start as Fed.
  ThreatTier threatTier = ThreatTier::Even;
  std::optional<std::string> buildCluster;
  DamageProfile damageProfile;
  std::vector<std::string> tags;
  // Starts at 1.0 while the other numbers start at 0, so do not clear a record by zeroing it.
  double scalingFactor = 1.0;
};

template <>
struct JsonRecord<EnemyThreat> {
  static constexpr std::string_view name = "struct EnemyThreat";
  static constexpr auto fields = std::tuple{
      field("championId", &EnemyThreat::championId),
      field("championName", &EnemyThreat::championName),
      field("threatScore", &EnemyThreat::threatScore),
      field("threatTier", &EnemyThreat::threatTier),
      optional_field("buildCluster", &EnemyThreat::buildCluster),
      field("damageProfile", &EnemyThreat::damageProfile),
      field("tags", &EnemyThreat::tags),
      field("scalingFactor", &EnemyThreat::scalingFactor),
  };
};

// The counts are independent members: nothing here ties them to one another or to the number of
// enemies.
struct TeamComposition {
  uint32_t physicalCount = 0;
  uint32_t magicCount = 0;
  uint32_t tankCount = 0;
  bool hasHealing = false;
  bool hasShielding = false;
  std::string dominantDamage;
};

template <>
struct JsonRecord<TeamComposition> {
  static constexpr std::string_view name = "struct TeamComposition";
  static constexpr auto fields = std::tuple{
      field("physicalCount", &TeamComposition::physicalCount),
      field("magicCount", &TeamComposition::magicCount),
      field("tankCount", &TeamComposition::tankCount),
      field("hasHealing", &TeamComposition::hasHealing),
      field("hasShielding", &TeamComposition::hasShielding),
      field("dominantDamage", &TeamComposition::dominantDamage),
  };
};

// To visit everyone in the answer, take primary if it has a value and then walk both lists; the
// lists alone leave out the primary slot.
struct ThreatAnalysis {
  std::optional<EnemyThreat> primary;  // none without enemies
  std::vector<EnemyThreat> secondary;
  std::vector<EnemyThreat> lowThreat;
  TeamComposition teamComposition;
};

template <>
struct JsonRecord<ThreatAnalysis> {
  static constexpr std::string_view name = "struct ThreatAnalysis";
  // primary needs optional_field because it may hold no value; the lists use field, since an empty
  // vector already says that there are none.
  static constexpr auto fields = std::tuple{
      optional_field("primary", &ThreatAnalysis::primary),
      field("secondary", &ThreatAnalysis::secondary),
      field("lowThreat", &ThreatAnalysis::lowThreat),
      field("teamComposition", &ThreatAnalysis::teamComposition),
  };
};

}  // namespace korvane
