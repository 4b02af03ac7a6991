#include "app/adaptive_commands.hpp"

#include <exception>
#include <mutex>

#include "app/locks.hpp"
#include "common/text.hpp"
#include "ml_adaptive/adaptive_predict.hpp"

namespace korvane {
namespace {

// Holds the model's lock; marks it poisoned when left by an exception.
class ModelGuard {
 public:
  explicit ModelGuard(LockedAdaptiveModel& m) : m_(m), lock_(m.mutex), exceptions_(std::uncaught_exceptions()) {}
  ModelGuard(const ModelGuard&) = delete;
  ModelGuard& operator=(const ModelGuard&) = delete;
  ~ModelGuard() {
    if (std::uncaught_exceptions() > exceptions_) m_.poisoned = true;
  }

 private:
  LockedAdaptiveModel& m_;
  std::lock_guard<std::mutex> lock_;
  int exceptions_;
};

std::string poisoned_text() {
  return fill("Failed to lock adaptive model: {}", {kPoisonedLockText});
}

}  // namespace

Result<AdaptiveRecommendation, std::string> get_adaptive_recommendation(AppState& s,
                                                                        const GetAdaptiveRecommendationArgs& args) {
  const auto& model = s.adaptive_model;
  if (!model) return err(std::string("Adaptive model not loaded. ONNX model file not found."));
  ModelGuard guard(*model);
  if (model->poisoned) return err(poisoned_text());
  AdaptiveRecommendation r;
  r.items = predict_adaptive_items(model->model, args.liveState, 6);
  r.modelVersion = "1.0.0";
  r.gameContext = game_context(args.liveState.gameTime, args.liveState.myGold);
  return r;
}

Result<bool, std::string> check_adaptive_model_available(AppState& s) {
  const auto& model = s.adaptive_model;
  if (!model) return false;
  ModelGuard guard(*model);
  if (model->poisoned) return err(poisoned_text());
  return !model->model.candidate_items.empty();
}

}  // namespace korvane
