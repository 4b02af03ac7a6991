// The streaming reader of the recommendation model file.
#include "ml_recommender/model_file.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  (void)read_raw_model(in);
  return 0;
}
