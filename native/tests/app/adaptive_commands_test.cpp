/*
 * Calls the adaptive-model commands directly, without the dispatcher, on a state that has no model
 * and on one that holds the item_cost test model. The fixture and the test share that model, so
 * the test can lock it and read its candidate list while the state keeps using it.
 */
#include "app/adaptive_commands.hpp"

#include <gtest/gtest.h>

#include "app/app_fixture.hpp"
#include "support/test_models.hpp"

using namespace korvane;
using korvane::test::AppFixture;

namespace {

// Throws with the loader's own message, so a model that cannot be loaded fails the test at once
// instead of passing on an error as if it were a model.
std::shared_ptr<PoisonLocked<AdaptiveModel>> load(const char* name) {
  auto m = load_adaptive_model(test::test_model(name));
  if (!m) throw std::runtime_error(m.error().message());
  return std::make_shared<PoisonLocked<AdaptiveModel>>(std::move(*m));
}

}  // namespace

TEST(adaptive_commands, without_a_model) {
  AppFixture none;
  auto r = get_adaptive_recommendation(*none.state, {LiveGameState{}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Adaptive model not loaded. ONNX model file not found.");
  // A missing model is an answer of false here, not an error, so the call's success and its value
  // are checked apart.
  auto available = check_adaptive_model_available(*none.state);
  ASSERT_TRUE(available);
  EXPECT_FALSE(*available);
}

TEST(adaptive_commands, with_a_model) {
  const auto model = load("item_cost");
  AppFixture f({}, {}, nullptr, model);
  auto available = check_adaptive_model_available(*f.state);
  ASSERT_TRUE(available);
  EXPECT_TRUE(*available);

  LiveGameState s;
  s.gameTime = 900;
  s.myGold = 6000;
  s.myItems = {3072};
  auto r = get_adaptive_recommendation(*f.state, {s});
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->items.size(), 6u);
  EXPECT_EQ(r->items[0].itemId, 3089);
  EXPECT_EQ(r->items[1].itemId, 3031);
  EXPECT_EQ(r->modelVersion, "1.0.0");
  EXPECT_EQ(r->gameContext, (GameContext{"mid", "even"}));

  // Every candidate owned: an empty list with the usual record around it.
  {
    // The guard ends with this block, so the model is free again before the next command is
    // called.
    auto m = model->lock();
    s.myItems.assign(m->candidate_items.begin(), m->candidate_items.end());
  }
  auto empty = get_adaptive_recommendation(*f.state, {s});
  ASSERT_TRUE(empty);
  EXPECT_EQ(to_json(*empty),
            "{\"items\":[],\"modelVersion\":\"1.0.0\",\"gameContext\":{\"gamePhase\":\"mid\",\"goldState\":\"even\"}}");
}
