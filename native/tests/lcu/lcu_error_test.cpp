/*
 * Builds LcuError values through their factories and compares message() with the exact text a user
 * gets, so the outer prefix and the nested LockfileError text are pinned together.
 */
#include "lcu/lcu_error.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;

TEST(lcu_error, display_texts) {
  const LockfileError missing{LockfileError::Kind::NotFound, {}};
  struct Row {
    // An owned copy, so the text outlives the temporary error it was taken from.
    std::string text;
    const char* expected;
  };
  const Row rows[] = {
      {LcuError::connection("status 404").message(), "Failed to connect: status 404"},
      {LcuError::request("reset").message(), "Request failed: reset"},
      {LcuError::lockfile(missing).message(), "Lockfile error: Lockfile not found - is League of Legends running?"},
      {LcuError::lockfile({LockfileError::Kind::Read, "permission denied"}).message(),
       "Lockfile error: Failed to read lockfile: permission denied"},
      {LcuError::lockfile({LockfileError::Kind::InvalidFormat, {}}).message(),
       "Lockfile error: Invalid lockfile format"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.text, r.expected);
}
