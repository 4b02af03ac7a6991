/*
 * Builds small MlRecommender tables by hand and checks what the recommendation functions derive
 * from them. recommend_items first fills build slots from the champion and role's item sequences,
 * then fills up from the champion's own items or the global ones, and adds boots, anti-heal,
 * summoner spell and rune sections. The side section functions are also called directly to check
 * how they fall back from the exact "champion|role" key to other roles and how that lowers
 * confidence. The tables hold tempting entries that a broken filter or fallback would choose, so
 * the data of a test and its expected rows must be changed together.
 */
#include "ml_recommender/recommend.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace korvane;

namespace {

// For figures that come out of arithmetic; values that are merely copied from the tables are
// compared exactly.
constexpr double kEps = 1e-12;

struct Pick {
  int64_t id;
  uint32_t slot;  // 0: no slot
  bool operator==(const Pick&) const = default;
};

// Keeps the order of the recommendations, so comparing two lists checks the ranking as well as the
// choice.
std::vector<Pick> picks(const MlRecommendation& r) {
  std::vector<Pick> out;
  for (const auto& i : r.recommendations) out.push_back({i.itemId, i.slot.value_or(0)});
  return out;
}

std::string show(const std::vector<Pick>& v) {
  std::string s;
  for (const auto& p : v) s += std::to_string(p.id) + "@" + std::to_string(p.slot) + " ";
  return s;
}

SummonerSpellEntry spells(uint32_t games, double wr, std::vector<SummonerSpellData> alts = {}) {
  return {{{4, 14}, wr, games}, std::move(alts)};
}

// The primary style varies so that a test can tell which of several entries was picked; the rest
// of the page is the same.
RuneEntry runes(uint32_t games, uint32_t primary = 8000) {
  RuneEntry e;
  e.default_ = {primary, 8400, {8010, 9111, 9104, 8299}, default_stat_shards(), 0.53, games};
  return e;
}

}  // namespace

TEST(recommend_items, first_slot_and_owned_boots) {
  MlRecommender m;
  m.boots = {3006, 3020};
  // Boots 3006 have the better rate and more games in each slot, so they would win everywhere if
  // boots were not left out of the slot picks.
  for (uint32_t s = 1; s <= 6; ++s) m.item_sequences["86|TOP"][s] = {{1000 + s, {0.5, 20}}, {3006, {0.9, 50}}};
  // Eight items with equal figures, so the fill-up falls back on ascending ids and the expected
  // lists are fixed.
  for (uint32_t i = 2001; i <= 2008; ++i) m.global[i] = {10, 20};
  m.boots_timing["86|TOP"] = {1.0, 3047, 30};

  struct Row {
    std::vector<int64_t> current;
    std::vector<Pick> expected;
    bool boots_given;
  };
  // The first slot is one more than the number of owned items that are not boots. Two pairs of
  // 3006 and item 3031 count as one, so picks start at slot 2; a trinket and a consumable make it
  // slot 3. Six such items leave no slot, and everything comes from the fill-up, which passes over
  // the owned 2001. Boots advice goes away once boots are owned, but 2^32 + 3006 must not be cut
  // to 3006.
  const Row rows[] = {
      {{}, {{1001, 1}, {1002, 2}, {1003, 3}, {1004, 4}, {1005, 5}, {1006, 6}}, true},
      {{3006, 3006, 3031}, {{1002, 2}, {1003, 3}, {1004, 4}, {1005, 5}, {1006, 6}, {2001, 0}}, false},
      // a trinket and a consumable count like any other item
      {{3340, 2003}, {{1003, 3}, {1004, 4}, {1005, 5}, {1006, 6}, {2001, 0}, {2002, 0}}, true},
      {{1001, 1002, 1003, 1004, 1005, 2001}, {{2002, 0}, {2003, 0}, {2004, 0}, {2005, 0}, {2006, 0}, {2007, 0}}, true},
      // an id past 32 bits is not boots id 3006
      {{(int64_t{1} << 32) + 3006}, {{1002, 2}, {1003, 3}, {1004, 4}, {1005, 5}, {1006, 6}, {2001, 0}}, true},
  };
  for (const auto& row : rows) {
    auto r = recommend_items(m, 86, "TOP", {}, row.current, 6);
    EXPECT_EQ(picks(r), row.expected) << show(picks(r));
    EXPECT_EQ(r.boots.has_value(), row.boots_given) << show(row.expected);
    EXPECT_EQ(r.currentItems, row.current);
  }
}

