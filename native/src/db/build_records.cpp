#include "db/build_records.hpp"

namespace korvane {

std::string_view confidence_json_name(Confidence c) {
  switch (c) {
    case Confidence::High:
      return "high";
    case Confidence::Medium:
      return "medium";
    case Confidence::Low:
      return "low";
    case Confidence::VeryLow:
      return "very_low";
  }
  return "very_low";
}

std::string_view damage_type_json_name(DamageType t) {
  switch (t) {
    case DamageType::Ad:
      return "ad";
    case DamageType::Ap:
      return "ap";
    case DamageType::Mixed:
      return "mixed";
    case DamageType::True:
      return "true";
  }
  return "ad";
}

std::string_view team_damage_class_json_name(TeamDamageClass c) {
  switch (c) {
    case TeamDamageClass::AdHeavy:
      return "ad_heavy";
    case TeamDamageClass::ApHeavy:
      return "ap_heavy";
    case TeamDamageClass::AdLeaning:
      return "ad_leaning";
    case TeamDamageClass::ApLeaning:
      return "ap_leaning";
    case TeamDamageClass::Mixed:
      return "mixed";
  }
  return "mixed";
}

std::string_view team_damage_class_label(TeamDamageClass c) {
  switch (c) {
    case TeamDamageClass::AdHeavy:
      return "heavy AD team";
    case TeamDamageClass::ApHeavy:
      return "heavy AP team";
    case TeamDamageClass::AdLeaning:
      return "AD-leaning team";
    case TeamDamageClass::ApLeaning:
      return "AP-leaning team";
    case TeamDamageClass::Mixed:
      return "mixed damage team";
  }
  return "mixed damage team";
}

void write_stat_weight(JsonWriter& w, const StatWeight& s) {
  w.begin_object();
  w.key("stat_name").str(s.stat_name);
  w.key("value").f32(s.value);
  w.key("weight").f32(s.weight);
  w.end_object();
}

void write_matchup_winrate(JsonWriter& w, const MatchupWinrate& m) {
  w.begin_object();
  w.key("enemy_champion").str(m.enemy_champion);
  w.key("win_rate").f32(m.win_rate);
  w.key("games").u64(m.games);
  w.end_object();
}

void write_recommended_item(JsonWriter& w, const RecommendedItem& r) {
  w.begin_object();
  w.key("item");
  write_item(w, r.item);
  w.key("slot").u64(r.slot);
  w.key("reasoning").begin_object();
  w.key("efficiency_score").f32(r.reasoning.efficiency_score);
  w.key("stat_contribution").begin_array();
  for (const auto& s : r.reasoning.stat_contribution) write_stat_weight(w, s);
  w.end_array();
  w.key("matchup_winrates").begin_array();
  for (const auto& m : r.reasoning.matchup_winrates) write_matchup_winrate(w, m);
  w.end_array();
  w.key("explanation").str(r.reasoning.explanation);
  w.end_object();
  w.end_object();
}

void write_enemy_profile(JsonWriter& w, const EnemyProfile& p) {
  w.begin_object();
  w.key("ad_count").u64(p.ad_count);
  w.key("ap_count").u64(p.ap_count);
  w.key("classification").str(team_damage_class_json_name(p.classification));
  w.key("enemies").begin_array();
  for (const auto& e : p.enemies) {
    w.begin_object();
    w.key("champion_name").str(e.champion_name);
    w.key("role").str(e.role);
    w.key("damage_type").str(damage_type_json_name(e.damage_type));
    w.key("damage_breakdown");
    if (e.damage_breakdown) {
      const auto& d = *e.damage_breakdown;
      w.begin_object();
      w.key("physical_pct").f32(d.physical_pct);
      w.key("magic_pct").f32(d.magic_pct);
      w.key("true_pct").f32(d.true_pct);
      w.key("games").u64(d.games);
      w.end_object();
    } else {
      w.null();
    }
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

void write_popular_build(JsonWriter& w, const PopularBuild& p) {
  w.begin_object();
  w.key("items").begin_array();
  for (const auto& i : p.items) write_item(w, i);
  w.end_array();
  w.key("boots");
  if (p.boots)
    write_item(w, *p.boots);
  else
    w.null();
  w.key("win_rate").f32(p.win_rate);
  w.key("games").u64(p.games);
  w.key("source").str(p.source);
  w.end_object();
}

void write_recommendation_debug(JsonWriter& w, const RecommendationDebug& d) {
  w.begin_object();
  w.key("scoring_factors").begin_object();
  w.key("popular_weight").f32(d.scoring_factors.popular_weight);
  w.key("matchup_weight").f32(d.scoring_factors.matchup_weight);
  w.key("min_matchup_games").i64(d.scoring_factors.min_matchup_games);
  w.end_object();
  w.key("stat_weights").begin_array();
  for (const auto& s : d.stat_weights) write_stat_weight(w, s);
  w.end_array();
  w.key("runner_ups").begin_array();
  for (const auto& r : d.runner_ups) {
    w.begin_object();
    w.key("item_name").str(r.item_name);
    w.key("item_id").i64(r.item_id);
    w.key("score").f32(r.score);
    w.key("popular_score").f32(r.popular_score);
    w.key("matchup_score").f32(r.matchup_score);
    w.key("reason_excluded").str(r.reason_excluded);
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

void write_build_recommendation(JsonWriter& w, const BuildRecommendation& b) {
  w.begin_object();
  w.key("champion_name").str(b.champion_name);
  w.key("role").str(b.role);
  w.key("enemy_profile");
  write_enemy_profile(w, b.enemy_profile);
  w.key("recommended_items").begin_array();
  for (const auto& r : b.recommended_items) write_recommended_item(w, r);
  w.end_array();
  w.key("recommended_boots");
  if (b.recommended_boots)
    write_recommended_item(w, *b.recommended_boots);
  else
    w.null();
  w.key("popular_build");
  write_popular_build(w, b.popular_build);
  w.key("total_stats");
  write_stat_vector(w, b.total_stats);
  w.key("total_cost").i64(b.total_cost);
  w.key("win_rate_delta").f32(b.win_rate_delta);
  w.key("summary").str_array(b.summary);
  w.key("confidence").str(confidence_json_name(b.confidence));
  w.key("debug");
  write_recommendation_debug(w, b.debug);
  w.end_object();
}

std::string build_recommendation_json(const BuildRecommendation& b) {
  return json_text([&](JsonWriter& w) { write_build_recommendation(w, b); });
}

}  // namespace korvane
