// The match-statistics build recommender.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/num.hpp"
#include "common/sort.hpp"
#include "common/text.hpp"
#include "recommendation/recommendation.hpp"

namespace korvane {
namespace {

constexpr std::string_view kNoDataText =
    "No data found for {} in role {}. Try one of the MVP champions: MissFortune (BOTTOM), Jayce (TOP), Sylas (MIDDLE)";

// Enemies without a measured profile are classified by name alone.
constexpr std::string_view kApNames[] = {"Lux",    "Ahri",   "Fizz",   "Annie",  "Brand",   "Diana",    "Ziggs",
                                         "Syndra", "Veigar", "Viktor", "Xerath", "Orianna", "Malzahar", "Cassiopeia"};
constexpr std::string_view kTrueNames[] = {"Vayne", "Fiora", "Camille"};

// Taking the array by reference lets N be deduced and keeps std::end usable.
template <size_t N>
bool listed(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Truncates toward zero; values past the 32-bit range saturate.
int32_t truncate_to_i32(float v) {
  // The checks come before the cast because converting NaN or an out-of-range float to an integer
  // is undefined. The upper bound is 2^31, since the largest int32_t has no exact float form.
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

uint32_t clamp_to_u32(int64_t v) {
  if (v < 0) return 0;
  if (v > int64_t{std::numeric_limits<uint32_t>::max()}) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(v);
}

std::string whole(float v) {
  return format_fixed(v, 0);
}

// One item under consideration. The scores are fractions, while the win rates inside `matchups`
// stay in percent.
struct Candidate {
  int32_t item_id = 0;
  std::vector<MatchupWinrate> matchups;
  // Stays 0 for an item that came in through matchup rows alone.
  float popular_score = 0;
  // 0 doubles as "no matchup data", both in the blend and in explain.
  float matchup_score = 0;
  float score = 0;
  int32_t games = 0;
};

// One entry per enemy with rows, in the order of the enemies list.
using MatchupTable = std::vector<std::pair<std::string, std::vector<MatchupItemStat>>>;

// Uses the measured profile when there is one and the name lists otherwise. `breakdown` is filled
// in the first case and cleared in the second, so its presence tells which route was taken.
DamageType classify_enemy(const std::string& name, const DamageProfileMap& profiles,
                          std::optional<DamageBreakdown>& breakdown) {
  auto it = profiles.find(name);
  if (it != profiles.end()) {
    const auto& p = it->second;
    breakdown = DamageBreakdown{p.pct_physical, p.pct_magic, p.pct_true, clamp_to_u32(p.games)};
    // True damage is tested first: 0.20 true with 0.60 magic is True, not Ap. The physical bar is
    // higher than the magic one, so 0.60 physical, 0.30 magic and 0.10 true is Mixed.
    if (p.pct_true >= 0.15f) return DamageType::True;
    if (p.pct_magic >= 0.5f) return DamageType::Ap;
    if (p.pct_physical >= 0.7f) return DamageType::Ad;
    return DamageType::Mixed;
  }
  breakdown.reset();
  if (listed(kApNames, name)) return DamageType::Ap;
  if (listed(kTrueNames, name)) return DamageType::True;
  // A name in neither list counts as physical.
  return DamageType::Ad;
}

EnemyProfile build_enemy_profile(const std::vector<std::string>& enemies, const DamageProfileMap& profiles) {
  EnemyProfile out;
  uint64_t ad = 0, ap = 0;  // wide: a long enemies list saturates at 255 instead of wrapping
  for (const auto& name : enemies) {
    EnemyDamageInfo info;
    info.champion_name = name;
    // The input holds champion names only, so no role is known here.
    info.role = "UNKNOWN";
    info.damage_type = classify_enemy(name, profiles, info.damage_breakdown);
    // True and Mixed enemies are counted as AD. Two Ad, one True, one Mixed and one Ap therefore
    // give 4 to 1, which is AdHeavy.
    if (info.damage_type == DamageType::Ap)
      ++ap;
    else
      ++ad;
    out.enemies.push_back(std::move(info));
  }
  out.ad_count = saturate_u8(ad);
  out.ap_count = saturate_u8(ap);
  const uint8_t a = out.ad_count, p = out.ap_count;
  // The heavy classes are tested before the leaning ones, and AD before AP at each level. 3 AD
  // with 2 AP is AdLeaning; 2 with 2 is Mixed.
  if (a == 4 || a == 5)
    out.classification = TeamDamageClass::AdHeavy;
  else if (p == 4 || p == 5)
    out.classification = TeamDamageClass::ApHeavy;
  else if (a == 3)
    out.classification = TeamDamageClass::AdLeaning;
  else if (p == 3)
    out.classification = TeamDamageClass::ApLeaning;
  else
    out.classification = TeamDamageClass::Mixed;
  return out;
}

// Merges popular items and matchup rows into one candidate per item id, then scores and sorts
// them. Popular rows go in first, so an item found in both sources keeps its pick rate and gains
// matchups.
std::vector<Candidate> score_candidates(const std::vector<PopularBuildItem>& popular, const MatchupTable& table,
                                        const ItemMap& items, const RecommendationConfig& config) {
  std::vector<Candidate> cands;
  // Maps an item id to its position in `cands`. Positions stay valid when the vector grows, where
  // pointers would not.
  std::unordered_map<int32_t, size_t> index;
  for (const auto& row : popular) {
    // Skips ids missing from the item data and keeps the first row of a repeated id. Matchup rows
    // get no such item check here; recommend_build drops unknown ids when it looks them up.
    if (!items.count(row.item_id) || index.count(row.item_id)) continue;
    index.emplace(row.item_id, cands.size());
    Candidate c;
    c.item_id = row.item_id;
    c.popular_score = row.pick_rate / 100.0f;
    cands.push_back(std::move(c));
  }
  for (const auto& [enemy, rows] : table) {
    for (const auto& row : rows) {
      if (row.games < config.min_matchup_games) continue;
      // cands.size() is the position the new candidate will take, so the push below must follow at
      // once. For a known id emplace changes nothing and returns the existing entry.
      auto [it, fresh] = index.emplace(row.item_id, cands.size());
      if (fresh) {
        Candidate c;
        c.item_id = row.item_id;
        cands.push_back(std::move(c));
      }
      cands[it->second].matchups.push_back({enemy, row.win_rate, clamp_to_u32(row.games)});
    }
  }
  const float pw = config.popular_weight;
  for (auto& c : cands) {
    int64_t games = 0;
    float weighted = 0.0f;
    for (const auto& m : c.matchups) {
      // Mean weighted by games: 60% over 30 games and 50% over 10 give (1800 + 500) / 40 = 57.5,
      // stored as 0.575.
      weighted += m.win_rate * static_cast<float>(m.games);
      games += m.games;
    }
    c.games = clamp_to_i32(games);
    // Rows of 0 games (possible only with min_matchup_games below 1) leave no mean.
    if (games > 0) c.matchup_score = weighted / static_cast<float>(games) / 100.0f;
    // With a popular weight of 0.3, scores of 0.575 matchup and 0.20 popular blend to 0.4025 +
    // 0.06 = 0.4625. Without matchup data the popular score stands whole, not scaled down by its
    // weight.
    c.score = c.matchup_score > 0.0f ? (1.0f - pw) * c.matchup_score + pw * c.popular_score : c.popular_score;
  }
  // recommend_build picks greedily in this order, so the sort decides which items win slots and
  // passive conflicts.
  stable_sort_by_score_desc(cands, [](const Candidate& c) { return c.score; });
  return cands;
}

// Builds the text from up to three parts in a fixed order, and falls back to the item's own
// plaintext when none applies.
std::string explain(const Candidate& c, const Item& item) {
  std::vector<std::string> parts;
  if (c.matchup_score > 0.0f)
    parts.push_back(
        fill("{}% matchup win rate across {} games", {whole(c.matchup_score * 100.0f), to_decimal(c.games)}));
  if (c.popular_score > 0.0f) parts.push_back(fill("{}% pick rate overall", {whole(c.popular_score * 100.0f)}));
  std::string strong;
  int shown = 0;
  for (const auto& m : c.matchups) {
    // Takes the first two qualifying matchups in stored order, which follows the enemies list, not
    // the two highest.
    if (shown == 2) break;
    // Written as a negation so that a NaN win rate is skipped as well.
    if (!(m.win_rate >= 60.0f)) continue;
    if (shown++ > 0) strong += ", ";
    strong += fill("{}% vs {} ({} games)", {whole(m.win_rate), m.enemy_champion, to_decimal(m.games)});
  }
  if (shown > 0) parts.push_back("Strong into: " + strong);
  if (parts.empty()) return fill("{} provides {}", {item.name, item.plaintext});
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ". ";
    out += parts[i];
  }
  return out;
}

// Categories kept out of the main picks. Boots are among them because recommend_build chooses them
// in a pass of their own.
bool never_picked(ItemCategory c) {
  return c == ItemCategory::Starter || c == ItemCategory::Basic || c == ItemCategory::Epic ||
         c == ItemCategory::Boots || c == ItemCategory::Consumable;
}

// Summarises the first four popular rows as given, without the candidate scoring. Four rows leave
// space for three items and boots; if none of the four is boots, the fourth item is left out.
PopularBuild restate_popular(const std::vector<PopularBuildItem>& popular, const ItemMap& items) {
  PopularBuild out;
  out.source = "pick_rate";
  float win_sum = 0.0f;
  int64_t games = 0;
  const size_t n = std::min<size_t>(popular.size(), 4);
  for (size_t i = 0; i < n; ++i) {
    const auto& row = popular[i];
    auto it = items.find(row.item_id);
    // An unknown id still uses up one of the four rows.
    if (it == items.end()) continue;
    if (it->second.category == ItemCategory::Boots) {
      out.boots = it->second;
    } else if (out.items.size() < 3) {
      out.items.push_back(it->second);
      win_sum += row.win_rate;
      games += row.games;
    }
  }
  // Plain mean over the items kept, not weighted by games. With no items win_rate keeps its
  // default, which also avoids dividing by 0.
  if (!out.items.empty()) out.win_rate = win_sum / static_cast<float>(out.items.size());
  out.games = clamp_to_u32(games);
  return out;
}

// Needs both breadth and depth: the share of enemies with rows, and the average games per enemy
// that has them. 4 of 5 enemies with 120 games in total give coverage 0.8 and 30 games each: too
// few for High, so Medium.
Confidence rate_confidence(const MatchupTable& table, size_t enemy_count) {
  if (table.empty()) return Confidence::VeryLow;
  int64_t total = 0;  // every row, also those below min_matchup_games
  for (const auto& entry : table)
    for (const auto& row : entry.second) total += row.games;
  const float entries = static_cast<float>(table.size());
  const int32_t g = truncate_to_i32(static_cast<float>(total) / entries);
  // `table` holds one entry per distinct name while enemy_count includes repeats, so a repeated
  // enemy lowers coverage. The max avoids dividing by 0.
  const float coverage = entries / static_cast<float>(std::max<size_t>(enemy_count, 1));
  if (coverage >= 0.8f && g >= 50) return Confidence::High;
  if (coverage >= 0.6f && g >= 20) return Confidence::Medium;
  if (coverage >= 0.4f && g >= 10) return Confidence::Low;
  return Confidence::VeryLow;
}

}  // namespace

// Lists the stats an item grants in table order, leaving out those at 0 or below.
std::vector<StatWeight> describe_item_stats(const Item& item) {
  struct Row {
    float StatVector::*stat;
    const char* name;
    // Turns stats held as fractions into percent points for display: 0.25 critical chance becomes
    // 25.
    float factor;
  };
  static constexpr Row kRows[] = {
      {&StatVector::attack_damage, "Attack Damage", 1.0f},
      {&StatVector::ability_power, "Ability Power", 1.0f},
      {&StatVector::armor, "Armor", 1.0f},
      {&StatVector::magic_resist, "Magic Resist", 1.0f},
      {&StatVector::health, "Health", 1.0f},
      {&StatVector::critical_chance, "Critical Chance", 100.0f},
      {&StatVector::attack_speed, "Attack Speed", 100.0f},
      {&StatVector::ability_haste, "Ability Haste", 1.0f},
      {&StatVector::lethality, "Lethality", 1.0f},
      {&StatVector::life_steal, "Life Steal", 100.0f},
  };
  std::vector<StatWeight> out;
  for (const auto& r : kRows) {
    const float v = item.stats.*r.stat;
    if (v > 0.0f) out.push_back({r.name, v * r.factor, 1.0f});
  }
  return out;
}

Result<BuildRecommendation, std::string> recommend_build(const std::string& champion, const std::string& role,
                                                         const std::vector<std::string>& enemies, const MatchDb& db,
                                                         const ItemMap& items, const DamageProfileMap& profiles,
                                                         const RecommendationConfig& config) {
  // Database errors are reduced to their message text, the error type this function returns.
  KORVANE_TRY(auto popular, get_popular_build(db, champion, role).transform_error(&MatchDbError::message));
  // Popular rows are required: without them the call ends here, before matchups are queried.
  if (popular.empty()) return err(fill(kNoDataText, {champion, role}));

  MatchupTable table;
  for (const auto& enemy : enemies) {
    KORVANE_TRY(auto rows, get_matchup_item_stats(db, champion, role, enemy).transform_error(&MatchDbError::message));
    // An enemy without rows gets no table entry, which rate_confidence later sees as lower
    // coverage.
    if (rows.empty()) continue;
    // A repeated enemy replaces its earlier rows instead of adding to them, so its games are not
    // counted twice. It keeps its first position.
    auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == enemy; });
    if (it != table.end())
      it->second = std::move(rows);
    else
      table.emplace_back(enemy, std::move(rows));
  }

