#include "fetch/ids.hpp"

#include <limits>

namespace korvane {
namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Digits only, value capped just past `limit` so overflow never happens.
uint64_t digits_value(std::string_view s, uint64_t limit) {
  uint64_t v = 0;
  for (char c : s) {
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > limit) return limit + 1;
  }
  return v;
}

}  // namespace

std::optional<int32_t> parse_decimal_i32(std::string_view s) {
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (!all_digits(s)) return std::nullopt;
  const uint64_t limit = neg ? uint64_t{1} << 31 : uint64_t{std::numeric_limits<int32_t>::max()};
  uint64_t v = digits_value(s, limit);
  if (v > limit) return std::nullopt;
  return neg ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
}

Result<uint32_t, std::string> parse_decimal_u32(std::string_view s) {
  std::string_view digits = s;
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty()) return err(std::string("cannot read an integer from an empty text"));
  if (!all_digits(digits)) return err("invalid digit in \"" + std::string(s) + "\"");
  const uint64_t limit = std::numeric_limits<uint32_t>::max();
  uint64_t v = digits_value(digits, limit);
  if (v > limit) return err("number \"" + std::string(s) + "\" too large for an unsigned 32-bit integer");
  return static_cast<uint32_t>(v);
}

}  // namespace korvane
