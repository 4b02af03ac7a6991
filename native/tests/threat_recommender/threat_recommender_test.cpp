/*
 * Checks how stored win statistics become a ranked list of item categories, an evidence level and
 * a one-line explanation. The database tests share one path: make_db writes rows into a fresh temp
 * folder and closes the file, open_or_die opens it, and recommend_for_threat is asked about a
 * role, an archetype and a gold difference. The last test lets the statistics generator write the
 * file instead. The remaining tests cover the gold and archetype helpers and the refusal to open a
 * missing file. No database is shared between cases.
 */
#include "threat_recommender/threat_recommender.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/text.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

using namespace korvane;

namespace {

// The fields follow the column order of threat_item_stats, and the cases below fill them by
// position, so reordering them would change every case. The trailing underscore in stderr_ avoids
// the standard stderr macro.
struct StatRow {
  const char* role;
  const char* archetype;
  const char* bucket;
  const char* category;
  int64_t samples;
  int64_t wins;
  double winrate;
  std::optional<double> stderr_;  // none: NULL
};

// A null baseline makes a row that the recommender has to skip.
struct BaseRow {
  const char* role;
  const char* category;
  std::optional<double> baseline;  // none: NULL
};

// Rows are inserted without column names, so this column order must match the value lists in
// make_db.
constexpr const char* kSchema =
    "CREATE TABLE threat_item_stats (role TEXT, enemy_archetype TEXT, gold_bucket TEXT, item_category TEXT,"
    " sample_size INTEGER, wins INTEGER, winrate REAL, winrate_stderr REAL);"
    "CREATE TABLE threat_item_baseline (role TEXT, item_category TEXT, baseline_winrate REAL);";

// The same stats table without its enemy_archetype column.
constexpr const char* kNoArchetypeSchema =
    "CREATE TABLE threat_item_stats (role TEXT, gold_bucket TEXT, item_category TEXT,"
    " sample_size INTEGER, wins INTEGER, winrate REAL, winrate_stderr REAL);";

// Builds a statistics file; `schema` empty leaves it without tables.
void make_db(const std::filesystem::path& path, const std::vector<StatRow>& rows, const std::vector<BaseRow>& baselines,
             const char* schema = kSchema) {
  test::RawSqlite db(path);
  // An empty schema creates nothing, so `rows` and `baselines` must then be empty too, or the
  // inserts fail the test.
  if (*schema) db.exec(schema);
  // This compares pointers, not text. It works because callers pass the constant itself; an equal
  // string from elsewhere would select the eight-column INSERT.
  const bool no_archetype = schema == kNoArchetypeSchema;
  for (const auto& r : rows) {
    // Without the archetype column ?2 goes unused.
    const char* sql = no_archetype ? "INSERT INTO threat_item_stats VALUES (?1, ?3, ?4, ?5, ?6, ?7, ?8)"
                                   : "INSERT INTO threat_item_stats VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
    // SQLite counts parameters by the highest number used, here ?8 in both statements, so all
    // eight values can be bound even when ?2 does not appear.
    db.insert(sql, {r.role, r.archetype, r.bucket, r.category, r.samples, r.wins, r.winrate, test::or_null(r.stderr_)});
  }
  // Only kSchema creates the baseline table, so the other schemas need an empty list here.
  for (const auto& b : baselines)
    db.insert("INSERT INTO threat_item_baseline VALUES (?1, ?2, ?3)", {b.role, b.category, test::or_null(b.baseline)});
}

// "category/displayName/samples/winrate/stderr/delta" per category.
std::vector<std::string> summary(const ThreatRecommendation& r) {
  // Categories keep the order of the recommendation, so comparing the summaries checks the ranking
  // as well as the values.
  std::vector<std::string> out;
  for (const auto& c : r.categories)
    out.push_back(c.category + "/" + c.display_name + "/" + to_decimal(c.sample_size) + "/" +
                  format_shortest(c.winrate) + "/" + format_shortest(c.winrate_stderr) + "/" +
                  format_shortest(c.delta_vs_baseline));
  return out;
}

// Throwing ends the test with the open error as its message, where a non-fatal check would go on
// to use a recommender that does not exist.
ThreatRecommender open_or_die(const std::filesystem::path& path) {
  auto rec = open_threat_recommender(path.string());
  if (!rec) throw std::runtime_error(rec.error().message);
  return std::move(*rec);
}

}  // namespace