TEST(recommend_items, slot_filters_and_fill_up) {
  MlRecommender m;
  m.boots = {3006};
  // 3006 is in the filter on purpose, so that what excludes it is the boots rule; 1200 is missing,
  // so that the filter is what excludes it.
  m.legendary_item_ids = {1100, 1300, 1400, 1450, 1500, 3006, 2001, 2002, 2003, 2999};
  auto& seq = m.item_sequences["86|TOP"];
  // every item of slot 2 is owned, boots, outside the filter or below the threshold
  seq[2] = {{3006, {0.9, 50}}, {1100, {0.9, 50}}, {1200, {0.9, 50}}, {1300, {0.9, 9}}};
  seq[3] = {{1400, {0.6, 30}}, {1500, {0.7, 30}}};
  // 1500 is best again: slot 4 takes the next best, the first of the equal rates
  seq[4] = {{1400, {0.6, 30}}, {1450, {0.6, 30}}, {1500, {0.7, 30}}};
  // By figures alone 1100, 1200, 3006 and 2003 would lead with 100%. They fall out as owned,
  // filtered, boots and below the threshold with 9 games, and 1500 is already used, which leaves
  // 2001 at 12/20 and 2002 at 10/20.
  m.by_champion[86] = {{1500, {30, 40}}, {2001, {12, 20}}, {2002, {10, 20}}, {1100, {40, 40}},
                       {1200, {40, 40}}, {3006, {40, 40}}, {2003, {9, 9}}};
  // Champion 86 has a table of its own, so 2999 must not appear even when fewer items than
  // requested are found.
  m.global = {{2999, {50, 50}}};

  struct Row {
    size_t count;
    std::vector<Pick> expected;
  };
  // Owning 1100 makes slot 2 the first, and with no candidate there it is passed over and the
  // picks go on at slot 3. Asking for six still gives four, since nothing else qualifies.
  const Row rows[] = {
      {4, {{1500, 3}, {1400, 4}, {2001, 0}, {2002, 0}}},
      {6, {{1500, 3}, {1400, 4}, {2001, 0}, {2002, 0}}},
      {1, {{1500, 3}}},
      {0, {}},
  };
  for (const auto& row : rows) {
    auto r = recommend_items(m, 86, "TOP", {}, {1100}, row.count);
    EXPECT_EQ(picks(r), row.expected) << row.count << ": " << show(picks(r));
  }
}

