/*
 * Checks parse_decimal against tables of text, sign rule and expected outcome, for signed and
 * unsigned widths. Each row goes through expect_parse, which compares either the number or the
 * exact error. The rows sit on both sides of each type's limits and settle which error wins when a
 * text is wrong in more than one way.
 */
#include "common/decimal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>

using namespace korvane;

namespace {

using Expected = std::variant<int64_t, DecimalError>;

// T cannot be deduced from the arguments, so callers name it, and they pass its name as text for
// the failure message. Results are compared as int64_t, which limits the tables to values that fit
// there.
template <class T>
void expect_parse(std::string_view text, DecimalSign sign, Expected want, const char* type) {
  const auto got = parse_decimal<T>(text, sign);
  const std::string where =
      std::string(type) + " \"" + std::string(text) + "\" sign " + (sign == DecimalSign::Allowed ? "allowed" : "none");
  if (const auto* v = std::get_if<int64_t>(&want)) {
    ASSERT_TRUE(got) << where;
    EXPECT_EQ(static_cast<int64_t>(*got), *v) << where;
  } else {
    ASSERT_FALSE(got) << where;
    EXPECT_EQ(got.error(), std::get<DecimalError>(want)) << where;
  }
}

constexpr auto kEmpty = DecimalError::Empty;
constexpr auto kDigit = DecimalError::InvalidDigit;
constexpr auto kRange = DecimalError::OutOfRange;
constexpr auto kNone = DecimalSign::None;
constexpr auto kSign = DecimalSign::Allowed;

// A sign with nothing after it counts as empty, but a second sign is a wrong digit. Where signs
// are not allowed, even "+12" fails on its first character.
TEST(parse_decimal, signed_32_bit) {
  struct Case {
    const char* text;
    DecimalSign sign;
    Expected want;
  } cases[] = {
      {"266", kSign, 266},
      {"+7", kSign, 7},
      {"007", kSign, 7},
      {"-1", kSign, -1},
      {"-0", kSign, 0},
      {"2147483647", kSign, 2147483647},
      {"-2147483648", kSign, int64_t{std::numeric_limits<int32_t>::min()}},
      {"+2147483647", kSign, 2147483647},
      {"2147483648", kSign, kRange},
      {"-2147483649", kSign, kRange},
      {"99999999999999999999", kSign, kRange},
      {"", kSign, kEmpty},
      {"+", kSign, kEmpty},
      {"-", kSign, kEmpty},
      {"+-1", kSign, kDigit},
      {"-+1", kSign, kDigit},
      {"--1", kSign, kDigit},
      {"++1", kSign, kDigit},
      {" 7", kSign, kDigit},
      {"7 ", kSign, kDigit},
      {"7a", kSign, kDigit},
      {"1.0", kSign, kDigit},
      {"0x10", kSign, kDigit},
      {"99999999999x", kSign, kDigit},  // a wrong character outranks the range
      {"\xD9\xA1", kSign, kDigit},      // a non-ASCII digit
      {"12", kNone, 12},
      {"+12", kNone, kDigit},
      {"-12", kNone, kDigit},
      {"", kNone, kEmpty},
  };
  for (const auto& c : cases) expect_parse<int32_t>(c.text, c.sign, c.want, "i32");
}

// A minus is never a sign for these types, even where signs are allowed: "-0" and a lone "-" are
// wrong digits, whereas a lone "+" is empty. Leading zeros do not count towards the range.
TEST(parse_decimal, unsigned_types) {
  struct Case {
    const char* text;
    DecimalSign sign;
    Expected want;
  } u32[] = {
      {"1001", kSign, 1001},
      {"+3006", kSign, 3006},
      {"0003006", kSign, 3006},
      {"4294967295", kSign, 4294967295},
      {"4294967296", kSign, kRange},
      {"99999999999999999999999", kSign, kRange},
      {"-1", kSign, kDigit},
      {"-0", kSign, kDigit},
      {"+-1", kSign, kDigit},
      {" 1", kSign, kDigit},
      {"12a", kSign, kDigit},
      {"", kSign, kEmpty},
      {"+", kSign, kEmpty},
      {"-", kSign, kDigit},
      {"7", kNone, 7},
      {"+7", kNone, kDigit},
  };
  for (const auto& c : u32) expect_parse<uint32_t>(c.text, c.sign, c.want, "u32");

  Case u16[] = {
      {"65535", kSign, 65535},
      {"02999", kSign, 2999},
      {"+2999", kSign, 2999},
      {"65536", kSign, kRange},
  };
  for (const auto& c : u16) expect_parse<uint16_t>(c.text, c.sign, c.want, "u16");

  Case u64[] = {
      {"9223372036854775807", kNone, std::numeric_limits<int64_t>::max()},
      {"18446744073709551616", kNone, kRange},
  };
  for (const auto& c : u64) expect_parse<uint64_t>(c.text, c.sign, c.want, "u64");
  // The largest uint64_t does not fit the table's int64_t, so it is checked apart. A failed parse
  // would become 0 and miss the expected value.
  EXPECT_EQ(parse_decimal<uint64_t>("18446744073709551615").value_or(0), std::numeric_limits<uint64_t>::max());
}

}  // namespace
