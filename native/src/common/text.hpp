#pragma once
// Locale-free text helpers: number formatting goes through to_chars only.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// True when `s` is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view s);
// `s` with every ill-formed sequence replaced by U+FFFD (one per maximal subpart).
std::string utf8_lossy(std::string_view s);

// Fixed-point with `decimals` digits after the point (0 gives no point): 55.6 -> "56".
// Not-finite values give "NaN", "inf" or "-inf".
std::string format_fixed(double v, int decimals);

// Shortest text that reads back as the same value, with ".0" on whole values:
// positional when the decimal exponent is in [-5, 16), else "1.5e-7" / "1e20".
// Callers handle non-finite values (JSON writes null).
std::string format_shortest(float v);
std::string format_shortest(double v);

std::string to_decimal(int64_t v);
std::string to_decimal(uint64_t v);
inline std::string to_decimal(int32_t v) {
  return to_decimal(int64_t{v});
}
inline std::string to_decimal(uint32_t v) {
  return to_decimal(uint64_t{v});
}

std::string ascii_upper(std::string_view s);
std::string ascii_lower(std::string_view s);

// Replaces each "{}" in `pattern`, in order, with the next argument.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace korvane