// The two functions split the same four cuts differently. A difference exactly on a cut belongs to
// the higher bucket but to the lower phrase: 1000 is "ahead_1k" yet "even", and -1000 is "even"
// yet "behind". Each cut is therefore tried at the value itself and one step to either side. The
// int32_t limits cover arithmetic, such as negation, that would overflow at the ends.
TEST(threat_recommender, gold_bucket_and_phrase_at_every_cut) {
  struct Row {
    int32_t diff;
    const char* bucket;
    const char* phrase;
  };
  const Row rows[] = {
      {std::numeric_limits<int32_t>::min(), "behind_2k", "significantly behind"},
      {-2001, "behind_2k", "significantly behind"},
      {-2000, "behind_1k", "significantly behind"},
      {-1999, "behind_1k", "behind"},
      {-1001, "behind_1k", "behind"},
      {-1000, "even", "behind"},
      {-999, "even", "even"},
      {0, "even", "even"},
      {999, "even", "even"},
      {1000, "ahead_1k", "even"},
      {1001, "ahead_1k", "ahead"},
      {1999, "ahead_1k", "ahead"},
      {2000, "ahead_2k", "ahead"},
      {2001, "ahead_2k", "significantly ahead"},
      {std::numeric_limits<int32_t>::max(), "ahead_2k", "significantly ahead"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(gold_bucket_key(r.diff), r.bucket) << r.diff;
    EXPECT_EQ(gold_phrase(r.diff), r.phrase) << r.diff;
  }
}

// The pairs pin down which tag wins: Marksman over Fighter, Fighter over Tank, Tank over Mage, and
// Mage over Support. Assassin gives "ap_assassin" when Mage is also present and "ad_assassin"
// alone. Repeated tags change nothing. Matching is case-sensitive, so "assassin" counts as unknown
// and ends at the default "ad_bruiser", as an empty list does.
TEST(threat_recommender, archetype_from_tags) {
  struct Row {
    std::vector<std::string> tags;
    const char* archetype;
  };
  const Row rows[] = {
      {{"Mage", "Assassin"}, "ap_assassin"},
      {{"Assassin"}, "ad_assassin"},
      {{"Fighter", "Marksman"}, "adc"},
      {{"Fighter", "Tank"}, "ad_bruiser"},
      {{"Tank", "Mage"}, "tank"},
      {{"Mage", "Support"}, "mage"},
      {{"Support", "Support"}, "enchanter"},
      {{}, "ad_bruiser"},
      {{"assassin"}, "ad_bruiser"},
      {{"Mage", "Assassin", "Mage"}, "ap_assassin"},
  };
  for (const auto& r : rows) EXPECT_EQ(classify_threat_archetype(r.tags), r.archetype) << r.tags.size();
}

TEST(threat_recommender, missing_file_is_an_error_and_is_not_created) {
  test::TempDir dir;
  // The first path lacks only the file, the second its folder as well. SQLite's plain open would
  // create the first one, hence the check afterwards that nothing exists.
  for (const auto& path : {dir / "threat_stats.db", dir / "absent" / "threat_stats.db"}) {
    auto rec = open_threat_recommender(path.string());
    EXPECT_FALSE(rec) << path;
    // EXPECT_FALSE does not stop the test, so the error is read only when there is one.
    if (!rec) {
      EXPECT_FALSE(rec.error().message.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
  }
  // The explicit length keeps the zero byte and the "b" after it; built from the bare literal, the
  // string would be just "a". A path with a zero byte inside must be refused.
  EXPECT_FALSE(open_threat_recommender(std::string("a\0b", 3)));
}

// The cases walk the fallback chain. Rows for the exact gold bucket come first, and each needs at
// least 100 games. If none remains or the statement fails, games are summed over all buckets for
// the archetype, with the same minimum on the sum. That level is final once its statement runs,
// even with no result. Only a failing statement leads on to the role aggregate, and a failure
// there gives General.
TEST(threat_recommender, evidence_levels) {
  // `categories` holds summary() lines in descending winrate, and the explanation speaks of the
  // first one. `schema` must be one of the constants above or "", because make_db compares its
  // address.
  struct Row {
    const char* name;
    std::vector<StatRow> stats;
    const char* schema;
    const char* role;
    const char* archetype;
    int32_t gold;
    EvidenceLevel level;
    std::vector<std::string> categories;
    const char* explanation;
  };
  // In the second case, armor has 60 and 40 games in two other buckets: 100 together, with 30 + 26
  // = 56 wins, so 0.56. Health stays at 99 games and is dropped. The role aggregate adds up the
  // same way: 70 + 30 games and 42 + 18 wins give 0.6. Summed levels report a standard error of
  // 0.0. The count 4294967295 is the largest that fits 32 unsigned bits; one more makes the row
  // unreadable at every level.
  const Row rows[] = {
      {"specific keeps 100 games, drops 99, other buckets unused",
       {{"MIDDLE", "mage", "even", "armor", 99, 70, 0.7, 0.04},
        {"MIDDLE", "mage", "even", "health", 250, 130, 0.52, 0.03},
        {"MIDDLE", "mage", "even", "magic_resist", 100, 58, 0.58, 0.049},
        {"MIDDLE", "mage", "ahead_1k", "ap_damage", 500, 400, 0.8, 0.01},
        {"TOP", "mage", "even", "sustain", 500, 400, 0.8, 0.01}},
       kSchema,
       "MIDDLE",
       "mage",
       0,
       EvidenceLevel::Specific,
       {"magic_resist/Magic Resist/100/0.58/0.049/0.0", "health/Health/250/0.52/0.03/0.0"},
       "Magic Resist items have 58.0% winrate vs even Mage (100 games)"},
      {"rows only in other buckets sum over all gold states",
       {{"MIDDLE", "mage", "ahead_2k", "armor", 60, 30, 0.5, 0.06},
        {"MIDDLE", "mage", "behind_2k", "armor", 40, 26, 0.65, 0.07},
        {"MIDDLE", "mage", "ahead_2k", "health", 99, 90, 0.9, 0.02}},
       kSchema,
       "MIDDLE",
       "mage",
       0,
       EvidenceLevel::ArchetypeOnly,
       {"armor/Armor/100/0.56/0.0/0.0"},
       "Armor items have 56.0% winrate vs even Mage (100 games (any gold state))"},
      {"specific rows all under 100 games fall back",
       {{"MIDDLE", "mage", "even", "armor", 90, 45, 0.5, 0.05},
        {"MIDDLE", "mage", "ahead_1k", "armor", 30, 21, 0.7, 0.08}},
       kSchema,
       "MIDDLE",
       "mage",
       -500,
       EvidenceLevel::ArchetypeOnly,
       {"armor/Armor/120/0.55/0.0/0.0"},
       "Armor items have 55.0% winrate vs even Mage (120 games (any gold state))"},
      {"an unreadable specific row fails the statement",
       {{"JUNGLE", "tank", "even", "armor_pen", 200, 110, 0.55, std::nullopt}},
       kSchema,
       "JUNGLE",
       "tank",
       0,
       EvidenceLevel::ArchetypeOnly,
       {"armor_pen/Armor Penetration/200/0.55/0.0/0.0"},
       "Armor Penetration items have 55.0% winrate vs even Tank (200 games (any gold state))"},
      {"no match ends at ArchetypeOnly with nothing",
       {{"TOP", "mage", "even", "armor", 500, 250, 0.5, 0.02}},
       kSchema,
       "MIDDLE",
       "mage",
       0,
       EvidenceLevel::ArchetypeOnly,
       {},
       "Limited data for MIDDLE vs Mage (even)"},
      {"a failing archetype statement falls to the role aggregate",
       {{"BOTTOM", "", "even", "antiheal", 70, 42, 0.6, 0.05},
        {"BOTTOM", "", "ahead_1k", "antiheal", 30, 18, 0.6, 0.05},
        {"BOTTOM", "", "even", "utility", 99, 60, 0.6, 0.05}},
       kNoArchetypeSchema,
       "BOTTOM",
       "adc",
       1500,
       EvidenceLevel::RoleOnly,
       {"antiheal/Anti-Heal/100/0.6/0.0/0.0"},
       "Anti-Heal items have 60.0% winrate vs ahead ADC (100 games (role aggregate))"},
      {"no tables at all",
       {},
       "",
       "TOP",
       "tank",
       2001,
       EvidenceLevel::General,
       {},
       "Limited data for TOP vs Tank (significantly ahead)"},
      {"the largest unsigned 32-bit count reads",
       {{"TOP", "tank", "even", "armor", 4294967295, 2147483648, 0.5, 0.001}},
       kSchema,
       "TOP",
       "tank",
       0,
       EvidenceLevel::Specific,
       {"armor/Armor/4294967295/0.5/0.001/0.0"},
       "Armor items have 50.0% winrate vs even Tank (4294967295 games)"},
      {"a count past 32 bits fails every level",
       {{"TOP", "tank", "even", "armor", 4294967296, 2147483648, 0.5, 0.001}},
       kSchema,
       "TOP",
       "tank",
       0,
       EvidenceLevel::General,
       {},
       "Limited data for TOP vs Tank (even)"},
      {"unknown archetype and category keys show as themselves",
       {{"UTILITY", "support", "behind_1k", "mystery", 120, 72, 0.6, 0.045}},
       kSchema,
       "UTILITY",
       "support",
       -1500,
       EvidenceLevel::Specific,
       {"mystery/mystery/120/0.6/0.045/0.0"},
       "mystery items have 60.0% winrate vs behind support (120 games)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    test::TempDir dir;
    // No baselines are written, which is why every expected delta is 0.0.
    make_db(dir / "threat_stats.db", r.stats, {}, r.schema);
    auto rec = open_or_die(dir / "threat_stats.db");
    auto out = recommend_for_threat(rec, r.role, r.archetype, r.gold);
    EXPECT_EQ(out.evidence_level, r.level);
    EXPECT_EQ(summary(out), r.categories);
    EXPECT_EQ(out.explanation, r.explanation);
    // The archetype comes back as given, also when it is unknown, as "support" is.
    EXPECT_EQ(out.threat_archetype, r.archetype);
  }
}

// The explanation mentions the baseline only when the top category's delta lies strictly beyond
// 0.02 in either direction. A category without a readable baseline for its role gets a delta of
// 0.0.
TEST(threat_recommender, baseline_deltas_and_delta_piece) {
  struct Row {
    const char* name;
    std::vector<StatRow> stats;
    std::vector<BaseRow> baselines;
    std::vector<double> deltas;
    const char* explanation;
  };
  // 100 games just meet the minimum, so each case stays at the specific level. Wins remain 50
  // whatever `wr` is, so the expected percentages can only come from the stored winrate column.
  auto armor = [](double wr) { return StatRow{"TOP", "tank", "even", "armor", 100, 50, wr, 0.05}; };
  // The boundary cases subtract from or by 0.0, so the delta is exactly 0.02 or -0.02 with no
  // rounding. Other expectations are written as subtractions, such as 0.55 - 0.5, because the
  // result in binary is not quite 0.05. When a category has two readable baselines, 0.3 and then
  // 0.5, the later one counts and the delta is about 0.05, not 0.25.
  const Row rows[] = {
      {"exactly +0.02 adds no piece",
       {armor(0.02)},
       {{"TOP", "armor", 0.0}},
       {0.02},
       "Armor items have 2.0% winrate vs even Tank (100 games)"},
      {"exactly -0.02 adds no piece",
       {armor(0.0)},
       {{"TOP", "armor", 0.02}},
       {-0.02},
       "Armor items have 0.0% winrate vs even Tank (100 games)"},
      {"0.021 adds the positive piece",
       {armor(0.021)},
       {{"TOP", "armor", 0.0}},
       {0.021},
       "Armor items have 2.1% winrate vs even Tank (+2.1% vs baseline) (100 games)"},
      {"a negative piece shows its own sign",
       {armor(0.45)},
       {{"TOP", "armor", 0.5}},
       {0.45 - 0.5},
       "Armor items have 45.0% winrate vs even Tank (-5.0% vs baseline) (100 games)"},
      {"the later baseline row counts",
       {armor(0.55)},
       {{"TOP", "armor", 0.3}, {"TOP", "armor", 0.5}},
       {0.55 - 0.5},
       "Armor items have 55.0% winrate vs even Tank (+5.0% vs baseline) (100 games)"},
      {"an unreadable baseline row is skipped",
       {armor(0.55)},
       {{"TOP", "armor", 0.5}, {"TOP", "armor", std::nullopt}},
       {0.55 - 0.5},
       "Armor items have 55.0% winrate vs even Tank (+5.0% vs baseline) (100 games)"},
      {"baselines of another role do not count",
       {armor(0.6)},
       {{"MIDDLE", "armor", 0.4}},
       {0.0},
       "Armor items have 60.0% winrate vs even Tank (100 games)"},
      {"a top without baseline leaves the others' deltas",
       {armor(0.6), {"TOP", "tank", "even", "health", 100, 55, 0.55, 0.05}},
       {{"TOP", "health", 0.5}},
       {0.0, 0.55 - 0.5},
       "Armor items have 60.0% winrate vs even Tank (100 games)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    test::TempDir dir;
    make_db(dir / "threat_stats.db", r.stats, r.baselines);
    auto rec = open_or_die(dir / "threat_stats.db");
    auto out = recommend_for_threat(rec, "TOP", "tank", 0);
    // A fatal check, since the loop below indexes the categories by the expected count.
    ASSERT_EQ(out.categories.size(), r.deltas.size());
    // Exact equality holds because both sides do the same subtraction on the same doubles.
    for (size_t i = 0; i < r.deltas.size(); ++i) EXPECT_EQ(out.categories[i].delta_vs_baseline, r.deltas[i]) << i;
    EXPECT_EQ(out.explanation, r.explanation);
  }
}

TEST(threat_recommender, json_form) {
  test::TempDir dir;
  make_db(dir / "threat_stats.db", {{"MIDDLE", "ad_assassin", "ahead_1k", "armor", 412, 223, 0.5423, 0.0245}},
          {{"MIDDLE", "armor", 0.5113}});
  auto rec = open_or_die(dir / "threat_stats.db");
  // A difference of 1000 sits on a cut, so the JSON shows bucket "ahead_1k" while the explanation
  // says "even".
  auto out = recommend_for_threat(rec, "MIDDLE", "ad_assassin", 1000);
  // The delta goes through format_shortest because 0.5423 - 0.5113 need not be the double nearest
  // to 0.031. The explanation rounds to one decimal: 54.23% becomes 54.2%, and the delta becomes
  // +3.1%.
  EXPECT_EQ(to_json(out),
            "{\"threatArchetype\":\"ad_assassin\",\"threatDisplayName\":\"AD Assassin\",\"goldBucket\":\"ahead_1k\","
            "\"goldDisplay\":\"1-2k ahead\",\"categories\":[{\"category\":\"armor\",\"displayName\":\"Armor\","
            "\"winrate\":0.5423,\"sampleSize\":412,\"winrateStderr\":0.0245,\"deltaVsBaseline\":" +
                format_shortest(0.5423 - 0.5113) +
                "}],\"evidenceLevel\":\"Specific\",\"explanation\":\"Armor items have 54.2% winrate vs even AD "
                "Assassin (+3.1% vs baseline) (412 games)\"}");

  // A record with only its archetype set shows the defaults: General evidence, an empty array and
  // empty strings. to_json writes the display name as stored and does not derive it from the
  // archetype.
  ThreatRecommendation empty;
  empty.threat_archetype = "x";
  EXPECT_EQ(to_json(empty),
            "{\"threatArchetype\":\"x\",\"threatDisplayName\":\"\",\"goldBucket\":\"\",\"goldDisplay\":\"\","
            "\"categories\":[],\"evidenceLevel\":\"General\",\"explanation\":\"\"}");
}

TEST(threat_recommender, reads_the_generated_statistics) {
  test::TempDir dir;
  const auto path = dir / "threat_stats.db";
  // The fixed seed asks for the same data on every run. The quotes keep a temp path with spaces as
  // one shell argument.
  const std::string cmd = std::string("/usr/bin/python3 ") + KORVANE_TOOLS_DIR +
                          "/gen_threat_stats.py --seed 3 --out '" + path.string() + "' > /dev/null";
  // Fatal, because without a successful run there may be no file to open.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto rec = open_or_die(path);
  for (const char* archetype : {"ad_assassin", "mage", "tank"}) {
    auto out = recommend_for_threat(rec, "MIDDLE", archetype, 0);
    EXPECT_EQ(out.evidence_level, EvidenceLevel::Specific) << archetype;
    // With no categories the loop below would check nothing and pass.
    ASSERT_FALSE(out.categories.empty()) << archetype;
    for (size_t i = 0; i < out.categories.size(); ++i) {
      const auto& c = out.categories[i];
      EXPECT_GE(c.sample_size, 100u);
      // The summed levels report 0.0 here, so a positive value shows that the stored column was
      // read.
      EXPECT_GT(c.winrate_stderr, 0.0);
      // A missing baseline would leave exactly 0.0, so this needs the generator to write one for
      // each category returned.
      EXPECT_NE(c.delta_vs_baseline, 0.0) << c.category;
      // Winrates may tie but must not rise down the list; the first entry has nothing before it.
      if (i > 0) {
        EXPECT_LE(c.winrate, out.categories[i - 1].winrate);
      }
    }
  }
}
