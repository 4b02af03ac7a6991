/*
 * Answers two commands about the adaptive model held in the application state: one predicts items
 * for a live game, the other tells whether predictions can be made. Both test the pointer before
 * locking, then check the guard for poison before they touch the model, and turn a poisoned lock
 * into the same error text.
 */
#include "app/adaptive_commands.hpp"

#include "app/locks.hpp"
#include "common/text.hpp"
#include "ml_adaptive/adaptive_predict.hpp"

namespace korvane {
namespace {

std::string poisoned_text() {
  return fill("Failed to lock adaptive model: {}", {kPoisonedLockText});
}

}  // namespace

Result<AdaptiveRecommendation, std::string> get_adaptive_recommendation(AppState& s,
                                                                        const GetAdaptiveRecommendationArgs& args) {
  if (!s.adaptive_model) return err(std::string("Adaptive model not loaded. ONNX model file not found."));
  auto model = s.adaptive_model->lock();
  if (model.poisoned()) return err(poisoned_text());
  AdaptiveRecommendation r;
  r.items = predict_adaptive_items(*model, args.liveState, 6);
  r.modelVersion = "1.0.0";
  r.gameContext = game_context(args.liveState.gameTime, args.liveState.myGold);
  return r;
}

// A missing model is an ordinary false here, though the recommendation treats it as an error. A
// loaded model without candidate items also gives false.
Result<bool, std::string> check_adaptive_model_available(AppState& s) {
  if (!s.adaptive_model) return false;
  auto model = s.adaptive_model->lock();
  if (model.poisoned()) return err(poisoned_text());
  return !model->candidate_items.empty();
}

}  // namespace korvane
