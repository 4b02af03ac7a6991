/*
 * Checks and repairs UTF-8, formats numbers and handles small ASCII and template tasks, without
 * consulting the locale. Validation and repair walk the text with the same sequence scanner, so
 * they agree on what is well formed. The float and double formatters share one template that
 * splits the shortest scientific form into digits and exponent and lays them out again.
 */
#include "common/text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace korvane {
namespace {

// Length of the well-formed sequence at s[i], or 0 with `bad` = length of the
// maximal ill-formed subpart (at least 1).
size_t utf8_seq(std::string_view s, size_t i, size_t& bad) {
  const Utf8Lead lead = utf8_lead(static_cast<unsigned char>(s[i]));
  bad = 1;
  if (!lead.valid) return 0;
  const auto need = static_cast<size_t>(lead.continuations);
  for (size_t k = 1; k <= need; ++k) {
    // The text ends inside the sequence. The k bytes seen so far form one ill-formed part, so a
    // final E2 82 gives bad = 2.
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    auto c = static_cast<unsigned char>(s[i + k]);
    // Only the first continuation has a narrowed range. ED A0 fails here with bad = 1, as A0 is
    // above the 9F limit that keeps surrogates out.
    unsigned char l = k == 1 ? lead.first_lo : 0x80, h = k == 1 ? lead.first_hi : 0xBF;
    if (c < l || c > h) {
      // The offending byte is not counted, as it may start a character: E2 82 41 gives bad = 2 and
      // the scan resumes at 41.
      bad = k;
      return 0;
    }
  }
  return need + 1;
}

// Needs a finite value, since "inf" and "nan" have no exponent to split at. 64 characters hold any
// shortest float or double, so the conversion's error code is ignored.
template <class F>
std::string shortest(F v) {
  std::array<char, 64> buf{};
  auto [p, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
  (void)ec;
  std::string_view sci(buf.data(), static_cast<size_t>(p - buf.data()));
  // sci is like "-1.2345e+08" or "5e-07"
  std::string out;
  size_t pos = 0;
  if (sci[0] == '-') {
    out.push_back('-');
    pos = 1;
  }
  size_t epos = sci.find('e');
  std::string digits;
  for (size_t i = pos; i < epos; ++i)
    if (sci[i] != '.') digits.push_back(sci[i]);
  int exp = 0;
  std::string_view es = sci.substr(epos + 1);
  // from_chars does not accept a leading plus sign.
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exp);
  if (exp >= -5 && exp < 16) {
    if (exp < 0) {
      out += "0.";
      // 0.00015 arrives as "1.5e-04": digits "15" and exponent -4 give three zeros after "0.".
      out.append(static_cast<size_t>(-exp - 1), '0');
      out += digits;
    } else {
      // Count of digits before the point. 1234.5 has digits "12345" and exponent 3, so four go in
      // front; 1500000 has only "15", so five zeros and ".0" are added.
      auto ip = static_cast<size_t>(exp) + 1;
      if (digits.size() <= ip) {
        out += digits;
        out.append(ip - digits.size(), '0');
        out += ".0";
      } else {
        out += digits.substr(0, ip);
        out += '.';
        out += digits.substr(ip);
      }
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(exp);
  }
  return out;
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  size_t bad;
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8_seq(s, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t bad;
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8_seq(s, i, bad);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // bad is at least 1, so the loop always advances.
      i += bad;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string format_fixed(double v, int decimals) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // The largest double has 309 digits before the point, which leaves room for a sign, the point
  // and 89 decimals. A longer result gives an empty string.
  std::array<char, 400> buf{};
  auto [p, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
  if (ec != std::errc{}) return {};
  return std::string(buf.data(), p);
}

// Keeps float precision: 0.1f gives "0.1", while widening it to double first would print the extra
// digits.
std::string format_shortest(float v) {
  return shortest(v);
}
std::string format_shortest(double v) {
  return shortest(v);
}

std::string to_decimal(int64_t v) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room.
  std::array<char, 24> buf{};
  auto [p, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  (void)ec;
  return std::string(buf.data(), p);
}

std::string to_decimal(uint64_t v) {
  std::array<char, 24> buf{};
  auto [p, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  (void)ec;
  return std::string(buf.data(), p);
}

// Bytes from 0x80 up are left alone, so UTF-8 text stays intact.
std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto it = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Once the arguments run out, further "{}" are copied as they are: "{} of {}" with only "3"
    // gives "3 of {}". Inserted text is not searched again, and surplus arguments are ignored.
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && it != args.end()) {
      out += *it++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace korvane
