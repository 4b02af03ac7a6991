/*
 * Fixes at compile time which conversions into a Result exist, then checks at run time how errors
 * travel through the propagation macros and the chaining calls. parse_digit and check_even are the
 * sources of errors, one with a value and one without, and the other helpers combine them.
 */
#include "common/result.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace korvane;

namespace {

using R = Result<int, std::string>;

// No Result or optional turns into another Result's value through its bool conversion.
static_assert(!std::is_constructible_v<Result<bool, std::string>, Result<int, std::string>>);
static_assert(!std::is_convertible_v<Result<int, std::string>, Result<bool, std::string>>);
static_assert(!std::is_constructible_v<Result<bool, std::string>, std::optional<int>>);
static_assert(!std::is_constructible_v<Result<bool, std::string>, int>);
// Refused even though int converts to long: one Result does not become another by converting its
// value. A bare int is accepted for Result<long>, as asserted below.
static_assert(!std::is_constructible_v<Result<long, std::string>, Result<int, std::string>>);
static_assert(!std::is_constructible_v<Result<int, std::string>, std::optional<int>>);
// Allowed because here the optional is itself the value type.
static_assert(std::is_constructible_v<Result<std::optional<int>, std::string>, std::optional<int>>);
static_assert(std::is_convertible_v<int, Result<long, std::string>>);
static_assert(std::is_convertible_v<bool, Result<bool, std::string>>);

R parse_digit(char c) {
  if (c < '0' || c > '9') return err(std::string("not a digit: ") + c);
  return c - '0';
}

Result<void, std::string> check_even(int v) {
  if (v % 2 != 0) return err(std::string("odd"));
  return {};
}

R even_digit_twice(char c) {
  // The macro declares v in this scope, or returns the error of parse_digit from this function.
  KORVANE_TRY(int v, parse_digit(c));
  // Comes before the doubling, so '3' ends as "odd" and not as 6.
  KORVANE_TRY_VOID(check_even(v));
  return 2 * v;
}

// Here the macro assigns to variables that already exist, the other form it has to support.
R sum_into_existing(char a, char b) {
  int x = 0, y = 0;
  KORVANE_TRY(x, parse_digit(a));
  KORVANE_TRY(y, parse_digit(b));
  return x + y;
}

}  // namespace

TEST(result, propagation_macros_return_the_first_error) {
  EXPECT_EQ(*even_digit_twice('4'), 8);
  EXPECT_EQ(even_digit_twice('x').error(), "not a digit: x");
  EXPECT_EQ(even_digit_twice('3').error(), "odd");
  EXPECT_EQ(*sum_into_existing('2', '5'), 7);
  EXPECT_EQ(sum_into_existing('2', '?').error(), "not a digit: ?");
}

TEST(result, and_then_transform_error_value_or) {
  auto half = [](int v) -> R {
    if (v % 2) return err(std::string("odd"));
    return v / 2;
  };
  EXPECT_EQ(*parse_digit('8').and_then(half), 4);
  EXPECT_EQ(parse_digit('7').and_then(half).error(), "odd");
  // half is not reached, so the first error comes out unchanged.
  EXPECT_EQ(parse_digit('z').and_then(half).error(), "not a digit: z");

  // The error type changes from string to size_t while the value type stays int. "not a digit: z"
  // has 14 characters.
  auto mapped = parse_digit('z').transform_error([](const std::string& e) { return e.size(); });
  static_assert(std::is_same_v<decltype(mapped), Result<int, size_t>>);
  EXPECT_EQ(mapped.error(), 14u);
  EXPECT_EQ(*parse_digit('3').transform_error([](const std::string& e) { return e.size(); }), 3);

  EXPECT_EQ(parse_digit('z').value_or(-1), -1);
  EXPECT_EQ(parse_digit('6').value_or(-1), 6);

  // A default Result<void> is a success, which the "return {}" in check_even relies on.
  Result<void, std::string> ok;
  EXPECT_TRUE(ok.has_value());
  EXPECT_EQ(check_even(1).transform_error([](std::string e) { return e + "!"; }).error(), "odd!");
  // With no value to pass on, the callable takes no argument, yet its Result may carry one.
  EXPECT_EQ(*ok.and_then([] { return R(5); }), 5);
}
