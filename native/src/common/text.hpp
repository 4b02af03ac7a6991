#pragma once
// Locale-free text helpers: number formatting goes through to_chars only.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The lead byte of a UTF-8 character: the count of continuation bytes that
// follow and the range allowed for the first of them (the others take
// 0x80..0xBF). This is the one UTF-8 rule (no overlongs, surrogates or values
// past U+10FFFF); readers that stream their input check with it byte by byte.
struct Utf8Lead {
  bool valid = false;  // false: not a lead byte (a continuation, 0xC0, 0xC1, 0xF5..0xFF)
  int continuations = 0;
  unsigned char first_lo = 0x80;
  unsigned char first_hi = 0xBF;
};
constexpr Utf8Lead utf8_lead(unsigned char b) {
  using u8 = unsigned char;
  if (b < 0x80) return {true, 0};
  if (b >= 0xC2 && b <= 0xDF) return {true, 1};
  if (b >= 0xE0 && b <= 0xEF) return {true, 2, u8(b == 0xE0 ? 0xA0 : 0x80), u8(b == 0xED ? 0x9F : 0xBF)};
  if (b >= 0xF0 && b <= 0xF4) return {true, 3, u8(b == 0xF0 ? 0x90 : 0x80), u8(b == 0xF4 ? 0x8F : 0xBF)};
  return {};
}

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
