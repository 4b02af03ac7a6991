#include "live/live_data.hpp"

namespace korvane {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The body with every integer literal "-0" outside strings written "-0.0", so the
// 32-bit fields refuse it as a fraction while the floating-point ones read it.
std::string mark_negative_zero(std::string_view body) {
  std::string out;
  size_t copied = 0;
  bool in_string = false;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
      continue;
    }
    if (c == '-' && i + 1 < body.size() && body[i + 1] == '0') {
      const size_t end = i + 2;
      if (end < body.size() && (is_digit(body[end]) || body[end] == '.' || body[end] == 'e' || body[end] == 'E'))
        continue;
      out.append(body.substr(copied, end - copied));
      out += ".0";
      copied = end;
      ++i;
    }
  }
  if (copied == 0) return std::string(body);
  out.append(body.substr(copied));
  return out;
}

}  // namespace

ReadResult<AllGameData> parse_all_game_data(std::string_view body) {
  return parse_json_as<AllGameData>(mark_negative_zero(body));
}

}  // namespace korvane
