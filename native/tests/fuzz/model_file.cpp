// The streaming reader of the recommendation model file.
#include "ml_recommender/model_file.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text), ids(text);
  (void)read_raw_model(in);
  (void)read_id_model(ids);  // the loader's read: id keys converted as they stream
  return 0;
}
