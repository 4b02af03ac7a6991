/*
 * Scores the candidate items a player does not own by filling a 68-column feature row and asking
 * the model for a win probability. The columns that describe the game are computed once; the
 * candidate loop reuses that row and overwrites the six item columns on each pass. The enemy
 * weights are also computed once and serve both the features and the threat lists. Results are
 * ranked by gain over the baseline and cut to the requested count.
 */
#include "ml_adaptive/adaptive_predict.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "common/sort.hpp"
#include "common/text.hpp"

namespace korvane {
namespace {

// The order fixes the feature columns, from TOP at 63 to UTILITY at 67, so it must stay as the
// model expects it.
constexpr const char* kRoles[] = {"TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY"};

std::vector<float> enemy_weights(const std::vector<EnemyState>& enemies) {
  std::vector<float> w;
  w.reserve(enemies.size());
  for (const auto& e : enemies) w.push_back(role_threat_weight(e));
  return w;
}

// Every column except the candidate's item facts (57-62), which stay 0.
AdaptiveFeatures state_features(const LiveGameState& s, const std::vector<float>& weights) {
  AdaptiveFeatures f{};
  const auto& enemies = s.enemies;
  const float minute = static_cast<float>(s.gameTime / 60.0);

  f[0] = static_cast<float>(s.myChampionId);
  f[1] = minute;
  // Counts the item about to be bought: two owned items give 3.
  f[2] = static_cast<float>(s.myItems.size() + 1);
  // Own gold minus the mean enemy gold: 9000 against 8000 and 6000 gives 2000. Without enemies it
  // stays 0, which avoids a division by zero.
  float gold_diff = 0;
  if (!enemies.empty()) {
    float sum = 0;
    for (const auto& e : enemies) sum += static_cast<float>(e.estimatedGold);
    gold_diff = static_cast<float>(s.myGold) - sum / static_cast<float>(enemies.size());
  }
  f[3] = gold_diff;
  // The same difference on a smaller scale: 2000 becomes 4.
  f[4] = gold_diff / 1000.0f * 2.0f;
  f[5] = static_cast<float>(s.myKda.kills);
  f[6] = static_cast<float>(s.myKda.deaths);
  f[7] = static_cast<float>(s.myKda.assists);
  f[8] = static_cast<float>(int64_t{s.myKda.kills} - int64_t{s.myKda.deaths});
  // Up to and including minute one the rate is 0, so a tiny or zero minute cannot inflate it.
  // Later, 150 at minute 20 gives 7.5.
  f[9] = minute > 1.0f ? static_cast<float>(s.myCs) / minute : 0.0f;

  if (enemies.empty()) {
    f[10] = 0.5f;
    f[11] = 0.5f;
  } else {
    float physical = 0, magic = 0;
    for (const auto& e : enemies) {
      const DamageLean lean = champion_damage_lean(e.championId);
      physical += lean.physical;
      magic += lean.magic;
    }
    // Each lean sums to 1, so total is about the number of enemies and cannot be zero here. One
    // physical and one neutral enemy give (0.85 + 0.5) / 2 = 0.675 physical.
    const float total = physical + magic;
    f[10] = physical / total;
    f[11] = magic / total;
  }

  std::vector<std::pair<float, size_t>> ranked;  // weight, champion class index
  ranked.reserve(enemies.size());
  for (size_t i = 0; i < enemies.size() && i < weights.size(); ++i)
    ranked.emplace_back(weights[i], champion_class_index(enemies[i].championId));
  stable_sort_by_score_desc(ranked, [](const auto& p) { return p.first; });
  for (size_t r = 0; r < ranked.size() && r < kRankedThreats; ++r) {
    // Each rank owns eight columns starting at 12: rank 1 with class 4 sets 12 + 8 + 4 = 24. Five
    // ranks fill 12 to 51, and their weights follow in 52 to 56. Ranks without an enemy stay 0.
    f[kColChampionClasses + kChampionClassKeys.size() * r + ranked[r].second] = 1.0f;
    f[kColThreats + r] = ranked[r].first;
  }

  const std::string role = position_upper(s.myPosition);
  // A role outside the list leaves all five columns at 0.
  for (size_t i = 0; i < std::size(kRoles); ++i) f[kColRoles + i] = role == kRoles[i] ? 1.0f : 0.0f;
  return f;
}

void set_item_features(AdaptiveFeatures& f, const AdaptiveItemInfo* info) {
  // Its fields are zero and false, so null facts clear what the previous candidate left in a
  // reused row.
  const AdaptiveItemInfo none;
  const AdaptiveItemInfo& i = info ? *info : none;
  f[kColItemGivesAd + 0] = i.gives_ad ? 1.0f : 0.0f;
  f[kColItemGivesAd + 1] = i.gives_ap ? 1.0f : 0.0f;
  f[kColItemGivesAd + 2] = i.gives_armor ? 1.0f : 0.0f;
  f[kColItemGivesAd + 3] = i.gives_mr ? 1.0f : 0.0f;
  f[kColItemGivesAd + 4] = i.gives_antiheal ? 1.0f : 0.0f;
  f[kColItemCost] = static_cast<float>(i.gold_cost);
}

}  // namespace

DamageLean champion_damage_lean(int32_t champion_id) {
  static const std::unordered_set<int32_t> physical = {
      5,   18,  21,  22,  23,  24,  39,  48,  51,  58,  59,  62,  64,  67,  77,  80,  81,  91,  92,  104,
      107, 114, 119, 121, 122, 141, 157, 164, 166, 202, 203, 222, 234, 236, 238, 240, 254, 421, 875, 950};
  static const std::unordered_set<int32_t> magic = {
      1,   7,   8,   16,  25,  30,  34,  37,  38,  40,  43,  45,  50,  55,  61,  63,  69,  84,  90,  99,  101, 103,
      105, 112, 115, 117, 127, 131, 134, 136, 142, 143, 161, 163, 245, 267, 268, 350, 517, 518, 526, 893, 902, 910};
  if (physical.count(champion_id)) return {0.85f, 0.15f};
  if (magic.count(champion_id)) return {0.15f, 0.85f};
  return {0.5f, 0.5f};
}

AdaptiveFeatures adaptive_feature_row(const LiveGameState& state, const AdaptiveItemInfo* info) {
  AdaptiveFeatures f = state_features(state, enemy_weights(state.enemies));
  set_item_features(f, info);
  return f;
}

// Multiplies a time factor by a gold factor and keeps the product within 0.3 to 1. The gold factor
// is highest at 5000 and reaches its floor of 0.4 at 6000 away from that. At 20 minutes with 7000
// gold, 0.829 * 0.8 gives about 0.66.
float adaptive_confidence(double game_time, int32_t my_gold) {
  const double m = game_time / 60.0;
  double time_factor;
  if (m < 5)
    time_factor = 0.3 + 0.4 * m / 5;
  else if (m <= 40)
    time_factor = 0.7 + 0.3 * (m - 5) / 35;
  else
    time_factor = 0.7 - std::min((m - 40) / 20, 0.3);
  // 64 bits keep the subtraction and the negation below from overflowing at the lowest int32
  // value.
  const int64_t off = int64_t{my_gold} - 5000;
  const float distance = static_cast<float>(off < 0 ? -off : off);
  const float gold_factor = std::max(1.0f - distance / 10000.0f, 0.4f);
  return std::min(1.0f, std::max(0.3f, static_cast<float>(time_factor) * gold_factor));
}

// The limits repeat those in game_phase_words and gold_state_words and must change together with
// them. 900 seconds is already mid, and 6000 gold is still even.
GameContext game_context(double game_time, int32_t my_gold) {
  GameContext c;
  c.gamePhase = game_time < 900 ? "early" : game_time < 1800 ? "mid" : "late";
  c.goldState = my_gold < 3000 ? "behind" : my_gold <= 6000 ? "even" : "ahead";
  return c;
}

std::vector<AdaptiveItemRecommendation> predict_adaptive_items(const AdaptiveModel& model, const LiveGameState& state,
                                                               size_t count) {
  const CompositionSummary summary = summarize_composition(state.enemies);
  const std::vector<float> weights = enemy_weights(state.enemies);
  const float confidence = adaptive_confidence(state.gameTime, state.myGold);
  const std::string_view phase = game_phase_words(state.gameTime);
  const std::string_view gold = gold_state_words(state.myGold);
  AdaptiveFeatures row = state_features(state, weights);

  std::vector<AdaptiveItemRecommendation> out;
  for (uint32_t item : model.candidate_items) {
    const bool owned = std::any_of(state.myItems.begin(), state.myItems.end(),
                                   [&](int32_t mine) { return static_cast<uint32_t>(mine) == item; });
    if (owned) continue;
    const AdaptiveItemInfo* info = model.info(item);
    set_item_features(row, info);
    const std::optional<float> p = model_win_probability(model, row);
    // A failed run drops this candidate alone; if every run fails, the result is empty.
    if (!p) continue;
    AdaptiveItemRecommendation r;
    r.itemId = static_cast<int32_t>(item);
    r.winProbability = *p;
    r.deltaVsBaseline = *p - model.baseline_probability;
    r.confidence = confidence;
    r.reasoning = reasoning_text(r.deltaVsBaseline, phase, gold, item_category(info));
    r.counteredThreats = countered_threats(item, state.enemies, weights);
    r.compositionSummary = summary;
    r.recommendationReason = recommendation_reason(item, summary, r.counteredThreats.size());
    out.push_back(std::move(r));
  }
  // The baseline is the same for each entry, so ordering by delta also orders by probability.
  stable_sort_by_score_desc(out, [](const AdaptiveItemRecommendation& r) { return r.deltaVsBaseline; });
  // The size test matters because resize would otherwise pad a short list with empty
  // recommendations.
  if (out.size() > count) out.resize(count);
  return out;
}

}  // namespace korvane
