#pragma once
// Item and champion ids written as decimal text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace korvane {

// An optional single "+" or "-", then one or more ASCII digits and nothing
// else, within the signed 32-bit range.
std::optional<int32_t> parse_decimal_i32(std::string_view s);

// An optional "+", then one or more ASCII digits (leading zeros allowed), at
// most 4294967295. The error says why: empty, invalid digit, too large.
Result<uint32_t, std::string> parse_decimal_u32(std::string_view s);

}  // namespace korvane
