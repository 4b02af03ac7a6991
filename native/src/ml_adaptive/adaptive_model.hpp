#pragma once
// The adaptive next-item model: an ONNX two-class classifier asked, for one
// feature row, how likely the player wins when buying a candidate item next.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "ml_adaptive/ort_api.hpp"

namespace korvane {

inline constexpr size_t kAdaptiveFeatureCount = 68;
using AdaptiveFeatures = std::array<float, kAdaptiveFeatureCount>;

struct AdaptiveItemInfo {
  uint32_t gold_cost = 0;
  bool gives_ad = false;
  bool gives_ap = false;
  bool gives_armor = false;
  bool gives_mr = false;
  bool gives_antiheal = false;
  bool operator==(const AdaptiveItemInfo&) const = default;
};

// The inference session with the output names that every run asks for.
class AdaptiveSession {
 public:
  static Result<AdaptiveSession, std::string> open(const std::filesystem::path& path);

  // Runs one row ("features", [1, 68]); the probability, 0.5 when the outputs do
  // not carry one, or none when the run or the output read fails.
  std::optional<float> win_probability(const AdaptiveFeatures& features) const;

  const std::vector<std::string>& output_names() const { return output_names_; }

 private:
  std::shared_ptr<ort::Env> env_;  // released after the session
  ort::Owned<ort::Session> session_;
  std::vector<std::string> output_names_;
};

struct AdaptiveModel {
  AdaptiveSession session;
  std::vector<uint32_t> candidate_items;
  std::map<uint32_t, AdaptiveItemInfo> item_info;
  float baseline_probability = 0.5f;

  // The facts of an item, or null without an entry.
  const AdaptiveItemInfo* info(uint32_t item_id) const;
};

struct AdaptiveModelError {
  enum class Kind { LoadFailed };
  Kind kind = Kind::LoadFailed;
  std::string detail;  // the runtime's message

  std::string message() const;  // "Failed to load model: {}"
};

// The 36 candidates in scoring order, and the facts of the 30 that have them.
const std::vector<uint32_t>& adaptive_candidate_items();
const std::map<uint32_t, AdaptiveItemInfo>& adaptive_item_table();

Result<AdaptiveModel, AdaptiveModelError> load_adaptive_model(const std::filesystem::path& path);

std::optional<float> model_win_probability(const AdaptiveModel& model, const AdaptiveFeatures& features);

}  // namespace korvane
