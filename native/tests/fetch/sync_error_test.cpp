/*
 * Pins the exact text of SyncError messages: a prefix for the part that failed, then the detail
 * the error was built with.
 */
#include "fetch/sync_error.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;

TEST(sync_error, display_texts) {
  struct Row {
    std::string text;
    const char* expected;
  };
  // The last row carries the prefix twice, since an sqlite DbError has its own.
  const Row rows[] = {
      {SyncError::http("timeout").message(), "HTTP request failed: timeout"},
      {SyncError::json("expected value").message(), "JSON parsing failed: expected value"},
      {SyncError::database(DbError::no_data_dir()).message(), "Database error: Failed to find app data directory"},
      {SyncError::database(DbError::sqlite("locked")).message(), "Database error: Database error: locked"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.text, r.expected);
}
