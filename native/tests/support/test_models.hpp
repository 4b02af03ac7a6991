#pragma once
// Paths of the ONNX models that tools/make_test_models.py writes at build time.
#include <filesystem>
#include <string>

namespace korvane::test {

inline std::filesystem::path test_model(const std::string& name) {
  return std::filesystem::path(KORVANE_TEST_MODELS_DIR) / (name + ".onnx");
}

}  // namespace korvane::test
