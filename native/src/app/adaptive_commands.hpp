#pragma once
// The adaptive-model commands, run in place on the calling thread. Without a
// loaded model no lock is taken; otherwise the model's lock is held for every
// model run of the call.
#include <string>

#include "app/app_state.hpp"
#include "common/json_record.hpp"
#include "common/result.hpp"
#include "records/adaptive.hpp"
#include "records/live.hpp"

namespace korvane {

struct GetAdaptiveRecommendationArgs {
  LiveGameState liveState;
};

template <>
struct JsonRecord<GetAdaptiveRecommendationArgs> {
  static constexpr std::string_view name = "struct GetAdaptiveRecommendationArgs";
  static constexpr auto fields = std::tuple{field("liveState", &GetAdaptiveRecommendationArgs::liveState)};
};

Result<AdaptiveRecommendation, std::string> get_adaptive_recommendation(AppState& s,
                                                                        const GetAdaptiveRecommendationArgs& args);
Result<bool, std::string> check_adaptive_model_available(AppState& s);

}  // namespace korvane
