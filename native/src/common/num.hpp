#pragma once
// Wide, clamped arithmetic for values that come from outside (databases, files,
// command arguments): signed overflow never happens.
#include <cstdint>
#include <limits>

namespace korvane {

constexpr int32_t clamp_to_i32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

constexpr uint8_t saturate_u8(uint64_t v) {
  return v > 255 ? uint8_t{255} : static_cast<uint8_t>(v);
}

constexpr int32_t add_sat_i32(int32_t a, int32_t b) {
  return clamp_to_i32(int64_t{a} + int64_t{b});
}
constexpr int32_t sub_sat_i32(int32_t a, int32_t b) {
  return clamp_to_i32(int64_t{a} - int64_t{b});
}

constexpr uint32_t add_sat_u32(uint32_t a, uint32_t b) {
  uint64_t s = uint64_t{a} + uint64_t{b};
  return s > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(s);
}

}  // namespace korvane
