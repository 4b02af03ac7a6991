/*
 * Loads small models from disk and checks the error text of a failed load, the item tables a
 * loaded model carries, and the number read from its outputs. The output checks feed one feature
 * row to models whose answer can be worked out by hand, so a wrong column or output shows up as a
 * wrong number. Loading returns either a model or an error, so each test settles that before it
 * goes on.
 */
#include "ml_adaptive/adaptive_model.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/temp_dir.hpp"
#include "support/test_models.hpp"

using namespace korvane;

TEST(adaptive_model, missing_file_fails_with_the_runtime_text) {
  const auto path = test::test_model("no_such_model");
  auto m = load_adaptive_model(path);
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error().kind, AdaptiveModelError::Kind::LoadFailed);
  const std::string msg = m.error().message();
  EXPECT_EQ(msg.rfind("Failed to load model: ", 0), 0u) << msg;
  EXPECT_NE(msg.find(path.string()), std::string::npos) << msg;

  // This file exists, so the failure comes from its content. The size check asks for some detail
  // after the fixed prefix without pinning the runtime's wording.
  test::TempDir dir;
  test::write_file(dir / "junk.onnx", "not a model");
  auto junk = load_adaptive_model(dir / "junk.onnx");
  ASSERT_FALSE(junk);
  EXPECT_GT(junk.error().message().size(), std::string("Failed to load model: ").size());
}

TEST(adaptive_model, loaded_tables) {
  auto m = load_adaptive_model(test::test_model("item_cost"));
  ASSERT_TRUE(m) << m.error().message();
  ASSERT_EQ(m->candidate_items.size(), 36u);
  EXPECT_EQ(m->candidate_items.front(), 3031u);
  EXPECT_EQ(m->candidate_items[10], 3089u);
  EXPECT_EQ(m->candidate_items[29], 4401u);
  EXPECT_EQ(m->candidate_items.back(), 6616u);
  EXPECT_EQ(m->item_info.size(), 30u);
  EXPECT_EQ(m->baseline_probability, 0.5f);
  // The last six candidates have no facts. info() returns null for them, so callers must test the
  // pointer.
  for (size_t i = 0; i < 36; ++i) EXPECT_EQ(m->info(m->candidate_items[i]) != nullptr, i < 30) << i;

  struct Row {
    uint32_t id;
    AdaptiveItemInfo info;
  };
  const Row rows[] = {
      {3139, {3000, true, false, false, true, false}}, {3157, {3250, false, true, true, false, false}},
      {3165, {2500, false, true, false, false, true}}, {3075, {2700, false, false, true, false, true}},
      {3026, {3200, true, false, true, false, false}}, {3190, {2300, false, false, false, true, false}},
  };
  for (const auto& r : rows) {
    ASSERT_NE(m->info(r.id), nullptr) << r.id;
    EXPECT_EQ(*m->info(r.id), r.info) << r.id;
  }
}

TEST(adaptive_model, output_contract) {
  AdaptiveFeatures row{};
  row[1] = 12.5f;  // game minute
  row[62] = 3400;  // item cost
  struct Row {
    const char* model;
    std::optional<float> expected;  // none: no result
  };
  const Row rows[] = {
      {"item_cost", 0.34f},            // [1 - p, p] with p = cost / 10000
      {"echo", 12.5f},                 // the row itself: column 1
      {"label_only", 0.5f},            // one output
      {"second_1x1", 0.5f},            // [1, 1]
      {"second_rank1", 0.5f},          // [2]
      {"second_empty", 0.5f},          // [0, 2]
      {"int64_second", std::nullopt},  // not float
      {"over_one", 1.2f},              // passed on unclamped
  };
  for (const auto& r : rows) {
    auto m = load_adaptive_model(test::test_model(r.model));
    ASSERT_TRUE(m) << r.model << ": " << m.error().message();
    // Both sides are optionals: int64_second must give an empty one, while label_only and the odd
    // shapes must give a real 0.5.
    EXPECT_EQ(model_win_probability(*m, row), r.expected) << r.model;
  }

  auto nan_model = load_adaptive_model(test::test_model("nan_when_cheap"));
  ASSERT_TRUE(nan_model);
  // A cost of 2000 puts a negative number under this model's square root. The NaN must come back
  // as a value, distinct from no result.
  row[62] = 2000;
  auto p = model_win_probability(*nan_model, row);
  ASSERT_TRUE(p);
  EXPECT_TRUE(std::isnan(*p));
}