  BuildRecommendation out;
  out.champion_name = champion;
  out.role = role;
  out.enemy_profile = build_enemy_profile(enemies, profiles);

  const std::vector<Candidate> cands = score_candidates(popular, table, items, config);

  // Union of the passives of the items chosen so far; rejected items leave it unchanged.
  PassiveFlags mask;
  // Points into `items`, which is not modified during the call.
  std::vector<const Item*> chosen;
  for (const auto& c : cands) {
    auto it = items.find(c.item_id);
    if (it == items.end()) continue;
    const Item& item = it->second;
    // Skipped before any reason is set, so these categories do not show up among the runner-ups
    // either.
    if (never_picked(item.category)) continue;
    std::string reason;
    // The size test comes first, so once the build is full every remaining item gets this reason,
    // even if its passives clash too.
    if (chosen.size() >= config.max_items) {
      reason = "Max items reached";
    } else if (item.passives.intersects(mask)) {
      // `mask` is the union of the chosen items' passives, so an overlap with it means at least
      // one chosen item shares a flag and the search finds it.
      auto first = std::find_if(chosen.begin(), chosen.end(),
                                [&](const Item* o) { return o->passives.intersects(item.passives); });
      reason = "Passive conflict with " + (*first)->name;
    }
    if (!reason.empty()) {
      // Candidates arrive in score order, so the five kept are the best-scored rejects.
      if (out.debug.runner_ups.size() < 5)
        out.debug.runner_ups.push_back(
            {item.name, item.id, c.score, c.popular_score, c.matchup_score, std::move(reason)});
      continue;
    }
    mask |= item.passives;
    chosen.push_back(&item);
    RecommendedItem r;
    r.item = item;
    // Read after the push, so slots start at 1; 0 is used for boots.
    r.slot = saturate_u8(chosen.size());
    r.reasoning = {c.score, describe_item_stats(item), c.matchups, explain(c, item)};
    out.recommended_items.push_back(std::move(r));
  }

