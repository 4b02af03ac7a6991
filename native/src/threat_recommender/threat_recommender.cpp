/*
 * Recommends item categories against an enemy archetype from win statistics in a SQLite database.
 * A request turns the gold difference into a bucket key, then tries the statement for exactly that
 * role, archetype and bucket before turning to wider ones. The rows arrive best winrate first, and
 * that order is kept, because the explanation speaks of the first row. Baselines are then
 * subtracted and the texts are built. Failed statements are not reported to the caller: they only
 * leave less evidence or no deltas.
 */
#include "threat_recommender/threat_recommender.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/text.hpp"

namespace korvane {
namespace {

// The specific statement applies this to each row, the wider ones to the sum. Two gold buckets
// with 60 games each are both refused by the first but pass together as 120.
constexpr int64_t kMinSamples = 100;

constexpr const char* kSpecificSql =
    "SELECT item_category, sample_size, winrate, winrate_stderr\n"
    "FROM threat_item_stats\n"
    "WHERE role = ?1 AND enemy_archetype = ?2 AND gold_bucket = ?3\n"
    "AND sample_size >= ?4\n"
    "ORDER BY winrate DESC";

// Pools the gold buckets by games rather than averaging their winrates: 60 wins in 100 and 150 in
// 300 give 210 / 400 = 0.525, not 0.55. The factor 1.0 keeps SQLite from dividing integers, which
// would cut the result to 0.
constexpr const char* kThreatClassSql =
    "SELECT item_category,\n"
    "SUM(sample_size) as total_samples,\n"
    "SUM(wins) * 1.0 / SUM(sample_size) as avg_winrate\n"
    "FROM threat_item_stats\n"
    "WHERE role = ?1 AND enemy_archetype = ?2\n"
    "GROUP BY item_category\n"
    "HAVING total_samples >= ?3\n"
    "ORDER BY avg_winrate DESC";

// The same pooling, over the enemy archetypes as well as the gold buckets.
constexpr const char* kRoleSql =
    "SELECT item_category,\n"
    "SUM(sample_size) as total_samples,\n"
    "SUM(wins) * 1.0 / SUM(sample_size) as avg_winrate\n"
    "FROM threat_item_stats\n"
    "WHERE role = ?1\n"
    "GROUP BY item_category\n"
    "HAVING total_samples >= ?2\n"
    "ORDER BY avg_winrate DESC";

constexpr const char* kBaselineSql =
    "SELECT item_category, baseline_winrate\n"
    "FROM threat_item_baseline\n"
    "WHERE role = ?1";

using Names = std::map<std::string, std::string>;

const Names& category_table() {
  static const Names m{
      {"armor", "Armor"},
      {"magic_resist", "Magic Resist"},
      {"health", "Health"},
      {"armor_pen", "Armor Penetration"},
      {"magic_pen", "Magic Penetration"},
      {"antiheal", "Anti-Heal"},
      {"ad_damage", "AD Damage"},
      {"ap_damage", "AP Damage"},
      {"sustain", "Sustain"},
      {"utility", "Utility"},
      {"general", "General"},
  };
  return m;
}

const Names& threat_class_table() {
  static const Names m{
      {"ad_assassin", "AD Assassin"},
      {"ap_assassin", "AP Assassin"},
      {"ad_bruiser", "AD Bruiser"},
      {"ap_bruiser", "AP Bruiser"},
      {"tank", "Tank"},
      {"adc", "ADC"},
      {"mage", "Mage"},
      {"enchanter", "Enchanter"},
  };
  return m;
}

const Names& gold_bucket_table() {
  static const Names m{
      {"behind_2k", "2k+ behind"}, {"behind_1k", "1-2k behind"}, {"even", "Even"},
      {"ahead_1k", "1-2k ahead"},  {"ahead_2k", "2k+ ahead"},
  };
  return m;
}

// A key without a name is shown as it stands, so a new category in the database still appears.
std::string name_or_key(const Names& names, std::string_view key) {
  auto it = names.find(std::string(key));
  return it == names.end() ? std::string(key) : it->second;
}

// Runs one category statement; any failure (prepare, step or a value of the
// wrong kind) fails the whole statement.
std::optional<std::vector<ThreatCategoryStat>> run_categories(const ThreatRecommender& rec, const char* sql,
                                                              sqlite::Params params, bool has_stderr) {
  auto rows = rec.connection.all(sql, params, [&](const sqlite::Row& row) -> sqlite::SqlResult<ThreatCategoryStat> {
    ThreatCategoryStat s;
    KORVANE_TRY(s.category, row.col_text(0));
    KORVANE_TRY(s.sample_size, row.col_u32(1));
    KORVANE_TRY(s.winrate, row.col_f64(2));
    // Only kSpecificSql selects a fourth column; for the pooled statements the field keeps its
    // default.
    if (has_stderr) {
      KORVANE_TRY(s.winrate_stderr, row.col_f64(3));
    }
    s.display_name = name_or_key(rec.category_names, s.category);
    return s;
  });
  if (!rows) return std::nullopt;
  return std::move(*rows);
}

// A row with an unreadable value is skipped, while a failed statement discards even the rows
// already read. Where a category occurs twice, the last row counts.
std::map<std::string, double> load_baselines(const ThreatRecommender& rec, std::string_view role) {
  std::map<std::string, double> out;
  auto done = rec.connection.each(kBaselineSql, {role}, [&](const sqlite::Row& row) -> sqlite::SqlResult<void> {
    auto category = row.col_text(0);
    auto baseline = row.col_f64(1);
    if (category && baseline) out.insert_or_assign(std::move(*category), *baseline);
    return {};
  });
  if (!done) return {};
  return out;
}

std::string explain(std::string_view role, const std::string& threat_class_display, std::string_view phrase,
                    const std::vector<ThreatCategoryStat>& categories, EvidenceLevel level) {
  // The one text that uses the role; the texts below read the first row and need this early
  // return.
  if (categories.empty()) return fill("Limited data for {} vs {} ({})", {role, threat_class_display, phrase});
  const auto& top = categories.front();
  std::string delta;
  const double d = top.delta_vs_baseline;
  // Differences of up to two percentage points either way are left out. A delta of 0.031 gives "
  // (+3.1% vs baseline)"; a negative number brings its own sign, so only the first form writes
  // one.
  if (d > 0.02)
    delta = fill(" (+{}% vs baseline)", {format_fixed(d * 100, 1)});
  else if (d < -0.02)
    delta = fill(" ({}% vs baseline)", {format_fixed(d * 100, 1)});
  const std::string games = to_decimal(top.sample_size);
  std::string evidence;
  switch (level) {
    case EvidenceLevel::Specific:
      evidence = games + " games";
      break;
    case EvidenceLevel::ArchetypeOnly:
      evidence = games + " games (any gold state)";
      break;
    case EvidenceLevel::RoleOnly:
      evidence = games + " games (role aggregate)";
      break;
    case EvidenceLevel::General:
      evidence = games + " games";
      break;  // never with rows
  }
  // For example "Armor items have 53.4% winrate vs even Tank (+3.1% vs baseline) (250 games)".
  return fill("{} items have {}% winrate vs {} {}{} ({})",
              {top.display_name, format_fixed(top.winrate * 100, 1), phrase, threat_class_display, delta, evidence});
}

}  // namespace

// The display names are copied into the recommender beside its connection. The connection is
// opened without SQLite's own locking, so two threads must not use one recommender at the same
// time.
Result<ThreatRecommender, sqlite::Error> open_threat_recommender(std::string_view path) {
  KORVANE_TRY(auto conn, sqlite::Db::open(path, sqlite::kReadOnly | sqlite::kUri | sqlite::kNoMutex));
  return ThreatRecommender{std::move(conn), category_table(), threat_class_table(), gold_bucket_table()};
}

// The ranges are up to -2001, -2000 to -1001, -1000 to 999, 1000 to 1999, and 2000 upwards. The
// key is compared with the gold_bucket column, so its spelling must match the stored rows.
std::string_view gold_bucket_key(int32_t gold_diff) {
  if (gold_diff <= -2001) return "behind_2k";
  if (gold_diff <= -1001) return "behind_1k";
  if (gold_diff <= 999) return "even";
  if (gold_diff <= 1999) return "ahead_1k";
  return "ahead_2k";
}

// Wording for the explanation only, with bounds of its own: 1000 reads "even" here, while
// gold_bucket_key puts it in "ahead_1k".
std::string_view gold_phrase(int32_t gold_diff) {
  if (gold_diff <= -2000) return "significantly behind";
  if (gold_diff <= -1000) return "behind";
  if (gold_diff <= 1000) return "even";
  if (gold_diff <= 2000) return "ahead";
  return "significantly ahead";
}

// The order of the checks decides, not the order of the tags: Fighter with Tank is "ad_bruiser",
// and Mage with Support is "mage". Mage turns an assassin into "ap_assassin". Tags are matched
// with their exact case, and a list with no known tag gives "ad_bruiser".
std::string classify_threat_archetype(const std::vector<std::string>& tags) {
  auto has = [&](std::string_view t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); };
  if (has("Assassin")) return has("Mage") ? "ap_assassin" : "ad_assassin";
  if (has("Marksman")) return "adc";
  if (has("Fighter")) return "ad_bruiser";
  if (has("Tank")) return "tank";
  if (has("Mage")) return "mage";
  if (has("Support")) return "enchanter";
  return "ad_bruiser";
}

