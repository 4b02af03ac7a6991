/*
 * Writes an MlRecommendation as one JSON object. The public function owns the JsonWriter and
 * passes it by reference to a helper for each nested part, so the order of calls is the order of
 * the output. For the optional parts it writes the key and the helper then supplies exactly one
 * value, an object or null. That pairing keeps the document well formed.
 */
#include "db/ml_records.hpp"

#include "common/json_writer.hpp"

namespace korvane {
namespace {

void write_adjustment(JsonWriter& w, const MatchupAdjustment& a) {
  w.begin_object();
  w.key("enemyName").str(a.enemyName);
  w.key("enemyChampionId").i64(a.enemyChampionId);
  w.key("winRateVsEnemy").f64(a.winRateVsEnemy);
  w.key("gamesVsEnemy").i64(a.gamesVsEnemy);
  w.key("delta").f64(a.delta);
  w.end_object();
}

void write_item(JsonWriter& w, const ItemRecommendation& r) {
  w.begin_object();
  w.key("itemId").i64(r.itemId);
  w.key("winRate").f64(r.winRate);
  w.key("games").i64(r.games);
  w.key("adjustedWinRate").f64(r.adjustedWinRate);
  w.key("confidenceScore").f64(r.confidenceScore);
  // The slot key is written even when there is no slot, unlike matchupAdjustments below.
  w.key("slot").opt_int(r.slot);
  // The test is on the optional, not on the length: a present but empty list would be written as
  // [].
  if (r.matchupAdjustments) {  // left out, not null, when absent
    w.key("matchupAdjustments").begin_array();
    for (const auto& a : *r.matchupAdjustments) write_adjustment(w, a);
    w.end_array();
  }
  w.end_object();
}

void write_boots(JsonWriter& w, const std::optional<BootsRecommendation>& b) {
  // The key is already out when this runs, so something must follow it; returning without the null
  // would leave a key with no value. The three helpers below follow the same rule.
  if (!b) {
    w.null();
    return;
  }
  w.begin_object();
  w.key("componentSlot").f64(b->componentSlot);
  w.key("upgradeId").opt_int(b->upgradeId);
  w.key("confidence").f64(b->confidence);
  w.end_object();
}

void write_anti_heal(JsonWriter& w, const std::optional<AntiHealRecommendation>& a) {
  if (!a) {
    w.null();
    return;
  }
  w.begin_object();
  w.key("componentSlot").f64(a->componentSlot);
  w.key("componentId").i64(a->componentId);
  w.key("confidence").f64(a->confidence);
  w.end_object();
}

void write_spells(JsonWriter& w, const std::optional<SummonerSpellRecommendation>& s) {
  if (!s) {
    w.null();
    return;
  }
  w.begin_object();
  // The pair becomes an array of two numbers in stored order: {4, 14} is written as [4,14].
  w.key("spells").begin_array().u64(s->spells.first).u64(s->spells.second).end_array();
  w.key("winRate").f64(s->winRate);
  w.key("games").i64(s->games);
  w.key("confidence").f64(s->confidence);
  w.key("baseline").f64(s->baseline);
  w.end_object();
}

void write_runes(JsonWriter& w, const std::optional<RuneRecommendation>& r) {
  if (!r) {
    w.null();
    return;
  }
  w.begin_object();
  w.key("primaryStyle").u64(r->primaryStyle);
  w.key("secondaryStyle").u64(r->secondaryStyle);
  // Both lists keep their order and are written as [] when empty.
  w.key("selections").int_array(r->selections);
  w.key("statShards").int_array(r->statShards);
  w.key("winRate").f64(r->winRate);
  w.key("games").u64(r->games);
  w.key("confidence").f64(r->confidence);
  w.key("isFallback").boolean(r->isFallback);
  w.end_object();
}

}  // namespace

std::string write_ml_recommendation(const MlRecommendation& r) {
  JsonWriter w;
  w.begin_object();
  w.key("championId").i64(r.championId);
  w.key("role").str(r.role);
  w.key("enemies").str_array(r.enemies);
  w.key("recommendations").begin_array();
  // The order of the recommendations is kept as given; nothing is sorted or filtered here.
  for (const auto& item : r.recommendations) write_item(w, item);
  w.end_array();
  w.key("currentItems").int_array(r.currentItems);
  w.key("boots");
  write_boots(w, r.boots);
  w.key("antiHeal");
  write_anti_heal(w, r.antiHeal);
  // Written as constants, since the record has no field for either key.
  w.key("situational").null();
  w.key("counterBuild").null();
  w.key("summonerSpells");
  write_spells(w, r.summonerSpells);
  w.key("runes");
  write_runes(w, r.runes);
  w.end_object();
  // Taken after the outermost object is closed, so the text is complete.
  return w.take();
}

}  // namespace korvane
