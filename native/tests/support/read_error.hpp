#pragma once
// What reading a JSON text as a record says: "" when it reads, else the error.
#include <string>
#include <string_view>

#include "common/json_record.hpp"

namespace korvane::test {

template <class T>
std::string read_error(std::string_view json) {
  auto r = parse_json_as<T>(json);
  return r ? "" : r.error();
}

}  // namespace korvane::test
