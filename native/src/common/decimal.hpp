#pragma once
// Decimal integers read from text on std::from_chars: ASCII digits only, the
// whole text, no white space, within T's range (leading zeros allowed).
//
//   parse_decimal<uint16_t>("2999")                        // 2999
//   parse_decimal<int32_t>("-17", DecimalSign::Allowed)    // -17
//   parse_decimal<uint32_t>("+7", DecimalSign::Allowed)    // 7
//   parse_decimal<uint32_t>("-7", DecimalSign::Allowed)    // InvalidDigit
#include <charconv>
#include <concepts>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "common/result.hpp"

namespace korvane {

enum class DecimalError {
  Empty,         // no digits: the text, or what follows its sign, is empty
  InvalidDigit,  // a character other than a digit (after the sign)
  OutOfRange,    // digits only, but the value is outside T's range
};

enum class DecimalSign {
  None,     // digits only
  Allowed,  // one leading '+', or for a signed T '-', before the digits
};

template <std::integral T>
Result<T, DecimalError> parse_decimal(std::string_view text, DecimalSign sign = DecimalSign::None) {
  static_assert(!std::is_same_v<T, bool>);
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string_view digits = text;
  bool negative = false;
  if (sign == DecimalSign::Allowed && !digits.empty() &&
      (digits.front() == '+' || (std::is_signed_v<T> && digits.front() == '-'))) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return err(DecimalError::Empty);
  // from_chars refuses a '+' and reads a '-' itself; a second sign is not a digit.
  if (!is_digit(digits.front())) return err(DecimalError::InvalidDigit);
  const char* first = negative ? digits.data() - 1 : digits.data();
  const char* last = digits.data() + digits.size();
  T value{};
  const auto [end, ec] = std::from_chars(first, last, value);
  if (end != last) return err(DecimalError::InvalidDigit);
  if (ec == std::errc::result_out_of_range) return err(DecimalError::OutOfRange);
  if (ec != std::errc()) return err(DecimalError::InvalidDigit);
  return value;
}

}  // namespace korvane
