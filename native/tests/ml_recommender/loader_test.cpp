/*
 * Feeds JSON text through the model loader and checks what ends up in the tables, what is printed
 * and which error comes back. The tests separate two kinds of bad input: an unusable id key costs
 * just its own entry, while a broken document or a required field left out fails the whole load.
 * Most tests go through one helper that writes the text to a file and captures standard output
 * around the load.
 */
#include "ml_recommender/loader.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "support/temp_dir.hpp"

using namespace korvane;
using korvane::test::TempDir;
using korvane::test::write_file;

namespace {

// Loads `text` from a fresh file; `out` receives what was printed.
Result<MlRecommender, RecommendationModelError> load_text(const std::string& text, std::string* out = nullptr) {
  TempDir dir;
  write_file(dir / "model.json", text);
  // Capture must end before the function returns, so nothing between these calls may return early.
  // Otherwise later output would be swallowed.
  testing::internal::CaptureStdout();
  auto r = load_recommendation_model((dir / "model.json").string());
  std::string printed = testing::internal::GetCapturedStdout();
  if (out) *out = printed;
  return r;
}

template <class Map>
std::vector<typename Map::key_type> keys_of(const Map& m) {
  // Keys come out in the map's own iteration order, and the tests compare them with ascending
  // lists.
  std::vector<typename Map::key_type> k;
  for (const auto& e : m) k.push_back(e.first);
  return k;
}

}  // namespace

TEST(loader, missing_file_names_path_and_cause) {
  TempDir dir;
  std::string path = (dir / "absent.json").string();
  auto r = load_recommendation_model(path);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, RecommendationModelError::Kind::FileNotFound);
  // The cause is built from ENOENT through the standard library, so the test doesn't depend on the
  // platform's wording.
  EXPECT_EQ(r.error().message(), "Model file not found: " + path + ": " + std::generic_category().message(ENOENT));
}

TEST(loader, empty_object_loads_with_defaults) {
  std::string printed;
  auto r = load_text("{}", &printed);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->boots, (std::unordered_set<uint32_t>{3006, 3009, 3020, 3047, 3111, 3117, 3158, 3170, 3171, 3172, 3173,
                                                    3174, 3175, 3176}));
  EXPECT_EQ(r->threshold, 10u);
  EXPECT_TRUE(r->global.empty() && r->by_champion.empty() && r->by_matchup.empty() && r->item_sequences.empty());
  EXPECT_TRUE(r->runes.empty() && r->summoner_spells.empty() && r->boots_timing.empty());
  EXPECT_TRUE(r->legendary_item_ids.empty());
  EXPECT_EQ(printed, "");

  // An explicit null acts like an absent field and brings the defaults back.
  auto nulls = load_text(R"({"boots": null, "threshold": null})");
  ASSERT_TRUE(nulls) << nulls.error().message();
  EXPECT_EQ(nulls->boots.size(), 14u);
  EXPECT_EQ(nulls->threshold, 10u);

  // An empty list and a zero are real values and must not be replaced by the defaults.
  auto given = load_text(R"({"boots": [], "threshold": 0})");
  ASSERT_TRUE(given) << given.error().message();
  EXPECT_TRUE(given->boots.empty());
  EXPECT_EQ(given->threshold, 0u);

  // A given list replaces the default boots instead of adding to them, and repeated ids collapse
  // into one.
  auto repeated = load_text(R"({"boots": [3006, 3006, 1001]})");
  ASSERT_TRUE(repeated);
  EXPECT_EQ(repeated->boots, (std::unordered_set<uint32_t>{3006, 1001}));
}

TEST(loader, id_key_conversion) {
  struct Row {
    const char* key;
    std::optional<uint32_t> id;
  };
  // One leading plus and leading zeros are accepted. The largest id is 4294967295, and one more is
  // rejected rather than wrapped to 0. Spaces, fractions, exponents and digits outside ASCII are
  // rejected as well.
  const Row rows[] = {
      {"3071", 3071},     {"+3071", 3071},
      {"03071", 3071},    {"007", 7},
      {"0", 0},           {"4294967295", 4294967295u},
      {"4294967296", {}}, {"99999999999999999999", {}},
      {"-1", {}},         {"12a", {}},
      {"1.0", {}},        {"1e3", {}},
      {"", {}},           {" 1", {}},
      {"1 ", {}},         {"+", {}},
      {"-", {}},          {"++1", {}},
      {"+-1", {}},        {"\xEF\xBC\x91", {}},  // a full-width digit
  };
  for (const auto& row : rows) EXPECT_EQ(convert_id_key(row.key), row.id) << '"' << row.key << '"';

  // Three spellings convert to the same id 3071 and end up as one entry. They share 10 games, so
  // the check holds whichever one is kept, while adding them up would give 30.
  auto r = load_text(R"({"stats": {"global": {
      "3071": {"wins": 1, "games": 10}, "+3071": {"wins": 2, "games": 10}, "03071": {"wins": 3, "games": 10},
      "-1": {"wins": 0, "games": 1}, "12a": {"wins": 0, "games": 1}, "1.0": {"wins": 0, "games": 1},
      "4294967296": {"wins": 0, "games": 1}, "": {"wins": 0, "games": 1}, " 1": {"wins": 0, "games": 1},
      "4294967295": {"wins": 4, "games": 5}}}})");
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(keys_of(r->global), (std::vector<uint32_t>{3071, 4294967295u}));
  EXPECT_EQ(r->global.at(3071).games, 10u);  // one of the three, whole
  EXPECT_EQ(r->global.at(4294967295u), (ItemStats{4, 5}));
}