ThreatRecommendation recommend_for_threat(const ThreatRecommender& rec, std::string_view role,
                                          std::string_view enemy_archetype, int32_t gold_diff) {
  const std::string_view bucket = gold_bucket_key(gold_diff);

  // Stays General, with no categories, when no statement yields a result.
  EvidenceLevel level = EvidenceLevel::General;
  std::vector<ThreatCategoryStat> categories;
  auto specific = run_categories(rec, kSpecificSql, {role, enemy_archetype, bucket, kMinSamples}, true);
  // An empty answer counts like a failed one here, and the wider statements run only then.
  if (specific && !specific->empty()) {
    level = EvidenceLevel::Specific;
    categories = std::move(*specific);
  } else if (auto by_class = run_categories(rec, kThreatClassSql, {role, enemy_archetype, kMinSamples}, false)) {
    level = EvidenceLevel::ArchetypeOnly;
    categories = std::move(*by_class);
  } else if (auto by_role = run_categories(rec, kRoleSql, {role, kMinSamples}, false)) {
    level = EvidenceLevel::RoleOnly;
    categories = std::move(*by_role);
  }

  const auto baselines = load_baselines(rec, role);
  for (auto& c : categories) {
    auto it = baselines.find(c.category);
    // Matched by category key, not display name: a winrate of 0.54 over a baseline of 0.51 gives
    // 0.03. A category without a baseline keeps its default delta, and the order of the rows does
    // not change.
    if (it != baselines.end()) c.delta_vs_baseline = c.winrate - it->second;
  }

  ThreatRecommendation out;
  out.threat_archetype = std::string(enemy_archetype);
  out.threat_display_name = name_or_key(rec.threat_class_names, enemy_archetype);
  out.gold_bucket = std::string(bucket);
  out.gold_display = name_or_key(rec.gold_bucket_names, bucket);
  // Must come after the deltas are set and before the categories are moved out below, as it reads
  // both from the first row.
  out.explanation = explain(role, out.threat_display_name, gold_phrase(gold_diff), categories, level);
  out.categories = std::move(categories);
  out.evidence_level = level;
  return out;
}

}  // namespace korvane
