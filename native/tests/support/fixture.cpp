/*
 * Reads test files whole as raw bytes and reports a fixture that is missing as a test failure.
 */
#include "support/fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace korvane::test {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fixture(std::string_view name) {
  const auto path = std::filesystem::path(KORVANE_FIXTURES_DIR) / name;
  // ADD_FAILURE does not stop the test, so the caller goes on with an empty string.
  if (!std::filesystem::is_regular_file(path)) ADD_FAILURE() << "no fixture " << path;
  return read_file(path);
}

}  // namespace korvane::test