TEST(loader, nested_keys_drop_only_their_entry) {
  // A bad outer key such as abc or slot drops the whole table below it, while x1, bad and ? drop a
  // single item. The keys 266_vs_Darius and 266|TOP are plain text and are kept unconverted. The
  // slot +2 becomes 2.
  auto r = load_text(R"({
    "stats": {
      "by_champion": {"abc": {"3071": {"wins": 1, "games": 2}},
                      "266": {"3071": {"wins": 1, "games": 2}, "x1": {"wins": 1, "games": 2}}},
      "by_matchup": {"266_vs_Darius": {"6692": {"wins": 3, "games": 6}, "bad": {"wins": 1, "games": 1}}}
    },
    "item_sequences": {"266|TOP": {"1": {"6692": {"wr": 0.6, "n": 30}, "?": {"wr": 0.1, "n": 1}},
                                   "slot": {"3071": {"wr": 0.5, "n": 9}},
                                   "+2": {"3071": {"wr": 0.5, "n": 9}}}}
  })");
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(keys_of(r->by_champion), (std::vector<uint32_t>{266}));
  EXPECT_EQ(keys_of(r->by_champion.at(266)), (std::vector<uint32_t>{3071}));
  EXPECT_EQ(keys_of(r->by_matchup), (std::vector<std::string>{"266_vs_Darius"}));
  EXPECT_EQ(r->by_matchup.at("266_vs_Darius").at(6692), (ItemStats{3, 6}));
  EXPECT_EQ(r->by_matchup.at("266_vs_Darius").size(), 1u);
  ASSERT_EQ(keys_of(r->item_sequences), (std::vector<std::string>{"266|TOP"}));
  const SlotTable& slots = r->item_sequences.at("266|TOP");
  EXPECT_EQ(keys_of(slots), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(slots.at(1).at(6692), (SlotItemStats{0.6, 30}));
  EXPECT_EQ(slots.at(1).size(), 1u);
}

TEST(loader, progress_line_counts_champion_data) {
  struct Row {
    const char* maps;
    const char* printed;
  };
  // The count is of champions, so an empty tag list still counts as one. Without any tags nothing
  // is printed, even when there are five scaling factors.
  const Row rows[] = {
      {R"("champion_tags": {"1": ["Mage"], "2": [], "3": ["Tank", "Support"]})",
       "  v3.1 data loaded: 3 champion tags, 0 scaling factors\n"},
      {R"("champion_tags": {"1": []}, "champion_scaling_factors": {"1": 1.1, "2": 0.9})",
       "  v3.1 data loaded: 1 champion tags, 2 scaling factors\n"},
      {R"("champion_scaling_factors": {"1": 1, "2": 1, "3": 1, "4": 1, "5": 1})", ""},
  };
  for (const auto& row : rows) {
    std::string printed;
    auto r = load_text(
        std::string(R"({"meta": {"version": "3.1", "patch": "14.24", "generated_at": "now", )") + row.maps + "}}",
        &printed);
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(printed, row.printed);
  }
}

TEST(loader, unreadable_document_is_load_failure) {
  struct Row {
    const char* text;
    const char* message;
  };
  // The position points at the first character that can't be accepted: column 4 is the second
  // opening brace. In the last row column 43 is the brace closing meta, the point where the absent
  // version becomes certain. Leaving meta out altogether is allowed, as the empty object test
  // shows.
  const Row rows[] = {
      {"{} {}", "Failed to load model: trailing characters at line 1, column 4"},
      {"{}\n]", "Failed to load model: trailing characters at line 2, column 1"},
      {R"({"meta": {"champion_tags": {"1": ["Mage"]}}})",
       "Failed to load model: missing field `version` at line 1, column 43"},
  };
  for (const auto& row : rows) {
    std::string printed;
    auto r = load_text(row.text, &printed);
    ASSERT_FALSE(r) << row.text;
    EXPECT_EQ(r.error().kind, RecommendationModelError::Kind::LoadFailed);
    EXPECT_EQ(r.error().message(), row.message);
    // A failed load must not leave a progress line behind, even when the text contained champion
    // tags.
    EXPECT_EQ(printed, "");
  }
}
