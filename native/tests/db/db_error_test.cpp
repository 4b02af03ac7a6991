/*
 * Pins the texts and causes of the three kinds of DbError built here: sqlite and serialization
 * prefix the detail and hand it back bare through cause(), while no_data_dir has a fixed text and
 * no cause.
 */
#include "db/db_error.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;

TEST(db_error, display_texts) {
  struct Row {
    std::string text;
    const char* expected;
  };
  const Row rows[] = {
      {DbError::sqlite("no such table: items").message(), "Database error: no such table: items"},
      {DbError::no_data_dir().message(), "Failed to find app data directory"},
      {DbError::serialization("bad").message(), "Serialization error: bad"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.text, r.expected);
}

TEST(db_error, cause) {
  EXPECT_EQ(DbError::sqlite("x").cause(), std::optional<std::string>("x"));
  EXPECT_EQ(DbError::serialization("y").cause(), std::optional<std::string>("y"));
  EXPECT_FALSE(DbError::no_data_dir().cause());
}
