/*
 * Turns the model's statistics and one request (champion, role, enemies, owned items, wanted
 * count) into item, boots, anti-heal, summoner spell and rune suggestions. recommend_items drives
 * it: it first picks one item per open build slot, then fills the list up by weighted score, and
 * finally asks the four timing, spell and rune functions with the same champion and role key.
 * Those functions try the exact key first and widen the search only when it gives nothing, with a
 * lower confidence ceiling for each wider source. The model is only read and nothing is kept here
 * between calls.
 */
#include "ml_recommender/recommend.hpp"

#include <algorithm>
#include <limits>
#include <set>

#include "common/sort.hpp"
#include "common/text.hpp"

namespace korvane {
namespace {

// Held as int64_t so that the range check in model_id compares signed 64-bit values and a negative
// id stays negative.
constexpr int64_t kMaxId = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kLastSlot = 6;
constexpr uint32_t kMinMatchupGames = 5;

// Ids outside the unsigned 32-bit range match no model id.
std::optional<uint32_t> model_id(int64_t v) {
  if (v < 0 || v > kMaxId) return std::nullopt;
  return static_cast<uint32_t>(v);
}

// An empty filter lets every item through. The set is looked up by int32_t, so a larger id is
// rejected before the cast could turn it into a negative number.
bool in_legendary_filter(const LegendaryFilter::Ids& legendary, uint32_t id) {
  if (legendary.empty()) return true;
  if (id > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return false;
  return legendary.count(static_cast<int32_t>(id)) != 0;
}

// Shrinks scores that rest on few games, but never below half: 0 games give 0.5, 25 give 0.75, 50
// or more give 1.0.
double games_weight(uint32_t games) {
  return 0.5 + 0.5 * std::min(static_cast<double>(games) / 50.0, 1.0);
}

double exact_confidence(uint32_t games) {
  return std::min(static_cast<double>(games) / 50.0, 1.0);
}
// Reaches its ceiling of 0.5 at 50 games, where exact_confidence is already at 1.0; 30 games give
// 0.3 here and 0.6 there.
double fallback_confidence(uint32_t games) {
  return std::min(static_cast<double>(games) / 100.0, 0.5);
}
// The lowest ceiling of the three, 0.3, reached at 60 games.
double role_confidence(uint32_t games) {
  return std::min(static_cast<double>(games) / 200.0, 0.3);
}

// Needs games above zero: 0.0 / 0.0 is NaN, which has no place in a sort by score.
double rate(uint32_t wins, uint32_t games) {
  return static_cast<double>(wins) / static_cast<double>(games);
}

// The request's ids as given, duplicates merged. They stay 64-bit, so an id that no model item can
// have is still held and counted.
struct Owned {
  std::set<int64_t> ids;
  bool contains(uint32_t id) const { return ids.count(int64_t{id}) != 0; }
};

// One matchup table per enemy text (null when the model has none), in request order.
std::vector<std::pair<const std::string*, const ItemStatsTable*>> matchup_tables(
    const MlRecommender& m, int64_t champion_id, const std::vector<std::string>& enemies) {
  std::vector<std::pair<const std::string*, const ItemStatsTable*>> out;
  out.reserve(enemies.size());
  // Matchups are keyed by champion id and enemy text, for example "64_vs_Ahri", so the enemy must
  // be spelled exactly as in the model.
  const std::string prefix = to_decimal(champion_id) + "_vs_";
  for (const auto& enemy : enemies) {
    auto it = m.by_matchup.find(prefix + enemy);
    // Both pointers are borrowed, from the caller's enemies and from the model, so the result must
    // not outlive either.
    out.emplace_back(&enemy, it == m.by_matchup.end() ? nullptr : &it->second);
  }
  return out;
}

std::optional<std::vector<MatchupAdjustment>> adjustments_for(
    uint32_t item, double base, const std::vector<std::pair<const std::string*, const ItemStatsTable*>>& tables) {
  std::vector<MatchupAdjustment> out;
  for (const auto& [enemy, table] : tables) {
    if (table == nullptr) continue;
    auto it = table->find(item);
    // Fewer than five games against this enemy say too little, so the enemy is left out rather
    // than counted as a zero delta.
    if (it == table->end() || it->second.games < kMinMatchupGames) continue;
    MatchupAdjustment a;
    a.enemyName = *enemy;
    a.enemyChampionId = 0;
    a.winRateVsEnemy = rate(it->second.wins, it->second.games);
    a.gamesVsEnemy = int64_t{it->second.games};
    // Positive when the item does better than usual against this enemy: 6 wins in 10 games on a
    // base of 0.5 give +0.1.
    a.delta = a.winRateVsEnemy - base;
    out.push_back(std::move(a));
  }
  // Never returns an empty list, so a caller that finds a value can divide by its size.
  if (out.empty()) return std::nullopt;
  return out;
}

bool owns_boots_item(const MlRecommender& m, const Owned& owned) {
  if (m.boots.empty()) return false;
  for (int64_t v : owned.ids) {
    auto id = model_id(v);
    if (id && m.boots.count(*id) != 0) return true;
  }
  return false;
}

// Counts distinct owned items outside the boots set; ids outside the model's range count too. The
// caller takes the next number as the first open slot: two items plus boots give 2, so picks start
// at slot 3.
size_t non_boots_owned(const MlRecommender& m, const Owned& owned) {
  size_t n = 0;
  for (int64_t v : owned.ids) {
    auto id = model_id(v);
    if (!id || m.boots.count(*id) == 0) ++n;
  }
  return n;
}

}  // namespace

std::string champion_role_key(int64_t champion_id, std::string_view role) {
  std::string key = to_decimal(champion_id);
  key += '|';
  key += role;
  return key;
}

MlRecommendation recommend_items(const MlRecommender& m, int64_t champion_id, const std::string& role,
                                 const std::vector<std::string>& enemies, const std::vector<int64_t>& current_items,
                                 size_t count) {
  const std::string key = champion_role_key(champion_id, role);
  Owned owned{std::set<int64_t>(current_items.begin(), current_items.end())};
  const bool owns_boots = owns_boots_item(m, owned);
  const size_t first_slot = non_boots_owned(m, owned) + 1;
  const auto matchups = matchup_tables(m, champion_id, enemies);
  // Taken once, so that the slot picks and the fill-up test against the same set.
  const auto legendary = m.legendary_item_ids.snapshot();

  std::vector<ItemRecommendation> list;
  std::set<uint32_t> picked;

  // One pick per build slot from the slot statistics.
  if (auto seq = m.item_sequences.find(key); seq != m.item_sequences.end()) {
    // With six or more non-boots items owned this loop does not run, and the list comes from the
    // fill-up alone.
    for (size_t s = first_slot; s <= kLastSlot; ++s) {
      if (list.size() >= count) break;
      auto slot = seq->second.find(static_cast<uint32_t>(s));
      if (slot == seq->second.end()) continue;
      std::vector<std::pair<uint32_t, const SlotItemStats*>> candidates;
      for (const auto& [item, st] : slot->second) {
        // Boots are left out here because they have their own suggestion; picked keeps an item
        // chosen for an earlier slot from returning in a later one.
        if (owned.contains(item) || picked.count(item) != 0 || m.boots.count(item) != 0) continue;
        if (!in_legendary_filter(*legendary, item) || st.n < m.threshold) continue;
        candidates.emplace_back(item, &st);
      }
      if (candidates.empty()) continue;
      // Ranks by plain win rate; the number of games matters only through the threshold above and
      // the confidence below.
      stable_sort_by_score_desc(candidates, [](const auto& c) { return c.second->wr; });
      const auto [item, st] = candidates.front();
      ItemRecommendation r;
      r.itemId = int64_t{item};
      r.winRate = st->wr;
      r.games = int64_t{st->n};
      // Slot picks carry the matchup adjustments for information only; unlike in the fill-up, they
      // do not move this rate.
      r.adjustedWinRate = st->wr;
      // A win rate of 0.6 over 25 games gives 0.6 x 0.75 = 0.45.
      r.confidenceScore = st->wr * games_weight(st->n);
      r.slot = static_cast<uint32_t>(s);
      r.matchupAdjustments = adjustments_for(item, st->wr, matchups);
      list.push_back(std::move(r));
      picked.insert(item);
    }
  }

  // Fill-up from the champion's item statistics, else the global ones.
  if (list.size() < count) {
    const ItemStatsTable* source = &m.global;
    if (auto id = model_id(champion_id)) {
      // The champion's table replaces the global one and is not merged with it, so a sparse
      // champion table can leave the list shorter than count.
      if (auto it = m.by_champion.find(*id); it != m.by_champion.end()) source = &it->second;
    }
    std::vector<ItemRecommendation> candidates;
    for (const auto& [item, st] : *source) {
      if (owned.contains(item) || m.boots.count(item) != 0 || !in_legendary_filter(*legendary, item)) continue;
      if (st.games < m.threshold) continue;
      const double base = rate(st.wins, st.games);
      ItemRecommendation r;
      r.itemId = int64_t{item};
      r.winRate = base;
      r.games = int64_t{st.games};
      r.matchupAdjustments = adjustments_for(item, base, matchups);
      double adjusted = base;
      if (r.matchupAdjustments) {
        double sum = 0;
        // Half of each delta counts, averaged over the enemies that had data: +0.10 and -0.04 give
        // (0.05 - 0.02) / 2 = 0.015, so a base of 0.500 becomes 0.515.
        for (const auto& a : *r.matchupAdjustments) sum += 0.5 * a.delta;
        adjusted = base + sum / static_cast<double>(r.matchupAdjustments->size());
      }
      r.adjustedWinRate = adjusted;
      r.confidenceScore = adjusted * games_weight(st.games);
      candidates.push_back(std::move(r));
    }
    // Sorts indices instead of the records; each index occurs once, so a record can be moved out
    // below without being read again.
    std::vector<size_t> order(candidates.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    stable_sort_by_score_desc(order, [&](size_t i) { return candidates[i].confidenceScore; });
    for (size_t i : order) {
      if (list.size() >= count) break;
      if (picked.count(static_cast<uint32_t>(candidates[i].itemId)) != 0) continue;  // already a slot pick
      list.push_back(std::move(candidates[i]));
    }
  }

  MlRecommendation out;
  out.championId = champion_id;
  out.role = role;
  out.enemies = enemies;
  out.recommendations = std::move(list);
  out.currentItems = current_items;
  out.boots = recommend_boots_timing(m, key, owns_boots);
  out.antiHeal = recommend_anti_heal_timing(m, key);
  out.summonerSpells = recommend_summoner_spells(m, key);
  out.runes = recommend_rune_page(m, key);
  return out;
}

MlRecommendation recommend_with_context(const MlRecommender& m, int64_t champion_id, const std::string& role,
                                        const std::vector<std::string>& enemies,
                                        const std::vector<int64_t>& current_items, size_t count,
                                        const std::vector<int64_t>& /*enemy_champion_ids*/,
                                        const std::optional<std::string>& /*game_state*/) {
  return recommend_items(m, champion_id, role, enemies, current_items, count);
}

std::optional<BootsRecommendation> recommend_boots_timing(const MlRecommender& m, const std::string& key,
                                                          bool owns_boots) {
  if (owns_boots) return std::nullopt;
  auto make = [](const BootsTimingData& d, double confidence) {
    BootsRecommendation b;
    b.componentSlot = d.component_slot;
    if (d.best_upgrade) b.upgradeId = int64_t{*d.best_upgrade};
    b.confidence = confidence;
    return b;
  };
  // An exact entry wins however few games it has: 10 games give a confidence of 0.2 and the
  // fallback is not consulted.
  if (auto it = m.boots_timing.find(key); it != m.boots_timing.end())
    return make(it->second, exact_confidence(it->second.games));
  const auto* fb = find_champion_fallback(
      m.boots_timing, key, [](const BootsTimingData& d) { return d.games; },
      [](const BootsTimingData&) { return true; });
  if (fb == nullptr) return std::nullopt;
  return make(*fb, fallback_confidence(fb->games));
}

std::optional<AntiHealRecommendation> recommend_anti_heal_timing(const MlRecommender& m, const std::string& key) {
  auto make = [](const AntiHealTimingData& d, double confidence) {
    AntiHealRecommendation a;
    a.componentSlot = d.component_slot;
    // Requires a component id: the exact path checks for one before calling, and the fallback
    // search is given the same condition.
    a.componentId = int64_t{*d.component_id};
    a.confidence = confidence;
    return a;
  };
  // An exact entry without a component does not end the search; it goes on to the fallback.
  if (auto it = m.anti_heal_timing.find(key); it != m.anti_heal_timing.end() && it->second.component_id)
    return make(it->second, exact_confidence(it->second.games));
  const auto* fb = find_champion_fallback(
      m.anti_heal_timing, key, [](const AntiHealTimingData& d) { return d.games; },
      [](const AntiHealTimingData& d) { return d.component_id.has_value(); });
  if (fb == nullptr) return std::nullopt;
  return make(*fb, fallback_confidence(fb->games));
}

std::optional<SummonerSpellRecommendation> recommend_summoner_spells(const MlRecommender& m, const std::string& key) {
  const SummonerSpellEntry* entry = nullptr;
  bool exact = false;
  if (auto it = m.summoner_spells.find(key); it != m.summoner_spells.end()) {
    entry = &it->second;
    exact = true;
  } else {
    entry = find_champion_fallback(
        m.summoner_spells, key, [](const SummonerSpellEntry& e) { return e.default_.games; },
        [](const SummonerSpellEntry&) { return true; });
  }
  if (entry == nullptr) return std::nullopt;

  const SummonerSpellData& d = entry->default_;
  // Sums wins over the default pair and its alternatives for the baseline: 60 games at 0.55 and 40
  // at 0.50 give 53 / 100 = 0.53.
  double weighted = static_cast<double>(d.games) * d.win_rate;
  double games = static_cast<double>(d.games);
  for (const auto& alt : entry->alternatives) {
    weighted += static_cast<double>(alt.games) * alt.win_rate;
    games += static_cast<double>(alt.games);
  }
  SummonerSpellRecommendation s;
  s.spells = {uint64_t{d.spells.first}, uint64_t{d.spells.second}};
  s.winRate = d.win_rate;
  s.games = int64_t{d.games};
  s.confidence = exact ? exact_confidence(d.games) : fallback_confidence(d.games);
  // With no games at all the baseline is an even 0.5 instead of 0 / 0.
  s.baseline = games == 0 ? 0.5 : weighted / games;
  return s;
}

std::optional<RuneRecommendation> recommend_rune_page(const MlRecommender& m, const std::string& key) {
  const RuneEntry* entry = nullptr;
  // Chosen together with the entry, so the confidence matches its source: 100 games give 1.0 for
  // the exact key, 0.5 for the champion fallback and 0.3 for the role entry.
  double (*confidence)(uint32_t) = exact_confidence;
  bool fallback = false;
  if (auto it = m.runes.find(key); it != m.runes.end()) {
    entry = &it->second;
  } else if ((entry = find_champion_fallback(
                  m.runes, key, [](const RuneEntry& e) { return e.default_.games; },
                  [](const RuneEntry&) { return true; })) != nullptr) {
    confidence = fallback_confidence;
    fallback = true;
  } else if (auto bar = key.find('|'); bar != std::string::npos) {
    // The role entry: the field after the first "|", up to the next one.
    const size_t start = bar + 1;
    // "64|MID" gives "MID". Without a second bar the length comes out far too large, and substr
    // cuts it at the end of the key.
    const std::string role = key.substr(start, key.find('|', start) - start);
    // Role entries share the map with the champion entries, under the bare role text.
    if (auto role_it = m.runes.find(role); role_it != m.runes.end()) {
      entry = &role_it->second;
      confidence = role_confidence;
      fallback = true;
    }
  }
  if (entry == nullptr) return std::nullopt;

  const RuneData& d = entry->default_;
  RuneRecommendation r;
  r.primaryStyle = d.primary_style;
  r.secondaryStyle = d.secondary_style;
  r.selections = d.selections;
  r.statShards = d.stat_shards;
  r.winRate = d.win_rate;
  r.games = d.games;
  r.confidence = confidence(d.games);
  r.isFallback = fallback;
  return r;
}

}  // namespace korvane