  // Separate pass for boots: the first one in score order wins. It takes no item slot and is not
  // checked against the passives of the chosen items.
  for (const auto& c : cands) {
    auto it = items.find(c.item_id);
    if (it == items.end() || it->second.category != ItemCategory::Boots) continue;
    RecommendedItem r;
    r.item = it->second;
    r.slot = 0;
    r.reasoning = {c.score, describe_item_stats(it->second), c.matchups,
                   fill("Most commonly built boots with {}% pick rate", {whole(c.popular_score * 100.0f)})};
    out.recommended_boots = std::move(r);
    break;
  }

  out.popular_build = restate_popular(popular, items);

  int64_t cost = 0;
  for (const auto& r : out.recommended_items) {
    out.total_stats += r.item.stats;
    cost += r.item.gold.total;
  }
  if (out.recommended_boots) {
    out.total_stats += out.recommended_boots->item.stats;
    cost += out.recommended_boots->item.gold.total;
  }
  out.total_cost = clamp_to_i32(cost);

  // Each matchup row of the chosen items counts once, whatever its games; boots are not included.
  // With no rows at all the mean is taken as 50.
  float rate_sum = 0.0f;
  size_t rate_count = 0;
  for (const auto& r : out.recommended_items) {
    for (const auto& m : r.reasoning.matchup_winrates) {
      rate_sum += m.win_rate;
      ++rate_count;
    }
  }
  const float mean = rate_count > 0 ? rate_sum / static_cast<float>(rate_count) : 50.0f;
  // In percent points: a mean of 56.5 against a popular 52.0 gives 4.5.
  out.win_rate_delta = mean - out.popular_build.win_rate;

