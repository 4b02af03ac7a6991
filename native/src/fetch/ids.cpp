/*
 * Reads decimal ids through the shared parse_decimal; the signed reader drops the reason for a
 * failure, the unsigned one turns it into text.
 */
#include "fetch/ids.hpp"

#include "common/decimal.hpp"

namespace korvane {

std::optional<int32_t> parse_decimal_i32(std::string_view s) {
  auto v = parse_decimal<int32_t>(s, DecimalSign::Allowed);
  if (!v) return std::nullopt;
  return *v;
}

Result<uint32_t, std::string> parse_decimal_u32(std::string_view s) {
  return parse_decimal<uint32_t>(s, DecimalSign::Allowed).transform_error([s](DecimalError e) {
    switch (e) {
      case DecimalError::Empty:
        return std::string("cannot read an integer from an empty text");
      case DecimalError::InvalidDigit:
        return "invalid digit in \"" + std::string(s) + "\"";
      // Leaves the switch for the return below it, so "4294967296" is reported as too large.
      case DecimalError::OutOfRange:
        break;
    }
    return "number \"" + std::string(s) + "\" too large for an unsigned 32-bit integer";
  });
}

}  // namespace korvane
