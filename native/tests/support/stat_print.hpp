#pragma once
// gtest prints a StatVector as its non-zero stats, each in its shortest exact
// form: {attack_speed: 0.25, omnivamp: 0.08}; all zero: {}.
#include <charconv>
#include <ostream>

#include "records/item.hpp"

namespace korvane {

inline void PrintTo(const StatVector& v, std::ostream* os) {
  *os << "{";
  const char* sep = "";
  for (const auto& f : kStatFields) {
    const float x = v.*f.member;
    if (x == 0) continue;
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, x).ptr;
    *os << sep << f.key << ": " << std::string_view(buf, static_cast<size_t>(end - buf));
    sep = ", ";
  }
  *os << "}";
}

}  // namespace korvane
