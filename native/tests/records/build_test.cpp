/*
 * Pins the text form of the build recommendation records: the names of their enumerations, and the
 * JSON of a filled and of an empty recommendation. The JSON test fills nested records by position,
 * so the order of the fields in those structs matters as much as their types. It then compares the
 * whole text, which fixes key names, key order and number format together. The item inside is
 * written by its own to_json, so its layout is taken as given here.
 */
#include "records/build.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace korvane;

TEST(build_records, enumeration_texts) {
  struct Row {
    // The rows hold views, so the functions under test must return text that outlives the call,
    // such as string literals.
    std::string_view got, expected;
  };
  const Row rows[] = {
      {enum_text(Confidence::High), "high"},
      {enum_text(Confidence::Medium), "medium"},
      {enum_text(Confidence::Low), "low"},
      {enum_text(Confidence::VeryLow), "very_low"},
      {enum_text(DamageType::Ad), "ad"},
      {enum_text(DamageType::Ap), "ap"},
      {enum_text(DamageType::Mixed), "mixed"},
      {enum_text(DamageType::True), "true"},
      {enum_text(TeamDamageClass::AdHeavy), "ad_heavy"},
      {enum_text(TeamDamageClass::ApHeavy), "ap_heavy"},
      {enum_text(TeamDamageClass::AdLeaning), "ad_leaning"},
      {enum_text(TeamDamageClass::ApLeaning), "ap_leaning"},
      {enum_text(TeamDamageClass::Mixed), "mixed"},
      {team_damage_class_label(TeamDamageClass::AdHeavy), "heavy AD team"},
      {team_damage_class_label(TeamDamageClass::ApHeavy), "heavy AP team"},
      {team_damage_class_label(TeamDamageClass::AdLeaning), "AD-leaning team"},
      {team_damage_class_label(TeamDamageClass::ApLeaning), "AP-leaning team"},
      {team_damage_class_label(TeamDamageClass::Mixed), "mixed damage team"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.got, r.expected);
}

TEST(build_records, json) {
  Item item;
  item.id = 3071;
  item.name = "Black Cleaver";
  item.category = ItemCategory::Legendary;
  item.gold = {400, 3000, 2100, true};
  item.stats.attack_damage = 40;
  item.passives.bits = PassiveFlags::ANTI_HEAL;

  BuildRecommendation b;
  b.champion_name = "Jayce";
  b.role = "TOP";
  b.enemy_profile.ad_count = 3;
  b.enemy_profile.ap_count = 2;
  b.enemy_profile.classification = TeamDamageClass::AdLeaning;
  // One enemy has a damage breakdown and the other has none, which covers both forms of the
  // optional: a nested object and null.
  b.enemy_profile.enemies = {{"Zed", "UNKNOWN", DamageType::Ad, DamageBreakdown{0.75f, 0.2f, 0.05f, 12}},
                             {"Lux", "UNKNOWN", DamageType::Ap, std::nullopt}};
  // The quotes in the explanation must come out escaped, while 0.4125 must keep its short decimal
  // form although it is stored as a float.
  b.recommended_items = {{item, 1, {0.4125f, {{"Attack Damage", 40, 1}}, {{"Zed", 62.5f, 10}}, "Why \"not\""}}};
  b.popular_build = {{item}, std::nullopt, 50, 120, "pick_rate"};
  b.total_stats = item.stats;
  b.total_cost = 3000;
  b.win_rate_delta = 12.5f;
  b.summary = {"Against AD-leaning team"};
  b.confidence = Confidence::VeryLow;
  // The score is NaN, which JSON cannot express, so it is expected as null; the matchup score of 0
  // next to it stays 0.0. The stat weights are left empty and must appear as an empty list.
  b.debug = {{0.5f, 0.5f, 2}, {}, {{"Bow", 6672, std::nanf(""), 0.6f, 0, "Max items reached"}}};

  // The same item appears in the recommended items and in the popular build, so its text is made
  // once and inserted twice.
  const std::string it = to_json(item);
  const std::string expected =
      "{\"champion_name\":\"Jayce\",\"role\":\"TOP\","
      "\"enemy_profile\":{\"ad_count\":3,\"ap_count\":2,\"classification\":\"ad_leaning\",\"enemies\":["
      "{\"champion_name\":\"Zed\",\"role\":\"UNKNOWN\",\"damage_type\":\"ad\",\"damage_breakdown\":"
      "{\"physical_pct\":0.75,\"magic_pct\":0.2,\"true_pct\":0.05,\"games\":12}},"
      "{\"champion_name\":\"Lux\",\"role\":\"UNKNOWN\",\"damage_type\":\"ap\",\"damage_breakdown\":null}]},"
      "\"recommended_items\":[{\"item\":" +
      it +
      ",\"slot\":1,\"reasoning\":{\"efficiency_score\":0.4125,"
      "\"stat_contribution\":[{\"stat_name\":\"Attack Damage\",\"value\":40.0,\"weight\":1.0}],"
      "\"matchup_winrates\":[{\"enemy_champion\":\"Zed\",\"win_rate\":62.5,\"games\":10}],"
      "\"explanation\":\"Why \\\"not\\\"\"}}],"
      "\"recommended_boots\":null,"
      "\"popular_build\":{\"items\":[" +
      it +
      "],\"boots\":null,\"win_rate\":50.0,\"games\":120,"
      "\"source\":\"pick_rate\"},"
      "\"total_stats\":" +
      to_json(item.stats) +
      ",\"total_cost\":3000,\"win_rate_delta\":12.5,"
      "\"summary\":[\"Against AD-leaning team\"],\"confidence\":\"very_low\","
      "\"debug\":{\"scoring_factors\":{\"popular_weight\":0.5,\"matchup_weight\":0.5,\"min_matchup_games\":2},"
      "\"stat_weights\":[],\"runner_ups\":[{\"item_name\":\"Bow\",\"item_id\":6672,\"score\":null,"
      "\"popular_score\":0.6,\"matchup_score\":0.0,\"reason_excluded\":\"Max items reached\"}]}}";
  // Floats keep a decimal point even when whole, as in 40.0 and 50.0, while counts, slots and gold
  // are written as plain integers.
  EXPECT_EQ(to_json(b), expected);

  // Empty answer: every key present, empty lists, zero stats.
  const std::string empty = to_json(BuildRecommendation{});
  // Searches for one unbroken stretch of text, so the keys from the recommended items to the total
  // stats must also be adjacent and in this order. The full text is printed on failure.
  EXPECT_NE(empty.find("\"recommended_items\":[],\"recommended_boots\":null,"
                       "\"popular_build\":{\"items\":[],\"boots\":null,\"win_rate\":0.0,\"games\":0,\"source\":\"\"},"
                       "\"total_stats\":" +
                       to_json(StatVector{})),
            std::string::npos)
      << empty;
}
