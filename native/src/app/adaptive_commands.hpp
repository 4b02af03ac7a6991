#pragma once
// Bodies of the adaptive-model commands, run in place on the calling thread.
#include <memory>
#include <string>

#include "common/result.hpp"
#include "ml_adaptive/adaptive_model.hpp"
#include "ml_adaptive/adaptive_predict.hpp"
#include "records/live.hpp"

namespace korvane {

// `model` is null when no adaptive model was loaded. The lock is held for every
// model run of the call.
Result<AdaptiveRecommendation, std::string> get_adaptive_recommendation(
    const std::shared_ptr<LockedAdaptiveModel>& model, const LiveGameState& live_state);

Result<bool, std::string> check_adaptive_model_available(const std::shared_ptr<LockedAdaptiveModel>& model);

}  // namespace korvane