TEST(recommend_items, fill_up_source) {
  MlRecommender m;
  m.by_champion[86] = {{2001, {10, 20}}};
  m.by_champion[87] = {};
  // Bait for champion -1, which becomes 4294967295 when cut to 32 bits.
  m.by_champion[4294967295u] = {{2100, {10, 20}}};
  m.global = {{2200, {10, 20}}};
  struct Row {
    int64_t champion;
    std::vector<Pick> expected;
  };
  // Ids outside uint32_t must count as unknown and use the global table: -1 would otherwise find
  // 2100, and 2^32 + 86 would find 2001.
  const Row rows[] = {
      {86, {{2001, 0}}}, {87, {}},  // an empty entry does not fall back to global
      {88, {{2200, 0}}}, {-1, {{2200, 0}}}, {(int64_t{1} << 32) + 86, {{2200, 0}}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(picks(recommend_items(m, row.champion, "TOP", {}, {}, 6)), row.expected) << row.champion;
}

// A NaN compares false with everything, which breaks the ordering a standard sort requires, so it
// needs a fixed place of its own, here the last.
TEST(recommend_items, fill_up_order_survives_non_finite_rates) {
  MlRecommender m;
  // Lets in items with zero games, whose rates are 0/0 = NaN for id 1 and 5/0 = infinity for id 2.
  m.threshold = 0;
  m.global = {{1, {0, 0}}, {2, {5, 0}}, {3, {10, 20}}, {4, {20, 50}}};
  auto r = recommend_items(m, 86, "TOP", {}, {}, 6);
  // Id 4 with 0.4 over 50 games comes before id 3 with 0.5 over 20, so the ranking is not by plain
  // win rate.
  EXPECT_EQ(picks(r), (std::vector<Pick>{{2, 0}, {4, 0}, {3, 0}, {1, 0}}));
  ASSERT_EQ(r.recommendations.size(), 4u);
  // NaN is not equal to itself, so EXPECT_EQ could not check this.
  EXPECT_TRUE(std::isnan(r.recommendations[3].winRate));
  EXPECT_TRUE(std::isnan(r.recommendations[3].confidenceScore));
}

TEST(recommend_items, matchup_adjustments) {
  MlRecommender m;
  m.global = {{3071, {50, 100}}};
  m.by_matchup["86_vs_Garen"] = {{3071, {3, 4}}};
  m.by_matchup["86_vs_Darius"] = {{3071, {3, 5}}};
  m.by_matchup["86_vs_Ahri"] = {{3071, {54, 100}}};
  m.by_matchup["86_vs_Zed"] = {{3071, {48, 100}}};
  m.by_matchup["86_vs_Lux"] = {{1000, {50, 50}}};
  struct Row {
    std::vector<std::string> enemies;
    std::vector<double> deltas;  // empty: no adjustments
    double adjusted;
  };
  // A delta is the rate against that enemy minus the overall 0.5, and half the mean delta is
  // added. Darius gives 3/5 - 0.5 = 0.1, so 0.55; named twice the mean is still 0.1. Ahri and Zed
  // give (0.04 - 0.02) / 2 = 0.01, so 0.505. Garen's 4 games are too few where Darius's 5 suffice.
  // Names match by exact case, and Lux has no figures for item 3071.
  const Row rows[] = {
      {{"Garen"}, {}, 0.5},  // 4 games
      {{"Darius"}, {0.1}, 0.55},
      {{"darius", "Lux", "Teemo"}, {}, 0.5},
      {{"Darius", "Darius"}, {0.1, 0.1}, 0.55},
      {{"Ahri", "Zed"}, {0.04, -0.02}, 0.505},
  };
  for (const auto& row : rows) {
    auto r = recommend_items(m, 86, "TOP", row.enemies, {}, 6);
    ASSERT_EQ(r.recommendations.size(), 1u);
    const auto& item = r.recommendations[0];
    EXPECT_EQ(item.winRate, 0.5);
    EXPECT_NEAR(item.adjustedWinRate, row.adjusted, kEps) << row.enemies[0];
    // With 100 games there is no reduction for a small sample, so the score equals the adjusted
    // rate.
    EXPECT_NEAR(item.confidenceScore, row.adjusted, kEps);
    // With no usable enemy the optional is empty rather than holding an empty list.
    ASSERT_EQ(item.matchupAdjustments.has_value(), !row.deltas.empty()) << row.enemies[0];
    if (!item.matchupAdjustments) continue;
    ASSERT_EQ(item.matchupAdjustments->size(), row.deltas.size());
    for (size_t i = 0; i < row.deltas.size(); ++i) {
      const auto& a = (*item.matchupAdjustments)[i];
      // The index can be shared because in the rows that reach this point each enemy yields one
      // adjustment, in the order given.
      EXPECT_EQ(a.enemyName, row.enemies[i]);
      EXPECT_EQ(a.enemyChampionId, 0);
      EXPECT_NEAR(a.delta, row.deltas[i], kEps);
      EXPECT_NEAR(a.winRateVsEnemy, 0.5 + row.deltas[i], kEps);
    }
  }
}

TEST(recommend_items, slot_pick_figures) {
  struct Row {
    uint32_t n;
    double wr;
    double confidence;
  };
  // The scores fit wr * (0.5 + 0.5 * min(n / 50, 1)): 25 games give 0.6 * 0.75 = 0.45, 10 games
  // give 0.5 * 0.6 = 0.3, and from 50 games on the rate counts in full.
  const Row rows[] = {{25, 0.6, 0.45}, {50, 0.6, 0.6}, {80, 0.6, 0.6}, {10, 0.5, 0.3}};
  for (const auto& row : rows) {
    MlRecommender m;
    m.item_sequences["86|TOP"][1] = {{6630, {row.wr, row.n}}};
    m.by_matchup["86_vs_Darius"] = {{6630, {4, 5}}};
    auto r = recommend_items(m, 86, "TOP", {"Darius"}, {}, 1);
    ASSERT_EQ(r.recommendations.size(), 1u);
    const auto& item = r.recommendations[0];
    EXPECT_EQ(item.slot, 1u);
    EXPECT_EQ(item.games, row.n);
    // Unlike fill-up items, a slot pick reports the delta against Darius but keeps its own rate:
    // 4/5 against 0.6 gives 0.2 and changes nothing here.
    EXPECT_EQ(item.adjustedWinRate, row.wr);
    EXPECT_NEAR(item.confidenceScore, row.confidence, kEps) << row.n;
    ASSERT_TRUE(item.matchupAdjustments);
    EXPECT_NEAR((*item.matchupAdjustments)[0].delta, 0.8 - row.wr, kEps);
  }
}

TEST(recommend_items, role_must_match_exactly_and_context_changes_nothing) {
  MlRecommender m;
  m.item_sequences["86|TOP"][2] = {{6630, {0.6, 50}}};
  m.global = {{2001, {10, 20}}, {6630, {10, 20}}};
  m.by_matchup["86_vs_Darius"] = {{2001, {4, 5}}};
  m.boots_timing["86|TOP"] = {1.0, 3047, 80};
  m.summoner_spells["86|TOP"] = spells(80, 0.5);
  m.runes["86|TOP"] = runes(80);
  m.anti_heal_timing["86|TOP"] = {3.0, 3123, 80};

  // "86|top" matches no key, so there are no slot picks and both items come from the global table,
  // equal in figures and thus by id. The side sections find "86|TOP" as another role of the same
  // champion.
  auto lower = recommend_items(m, 86, "top", {}, {}, 6);
  EXPECT_EQ(picks(lower), (std::vector<Pick>{{2001, 0}, {6630, 0}}));
  ASSERT_TRUE(lower.boots && lower.runes);
  EXPECT_EQ(lower.boots->confidence, 0.5);  // other-role level
  EXPECT_TRUE(lower.runes->isFallback);

  const auto plain = recommend_items(m, 86, "TOP", {"Darius"}, {3340}, 6);
  EXPECT_EQ(picks(plain), (std::vector<Pick>{{6630, 2}, {2001, 0}}));
  // Compares the whole result, side sections included, so the two extra arguments may not
  // influence any part of it.
  EXPECT_EQ(recommend_with_context(m, 86, "TOP", {"Darius"}, {3340}, 6, {122, 7}, std::string("late")), plain);
  EXPECT_EQ(recommend_with_context(m, 86, "TOP", {"Darius"}, {3340}, 6, {}, std::nullopt), plain);
}

// The side sections do not depend on the number of items asked for, so a caller can request them
// alone.
TEST(recommend_items, count_zero_keeps_side_sections) {
  MlRecommender m;
  m.global = {{2001, {10, 20}}};
  m.boots_timing["86|TOP"] = {1.0, std::nullopt, 30};
  m.anti_heal_timing["86|TOP"] = {3.0, 3123, 30};
  m.summoner_spells["86|TOP"] = spells(30, 0.5);
  m.runes["86|TOP"] = runes(30);
  auto r = recommend_items(m, 86, "TOP", {}, {}, 0);
  EXPECT_TRUE(r.recommendations.empty());
  EXPECT_TRUE(r.boots && r.antiHeal && r.summonerSpells && r.runes);
  // Boots advice is useful without a named upgrade, whereas anti-heal advice needs its component,
  // as champion_fallback_choice checks.
  EXPECT_EQ(r.boots->upgradeId, std::nullopt);
}

TEST(side_sections, confidence_by_level) {
  enum Level { Exact, OtherRole, RoleOnly };
  struct Row {
    uint32_t games;
    Level level;
    double confidence;
  };
  // The figures fit games / 50 up to 1.0 for the exact key, games / 100 up to 0.5 for another
  // role, and games / 200 up to 0.3 for the role alone. So 30 games give 0.6, 0.3 and 0.15.
  const Row rows[] = {
      {30, Exact, 0.6},     {80, Exact, 1.0},     {30, OtherRole, 0.3},
      {80, OtherRole, 0.5}, {30, RoleOnly, 0.15}, {100, RoleOnly, 0.3},
  };
  for (const auto& row : rows) {
    // Each model holds entries under one key alone, so a lookup for "86|TOP" can succeed just at
    // the level under test.
    const std::string key = row.level == Exact ? "86|TOP" : row.level == OtherRole ? "86|JUNGLE" : "TOP";
    MlRecommender m;
    m.boots_timing[key] = {1.0, 3047, row.games};
    m.anti_heal_timing[key] = {3.0, 3123, row.games};
    m.summoner_spells[key] = spells(row.games, 0.5);
    m.runes[key] = runes(row.games);
    const auto boots = recommend_boots_timing(m, "86|TOP", false);
    const auto anti = recommend_anti_heal_timing(m, "86|TOP");
    const auto spell = recommend_summoner_spells(m, "86|TOP");
    const auto rune = recommend_rune_page(m, "86|TOP");
    ASSERT_TRUE(rune) << key;
    EXPECT_NEAR(rune->confidence, row.confidence, kEps) << key << " " << row.games;
    EXPECT_EQ(rune->isFallback, row.level != Exact);
    EXPECT_EQ(rune->games, row.games);
    EXPECT_EQ(rune->statShards, default_stat_shards());
    EXPECT_EQ(rune->selections, (std::vector<uint32_t>{8010, 9111, 9104, 8299}));
    if (row.level == RoleOnly) {  // only the rune page has a role level
      EXPECT_FALSE(boots || anti || spell) << row.games;
      continue;
    }
    ASSERT_TRUE(boots && anti && spell) << key;
    EXPECT_NEAR(boots->confidence, row.confidence, kEps);
    EXPECT_NEAR(anti->confidence, row.confidence, kEps);
    EXPECT_NEAR(spell->confidence, row.confidence, kEps);
    EXPECT_EQ(boots->upgradeId, 3047);
    EXPECT_EQ(anti->componentId, 3123);
    EXPECT_EQ(spell->spells, (std::pair<uint64_t, uint64_t>{4, 14}));
    // Owned boots suppress the advice even where the data would support it.
    EXPECT_FALSE(recommend_boots_timing(m, "86|TOP", true));
  }
}

TEST(side_sections, champion_fallback_choice) {
  // The entries of champions 860 and 8 have the most games, so they would win if the champion were
  // matched without its separator.
  MlRecommender m;
  // equal games: the entry visited last wins; 860 and 8 are other champions
  m.boots_timing = {{"86|BOTTOM", {1.0, 3047, 40}},
                    {"86|MIDDLE", {2.0, 3111, 40}},
                    {"860|TOP", {3.0, 3009, 99}},
                    {"8|TOP", {4.0, 3020, 99}}};
  m.runes = {{"86|BOTTOM", runes(40, 8000)},
             {"86|MIDDLE", runes(40, 8100)},
             {"86|JUNGLE", runes(20, 8200)},
             {"860|TOP", runes(99, 8300)}};
  const auto boots = recommend_boots_timing(m, "86|TOP", false);
  ASSERT_TRUE(boots);
  // BOTTOM and MIDDLE tie at 40 games and MIDDLE is visited later. For the runes JUNGLE, with 20
  // games, loses on games.
  EXPECT_EQ(boots->upgradeId, 3111);
  EXPECT_NEAR(boots->confidence, 0.4, kEps);
  const auto rune = recommend_rune_page(m, "86|TOP");
  ASSERT_TRUE(rune);
  EXPECT_EQ(rune->primaryStyle, 8100u);
  EXPECT_FALSE(recommend_boots_timing(m, "9|TOP", false));

  struct Row {
    TextMap<AntiHealTimingData> table;
    std::optional<int64_t> component;
    double confidence;
  };
  // An exact entry without a component is passed over for another role that has one, at that
  // level's confidence of 0.5. If no entry has a component there is no advice, and the row's
  // confidence is not looked at. An exact entry with a component is kept despite fewer games: 30 /
  // 50 = 0.6 against 90 games elsewhere.
  const Row rows[] = {
      {{{"86|TOP", {2.0, std::nullopt, 80}}, {"86|MIDDLE", {3.0, 3123, 80}}}, 3123, 0.5},
      {{{"86|TOP", {2.0, std::nullopt, 80}}, {"86|MIDDLE", {3.0, std::nullopt, 90}}}, std::nullopt, 0},
      {{{"86|TOP", {2.0, 3916, 30}}, {"86|MIDDLE", {3.0, 3123, 90}}}, 3916, 0.6},
  };
  for (const auto& row : rows) {
    MlRecommender a;
    a.anti_heal_timing = row.table;
    const auto anti = recommend_anti_heal_timing(a, "86|TOP");
    ASSERT_EQ(anti.has_value(), row.component.has_value());
    if (!anti) continue;
    EXPECT_EQ(anti->componentId, *row.component);
    EXPECT_NEAR(anti->confidence, row.confidence, kEps);
  }
}

TEST(side_sections, summoner_baseline) {
  struct Row {
    SummonerSpellEntry entry;
    double baseline;
    double confidence;
  };
  // The baseline is the mean over the default and its alternatives, weighted by games: (0.52 * 100
  // + 0.49 * 50) / 150 = 0.51. With no games at all it is 0.5, which avoids dividing by zero. A
  // single entry is its own baseline.
  const Row rows[] = {
      {spells(100, 0.52, {{{4, 12}, 0.49, 50}}), 0.51, 1.0},
      {spells(0, 0.7, {{{4, 12}, 0.3, 0}, {{4, 7}, 0.9, 0}}), 0.5, 0.0},
      {spells(25, 0.6), 0.6, 0.5},
  };
  for (const auto& row : rows) {
    MlRecommender m;
    m.summoner_spells["86|TOP"] = row.entry;
    const auto s = recommend_summoner_spells(m, "86|TOP");
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->baseline, row.baseline, kEps);
    EXPECT_NEAR(s->confidence, row.confidence, kEps);
    // Rate and games are those of the default pair; the alternatives affect just the baseline.
    EXPECT_EQ(s->winRate, row.entry.default_.win_rate);
    EXPECT_EQ(s->games, row.entry.default_.games);
  }
  // Even 100 games under the bare role give no spell advice, since spells fall back only to other
  // roles of the same champion.
  MlRecommender role_only;
  role_only.summoner_spells["TOP"] = spells(100, 0.5);
  EXPECT_FALSE(recommend_summoner_spells(role_only, "86|TOP"));
}
