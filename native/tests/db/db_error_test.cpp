#include "db/errors.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;

TEST(errors, display_texts) {
  const LockfileError missing{LockfileError::Kind::NotFound, {}};
  struct Row {
    std::string text;
    const char* expected;
  };
  const Row rows[] = {
      {DbError::sqlite("no such table: items").message(), "Database error: no such table: items"},
      {DbError::no_data_dir().message(), "Failed to find app data directory"},
      {DbError::serialization("bad").message(), "Serialization error: bad"},
      {MatchDbError::not_found("/a b/data/matches.db").message(), "Match database not found at /a b/data/matches.db"},
      {MatchDbError::sqlite("disk I/O error").message(), "Database error: disk I/O error"},
      {SyncError::http("timeout").message(), "HTTP request failed: timeout"},
      {SyncError::json("expected value").message(), "JSON parsing failed: expected value"},
      {SyncError::database(DbError::no_data_dir()).message(), "Database error: Failed to find app data directory"},
      {SyncError::database(DbError::sqlite("locked")).message(), "Database error: Database error: locked"},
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

TEST(errors, db_error_cause) {
  EXPECT_EQ(DbError::sqlite("x").cause(), std::optional<std::string>("x"));
  EXPECT_EQ(DbError::serialization("y").cause(), std::optional<std::string>("y"));
  EXPECT_FALSE(DbError::no_data_dir().cause());
}
