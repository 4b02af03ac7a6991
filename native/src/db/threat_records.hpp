#pragma once
// The enemy threat analysis across the command bridge: the `enemies` argument
// of get_threat_analysis, the answer records with their JSON writers, and the
// reader of KDA used by the live-game records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json_reader.hpp"
#include "common/json_writer.hpp"
#include "live/live_state.hpp"

namespace korvane {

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

enum class ThreatTier { Fed, Even, Behind };

// "fed", "even", "behind".
std::string_view threat_tier_name(ThreatTier t);

struct DamageProfile {
  double physicalRatio = 0;
  double magicRatio = 0;
  double trueRatio = 0;
  bool isBurst = false;
  bool isHealer = false;
  bool isShielder = false;
  bool operator==(const DamageProfile&) const = default;
};

struct EnemyThreat {
  int64_t championId = 0;
  std::string championName;
  double threatScore = 0;
  ThreatTier threatTier = ThreatTier::Even;
  std::optional<std::string> buildCluster;
  DamageProfile damageProfile;
  std::vector<std::string> tags;
  double scalingFactor = 1.0;
};

struct TeamComposition {
  uint32_t physicalCount = 0;
  uint32_t magicCount = 0;
  uint32_t tankCount = 0;
  bool hasHealing = false;
  bool hasShielding = false;
  std::string dominantDamage;
};

struct ThreatAnalysis {
  std::optional<EnemyThreat> primary;  // none without enemies
  std::vector<EnemyThreat> secondary;
  std::vector<EnemyThreat> lowThreat;
  TeamComposition teamComposition;
};

// An object with all eight keys or an array of the eight values in field order.
ReadResult<ThreatAnalysisInput> read_threat_analysis_input(const JsonValue& v);
// The `enemies` argument: an array of ThreatAnalysisInput; the first error ends it.
ReadResult<std::vector<ThreatAnalysisInput>> read_threat_enemies(const JsonValue& v);

// An object with kills, deaths and assists, or an array of the three.
ReadResult<KDA> read_kda(const JsonValue& v);

void write_damage_profile(JsonWriter& w, const DamageProfile& p);
void write_team_composition(JsonWriter& w, const TeamComposition& c);
void write_enemy_threat(JsonWriter& w, const EnemyThreat& t);
void write_threat_analysis(JsonWriter& w, const ThreatAnalysis& a);
std::string threat_analysis_json(const ThreatAnalysis& a);

}  // namespace korvane
