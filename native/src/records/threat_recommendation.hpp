/*
 * Carries item-category advice against one enemy archetype to the interface. ThreatRecommendation
 * is the root: it pairs the archetype and gold bucket keys with their display texts, holds the
 * ranked ThreatCategoryStat list, and names the level of evidence behind it. Nothing is computed
 * or sorted here, so the ranking must be in place before the record is written.
 */
#pragma once
// Item-category advice against one enemy archetype, as the interface reads it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json_record.hpp"

namespace korvane {

enum class EvidenceLevel { Specific, ArchetypeOnly, RoleOnly, General };

template <>
struct JsonEnum<EvidenceLevel> {
  // The texts keep the enumerators' capitals, unlike the lower-case ThreatTier texts, so a reader
  // has to match the case.
  static constexpr std::array values = {
      std::pair{EvidenceLevel::Specific, std::string_view("Specific")},
      std::pair{EvidenceLevel::ArchetypeOnly, std::string_view("ArchetypeOnly")},
      std::pair{EvidenceLevel::RoleOnly, std::string_view("RoleOnly")},
      std::pair{EvidenceLevel::General, std::string_view("General")},
  };
};

struct ThreatCategoryStat {
  std::string category;      // item_category as stored
  std::string display_name;  // the key itself when unknown
  // 0.53 stands for 53 percent, so scale by 100 for display.
  double winrate = 0;        // fraction
  uint32_t sample_size = 0;
  // A 0 can mean that no error is given, so do not read it as certainty.
  double winrate_stderr = 0;     // 0 at the aggregate levels
  // A 0 is ambiguous: equal to the baseline, or no baseline to compare with.
  double delta_vs_baseline = 0;  // 0 without a baseline row
};

template <>
struct JsonRecord<ThreatCategoryStat> {
  static constexpr std::string_view name = "struct ThreatCategoryStat";
  // Members are snake_case and keys camelCase, so the pairs are matched by hand: sample_size is
  // written as sampleSize.
  static constexpr auto fields = std::tuple{
      field("category", &ThreatCategoryStat::category),
      field("displayName", &ThreatCategoryStat::display_name),
      field("winrate", &ThreatCategoryStat::winrate),
      field("sampleSize", &ThreatCategoryStat::sample_size),
      field("winrateStderr", &ThreatCategoryStat::winrate_stderr),
      field("deltaVsBaseline", &ThreatCategoryStat::delta_vs_baseline),
  };
};

struct ThreatRecommendation {
  std::string threat_archetype;
  std::string threat_display_name;
  std::string gold_bucket;
  std::string gold_display;
  // The position in the vector is the rank; no member repeats it, so reordering loses it.
  std::vector<ThreatCategoryStat> categories;  // best first
  // Set explicitly because value 0 is Specific, which would claim the wrong level for an unfilled
  // record.
  EvidenceLevel evidence_level = EvidenceLevel::General;
  std::string explanation;
};

template <>
struct JsonRecord<ThreatRecommendation> {
  static constexpr std::string_view name = "struct ThreatRecommendation";
  static constexpr auto fields = std::tuple{
      field("threatArchetype", &ThreatRecommendation::threat_archetype),
      field("threatDisplayName", &ThreatRecommendation::threat_display_name),
      field("goldBucket", &ThreatRecommendation::gold_bucket),
      field("goldDisplay", &ThreatRecommendation::gold_display),
      field("categories", &ThreatRecommendation::categories),
      field("evidenceLevel", &ThreatRecommendation::evidence_level),
      field("explanation", &ThreatRecommendation::explanation),
  };
};

}  // namespace korvane
