// The strict JSON reader and every record reader over one document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/json_reader.hpp"
#include "db/item.hpp"
#include "db/threat_records.hpp"

using namespace korvane;

namespace {

bool all_finite(const StatVector& s) {
  for (size_t i = 0; i < StatVector::kCount; ++i)
    if (!(s[i] - s[i] == 0.0f)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = parse_json(text);
  if (!doc) return 0;

  // A stat vector written back reads back the same.
  if (auto stats = read_stat_vector(*doc); stats && all_finite(*stats)) {
    auto again = parse_stat_vector(stat_vector_json(*stats));
    if (!again || !(*again == *stats)) std::abort();
  }
  (void)read_threat_enemies(*doc);
  (void)read_threat_analysis_input(*doc);
  (void)read_kda(*doc);
  return 0;
}
