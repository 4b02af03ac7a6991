/*
 * Checks that each error's display text is a fixed prefix followed by the path or SQLite message
 * exactly as given, spaces included.
 */
#include "match_db/match_db_error.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;

TEST(match_db_error, display_texts) {
  struct Row {
    std::string text;
    const char* expected;
  };
  const Row rows[] = {
      {MatchDbError::not_found("/a b/data/matches.db").message(), "Match database not found at /a b/data/matches.db"},
      {MatchDbError::sqlite("disk I/O error").message(), "Database error: disk I/O error"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.text, r.expected);
}
