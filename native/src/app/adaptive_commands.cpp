#include "app/adaptive_commands.hpp"

#include <mutex>

namespace korvane {

Result<AdaptiveRecommendation, std::string> get_adaptive_recommendation(
    const std::shared_ptr<LockedAdaptiveModel>& model, const LiveGameState& live_state) {
  if (!model) return err(std::string("Adaptive model not loaded. ONNX model file not found."));
  std::lock_guard lock(model->mutex);
  AdaptiveRecommendation r;
  r.items = predict_adaptive_items(model->model, live_state, 6);
  r.modelVersion = "1.0.0";
  r.gameContext = game_context(live_state.gameTime, live_state.myGold);
  return r;
}

Result<bool, std::string> check_adaptive_model_available(const std::shared_ptr<LockedAdaptiveModel>& model) {
  if (!model) return false;
  std::lock_guard lock(model->mutex);
  return !model->model.candidate_items.empty();
}

}  // namespace korvane