  out.summary.push_back(fill("Against {}", {team_damage_class_label(out.enemy_profile.classification)}));
  const float delta = out.win_rate_delta;
  // A gap of one point or less is left out of the summary. The sign picks the sentence, and the
  // negative case is negated so it prints as a positive number.
  if (std::fabs(delta) > 1.0f) {
    if (delta > 0.0f)
      out.summary.push_back(
          fill("Recommended build has +{}% win rate advantage in these matchups", {format_fixed(delta, 1)}));
    else
      out.summary.push_back(fill("Popular build has {}% higher overall win rate", {format_fixed(-delta, 1)}));
  }
  // The first recommended item is the best-scored one that was accepted; without matchup rows it
  // gets no line.
  if (!out.recommended_items.empty() && !out.recommended_items[0].reasoning.matchup_winrates.empty()) {
    const auto& first = out.recommended_items[0];
    const auto& ms = first.reasoning.matchup_winrates;
    // Highest win rate, the later of equals; NaN never wins.
    const MatchupWinrate* best = nullptr;
    for (const auto& m : ms)
      if (!std::isnan(m.win_rate) && (best == nullptr || m.win_rate >= best->win_rate)) best = &m;
    if (best != nullptr && best->win_rate >= 60.0f)
      out.summary.push_back(
          fill("{} has {}% win rate vs {}", {first.item.name, whole(best->win_rate), best->enemy_champion}));
  }

  out.confidence = rate_confidence(table, enemies.size());

  // Reports the two blend weights as score_candidates applied them: popular first, then matchup.
  out.debug.scoring_factors = {config.popular_weight, 1.0f - config.popular_weight, config.min_matchup_games};
  return out;
}

}  // namespace korvane
