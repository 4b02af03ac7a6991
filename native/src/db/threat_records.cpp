/*
 * Reads threat input and KDA records from JSON and writes the finished threat analysis back as
 * JSON. Reading is driven by field tables: read_record finds the values and hands each to a
 * callback with its index in the table, and the callback stores it in the matching member. Writing
 * goes the other way through nested writers that share one JsonWriter, each adding a single value
 * after the key its caller wrote.
 */
#include "db/threat_records.hpp"

#include <array>

namespace korvane {
namespace {

// The order is fixed twice: it gives the case numbers in read_threat_analysis_input and the
// positions when the record comes as an array. Moving a name here without moving its case would
// store values in the wrong member.
constexpr std::array<FieldSpec, 8> kInputFields{{
    {"championId"},
    {"championName"},
    {"position"},
    {"kills"},
    {"deaths"},
    {"assists"},
    {"estimatedGold"},
    {"items"},
}};
constexpr RecordSpec kInputSpec{"struct ThreatAnalysisInput", kInputFields};

// The same contract holds with read_kda: index 0 is kills, 1 deaths and 2 assists.
constexpr std::array<FieldSpec, 3> kKdaFields{{{"kills"}, {"deaths"}, {"assists"}}};
constexpr RecordSpec kKdaSpec{"struct KDA", kKdaFields};

}  // namespace

std::string_view threat_tier_name(ThreatTier t) {
  switch (t) {
    case ThreatTier::Fed:
      return "fed";
    case ThreatTier::Even:
      return "even";
    case ThreatTier::Behind:
      return "behind";
  }
  // Reached just for a value outside the enum, such as one made by a cast; it then reads as the
  // default tier of EnemyThreat.
  return "even";
}

ReadResult<ThreatAnalysisInput> read_threat_analysis_input(const JsonValue& v) {
  ThreatAnalysisInput in;
  // The callback fills in by reference and returns an error or nothing. A value of the wrong type
  // thus surfaces as the error of the field being read.
  auto e = read_record(v, kInputSpec, [&](size_t i, const JsonValue& x) -> std::optional<ReadError> {
    switch (i) {
      case 0:
        return assign(in.championId, read_i32(x));
      case 1:
        return assign(in.championName, read_string(x));
      case 2:
        return assign(in.position, read_string(x));
      case 3:
        return assign(in.kills, read_i32(x));
      case 4:
        return assign(in.deaths, read_i32(x));
      case 5:
        return assign(in.assists, read_i32(x));
      case 6:
        return assign(in.estimatedGold, read_i32(x));
      // Stands for index 7, items, the last of the eight fields. A ninth field would land here too
      // unless it gets its own case.
      default:
        return assign(in.items, read_list<int32_t>(x, read_i32));
    }
  });
  // A record that failed part way is dropped; the caller gets the error and never the fields read
  // so far.
  if (e) return err(std::move(*e));
  return in;
}

ReadResult<std::vector<ThreatAnalysisInput>> read_threat_enemies(const JsonValue& v) {
  // Reuses the single-record reader for each element; an empty array gives an empty list.
  return read_list<ThreatAnalysisInput>(v, read_threat_analysis_input);
}

ReadResult<KDA> read_kda(const JsonValue& v) {
  KDA k;
  // Works like the reader above. The array [5, 2, 7] gives 5 kills, 2 deaths and 7 assists.
  auto e = read_record(v, kKdaSpec, [&](size_t i, const JsonValue& x) -> std::optional<ReadError> {
    switch (i) {
      case 0:
        return assign(k.kills, read_i32(x));
      case 1:
        return assign(k.deaths, read_i32(x));
      default:
        return assign(k.assists, read_i32(x));
    }
  });
  if (e) return err(std::move(*e));
  return k;
}

void write_damage_profile(JsonWriter& w, const DamageProfile& p) {
  w.begin_object();
  w.key("physicalRatio").f64(p.physicalRatio);
  w.key("magicRatio").f64(p.magicRatio);
  w.key("trueRatio").f64(p.trueRatio);
  w.key("isBurst").boolean(p.isBurst);
  w.key("isHealer").boolean(p.isHealer);
  w.key("isShielder").boolean(p.isShielder);
  w.end_object();
}

void write_team_composition(JsonWriter& w, const TeamComposition& c) {
  w.begin_object();
  w.key("physicalCount").u64(c.physicalCount);
  w.key("magicCount").u64(c.magicCount);
  w.key("tankCount").u64(c.tankCount);
  w.key("hasHealing").boolean(c.hasHealing);
  w.key("hasShielding").boolean(c.hasShielding);
  w.key("dominantDamage").str(c.dominantDamage);
  w.end_object();
}

void write_enemy_threat(JsonWriter& w, const EnemyThreat& t) {
  w.begin_object();
  w.key("championId").i64(t.championId);
  w.key("championName").str(t.championName);
  w.key("threatScore").f64(t.threatScore);
  // The tier goes out as its name, so reordering the enum does not change the JSON.
  w.key("threatTier").str(threat_tier_name(t.threatTier));
  w.key("buildCluster").opt_str(t.buildCluster);
  // The nested writer must come directly after this key, because it supplies the key's value.
  w.key("damageProfile");
  write_damage_profile(w, t.damageProfile);
  w.key("tags").str_array(t.tags);
  w.key("scalingFactor").f64(t.scalingFactor);
  w.end_object();
}

void write_threat_analysis(JsonWriter& w, const ThreatAnalysis& a) {
  w.begin_object();
  w.key("primary");
  // The key stays in the output without a primary threat and then holds null, whereas the two
  // lists below become [].
  if (a.primary)
    write_enemy_threat(w, *a.primary);
  else
    w.null();
  w.key("secondary").begin_array();
  for (const auto& t : a.secondary) write_enemy_threat(w, t);
  w.end_array();
  w.key("lowThreat").begin_array();
  for (const auto& t : a.lowThreat) write_enemy_threat(w, t);
  w.end_array();
  w.key("teamComposition");
  write_team_composition(w, a.teamComposition);
  w.end_object();
}

std::string threat_analysis_json(const ThreatAnalysis& a) {
  // json_text supplies the writer and the lambda fills it with one complete value, so the analysis
  // can also be nested through write_threat_analysis.
  return json_text([&](JsonWriter& w) { write_threat_analysis(w, a); });
}

}  // namespace korvane
